/*
 * Resets each vertex's cost, then settles the vertices one by one, cheapest first, and relaxes the
 * roads out of each. Costs live in the map nodes themselves while predecessors go into findResult,
 * so a later search over the same nodes overwrites the costs of an earlier one.
 */
#include "Battle/DijkstraFinder.h"

#include "Battle/MapNode.h"
#include "Battle/MapPath.h"
#include "Battle/MapRoad.h"

#include <cstdint>

void DijkstraFinder::execute(const MapPath& path, const std::string& startId) {
    findResult.clear();
    const std::map<std::string, MapNode*> nodes = path.getMapNodes();
    auto start = nodes.find(startId);
    if (start == nodes.end() || !start->second) return;
    std::list<MapNode*> pending;
    for (const auto& [id, node] : nodes) {
        if (!node) continue;
        node->setCost(MapNode::kUnreachedCost);
        pending.push_back(node);
    }
    findResult.predecessors[start->second] = nullptr;
    start->second->setCost(0);
    while (!pending.empty()) {
        MapNode* nearest = extractMin(pending);
        for (const auto& [endId, road] : nearest->getOutMapRoads())
            relax(nearest, road->getEndMapNode(), road->getValue());
    }
}

MapNode* DijkstraFinder::extractMin(std::list<MapNode*>& pending) {
    auto best = pending.begin();
    for (auto it = std::next(best); it != pending.end(); ++it) {
        if ((*it)->getCost() < (*best)->getCost()) best = it;
    }
    MapNode* node = *best;
    pending.erase(best);
    return node;
}

void DijkstraFinder::relax(MapNode* from, MapNode* to, int weight) {
    if (!to) return;
    // Widened so that a road out of an unreached vertex cannot overflow.
    int64_t cost = int64_t(from->getCost()) + weight;
    // With from at cost 3 and a road of 4, a vertex at 9 drops to 7 and from becomes its
    // predecessor. An equal cost changes nothing, so the earlier predecessor stays.
    if (cost < to->getCost()) {
        to->setCost(static_cast<int>(cost));
        findResult.predecessors[to] = from;
    }
}
