#pragma once

#include "Battle/NodeConfigInfo.h"
#include "engine/scene/Node.h"

class MapNode;

// One road node of the battle map on the map node: invisible, without size, standing at the node's position,
// linked to its vertex of the road graph.
class RoadNode : public engine::Node {
public:
    // Null when the node cannot be initialised.
    static RoadNode* create(const NodeConfigInfo& info);

    ~RoadNode() override = default;
    void onEnter() override;
    void onExit() override;
    virtual bool init(const NodeConfigInfo& info);

    const NodeConfigInfo& getNodeConfigInfo() const { return nodeConfigInfo; }
    // The vertex; not owned (the battle's graph owns it); null until the battle links it.
    void setMapNode(MapNode* node) { mapNode = node; }
    MapNode* getMapNode() const { return mapNode; }

    RoadNode() = default;

private:
    using engine::Node::init;
    void initLayer() {}

    NodeConfigInfo nodeConfigInfo;
    MapNode* mapNode = nullptr;
};
