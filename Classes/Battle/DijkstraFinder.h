#pragma once

#include "Battle/FindResult.h"
#include "Battle/Finder.h"

#include <list>

class MapNode;

// Single-source shortest paths by road length. The graph is small (one vertex per road node of a map), so the
// pending vertices are a plain list scanned for the cheapest, and equal costs go to the vertex whose id text
// sorts first. A finder may run several searches; each starts by emptying the result.
class DijkstraFinder : public Finder {
public:
    DijkstraFinder() = default;
    ~DijkstraFinder() override = default;

    // Every vertex gets its cost from the start (MapNode::kUnreachedCost when unreachable) and every reached
    // vertex its predecessor. A start id that the graph lacks leaves the result empty and every cost as it was.
    void execute(const MapPath& path, const std::string& startId) override;
    const FindResult& GetFindResult() const { return findResult; }

private:
    // Takes the first vertex of strictly smallest cost out of the list.
    static MapNode* extractMin(std::list<MapNode*>& pending);
    void relax(MapNode* from, MapNode* to, int weight);

    FindResult findResult;
};
