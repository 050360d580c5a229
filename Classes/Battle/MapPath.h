#pragma once

#include <map>
#include <string>

class MapNode;
class MapRoad;

// The road graph of a battle map: vertices by id and directed roads by "start->end". It owns both and deletes
// them with itself.
class MapPath {
public:
    MapPath() = default;
    virtual ~MapPath();
    MapPath(const MapPath&) = delete;
    MapPath& operator=(const MapPath&) = delete;

    // Files the vertex under its id and becomes its owner. A vertex whose id is already filed is refused: the
    // first one stays, the duplicate is deleted and false is answered (roads that point at the first vertex
    // stay valid). A null vertex is ignored (false).
    bool addMapNode(MapNode* node);
    // Adds the road start -> end with the weight and answers it; null, adding nothing, when either id is not
    // filed or that road exists already (its weight is not changed).
    MapRoad* addMapRoad(const std::string& startId, const std::string& endId, int value);
    // Takes the road out of the graph and its two vertices and deletes it; nothing when either vertex or the
    // road is unknown.
    void delMapRoad(const std::string& startId, const std::string& endId);
    // Deletes the vertex and every road that starts or ends at it; nothing for an unknown id.
    void delMapNode(const std::string& id);

    const std::map<std::string, MapNode*>& getMapNodes() const { return mapNodes; }
    const std::map<std::string, MapRoad*>& getMapRoads() const { return mapRoads; }
    MapNode* getMapNode(const std::string& id) const;

    static std::string roadKey(const std::string& startId, const std::string& endId) { return startId + "->" + endId; }

private:
    std::map<std::string, MapNode*> mapNodes; // owned
    std::map<std::string, MapRoad*> mapRoads; // owned
};
