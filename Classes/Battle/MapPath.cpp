/*
 * Builds and takes apart the road graph. Each road is filed three times, in the graph's own map
 * and in the maps of its two vertices, and adding or deleting one keeps the three in step. Both
 * vertices must be filed before a road can join them.
 */
#include "Battle/MapPath.h"

#include "Battle/MapNode.h"
#include "Battle/MapRoad.h"
#include "SDK/Common/GameUtils.h"
#include "engine/base/Log.h"

MapPath::~MapPath() {
    for (auto& [key, road] : mapRoads)
        delete road;
    for (auto& [id, node] : mapNodes)
        delete node;
}

bool MapPath::addMapNode(MapNode* node) {
    if (!node) return false;
    if (mapNodes.count(node->getID())) {
        engine::logDebug("MapPath: a second road node with id %s is ignored", node->getID().c_str());
        // The caller's pointer dangles from here on.
        delete node;
        return false;
    }
    mapNodes[node->getID()] = node;
    node->mapPath = this;
    return true;
}

MapNode* MapPath::getMapNode(const std::string& id) const {
    auto it = mapNodes.find(id);
    return it == mapNodes.end() ? nullptr : it->second;
}

MapRoad* MapPath::addMapRoad(const std::string& startId, const std::string& endId, int value) {
    MapNode* start = getMapNode(startId);
    MapNode* end = getMapNode(endId);
    if (!start || !end) return nullptr;
    const std::string key = roadKey(startId, endId);
    // Direction is part of the key: "2->5" and "5->2" are separate roads, so a two-way link takes
    // two calls.
    if (mapRoads.count(key)) return nullptr;
    auto* road = new MapRoad(start, end, value);
    mapRoads[key] = road;
    start->outMapRoads[endId] = road;
    end->inMapRoads[startId] = road;
    return road;
}

void MapPath::delMapRoad(const std::string& startId, const std::string& endId) {
    MapNode* start = getMapNode(startId);
    MapNode* end = getMapNode(endId);
    auto it = mapRoads.find(roadKey(startId, endId));
    if (!start || !end || it == mapRoads.end()) return;
    start->outMapRoads.erase(endId);
    end->inMapRoads.erase(startId);
    delete it->second;
    mapRoads.erase(it);
}

void MapPath::delMapNode(const std::string& id) {
    MapNode* node = getMapNode(id);
    if (!node) return;
    // Copies: deleting a road changes the maps being walked.
    const auto outgoing = node->outMapRoads;
    for (const auto& [endId, road] : outgoing)
        delMapRoad(id, endId);
    // Copied only now, so a road from the vertex to itself, deleted above, is no longer listed.
    const auto incoming = node->inMapRoads;
    for (const auto& [startId, road] : incoming)
        delMapRoad(startId, id);
    // Erased before the delete, because id may be a reference to the node's own text.
    mapNodes.erase(id);
    delete node;
}
