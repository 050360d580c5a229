#pragma once

#include <map>

class MapNode;

// What a search leaves: for each vertex it reached, the vertex before it on its shortest path (the start maps
// to null). Vertices it did not reach are absent.
struct FindResult {
    std::map<MapNode*, MapNode*> predecessors;

    void clear() { predecessors.clear(); }
    bool contains(MapNode* node) const { return predecessors.count(node) > 0; }
    // The predecessor of a reached vertex; null for the start and for a vertex that was not reached.
    MapNode* predecessorOf(MapNode* node) const {
        auto it = predecessors.find(node);
        return it == predecessors.end() ? nullptr : it->second;
    }
};
