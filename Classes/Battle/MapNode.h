#pragma once

#include <map>
#include <string>

class MapPath;
class MapRoad;

// A vertex of the road graph. Its id is the decimal text of a road-node id; every map keyed by ids orders them
// by the byte-wise order of the text ("10" before "2" before "9"), which decides ties in the search.
class MapNode {
public:
    // The cost of a vertex that the last search did not reach.
    static constexpr int kUnreachedCost = 0xFFFFFFF;

    explicit MapNode(const std::string& id) : id(id) {}
    // Forgets its roads without deleting them: the graph owns the roads.
    virtual ~MapNode();
    MapNode(const MapNode&) = delete;
    MapNode& operator=(const MapNode&) = delete;

    const std::string& getID() const { return id; }
    // The distance from the start of the last search that reached it; kUnreachedCost when it did not; 0 before
    // any search.
    int getCost() const { return cost; }
    void setCost(int value) { cost = value; }
    // Roads that end here, by start id; roads that start here, by end id. Not owned.
    const std::map<std::string, MapRoad*>& getInMapRoads() const { return inMapRoads; }
    const std::map<std::string, MapRoad*>& getOutMapRoads() const { return outMapRoads; }
    MapPath* getMapPath() const { return mapPath; }

    // Attachments by name (the battle keeps the vertex's RoadNode under "RoadNode"). Not owned.
    std::map<std::string, void*> userData;

private:
    friend class MapPath;

    std::string id;
    int cost = 0;
    std::map<std::string, MapRoad*> inMapRoads;
    std::map<std::string, MapRoad*> outMapRoads;
    MapPath* mapPath = nullptr;
};
