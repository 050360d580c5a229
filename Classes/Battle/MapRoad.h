#pragma once

class MapNode;

// A directed road of the road graph, from one vertex to another, weighted by its length.
class MapRoad {
public:
    MapRoad() = default;
    MapRoad(MapNode* start, MapNode* end, int value) : value(value), startMapNode(start), endMapNode(end) {}
    virtual ~MapRoad() = default;

    MapNode* getStartMapNode() const { return startMapNode; }
    MapNode* getEndMapNode() const { return endMapNode; }
    // The length of the link in map units, truncated to an int.
    int getValue() const { return value; }

private:
    int value = 0;
    MapNode* startMapNode = nullptr; // not owned
    MapNode* endMapNode = nullptr;   // not owned
};
