#pragma once

#include "Battle/FindResult.h"
#include "engine/base/Geometry.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class MapNode;
class MapPath;
class RoadNode;

// The road graph of one battle: the road nodes of the map by id, the roads between them (each once, numbered in
// the order they were made) and the weighted graph (MapPath) that the walkers' paths are searched in, one vertex
// per road node and one road each way per link. The road nodes themselves are nodes of the map (the scene graph
// owns them); the graph and its vertices belong to this object.
//
// The roads never change once the map is read: each search from a start vertex is made once and kept.
class BattleRoads {
public:
    BattleRoads();
    ~BattleRoads();
    BattleRoads(const BattleRoads&) = delete;
    BattleRoads& operator=(const BattleRoads&) = delete;

    // A new empty graph in place of the old one (the road nodes and roads already filed stay filed).
    void resetGraph();
    // The graph and its searches go (the battle leaves the stage); the filed nodes and roads stay readable, and
    // the path search answers nothing from now on.
    void releaseGraph();

    // Files the road node under its id and gives it its vertex. False, with nothing filed, for null or an id
    // filed already (the first road node of an id counts).
    bool addRoadNode(RoadNode* node);
    // The vertex of one road node (its id as decimal text, the node in its user data under "RoadNode"); nothing
    // for null, without a graph, or when the graph holds that id already.
    void addMapNode(RoadNode* node);
    // A road from the node to the road node filed under the id; nothing when either is missing.
    void addMapRoad(RoadNode* node, int nId);
    // The road between two road nodes, once: nothing when either is null, has no vertex, or they are joined
    // already in either direction. Weight: the distance truncated toward zero, entered both ways; the pair is
    // numbered in m_mapRoad (a number of the whole process: only the order counts).
    void addMapRoad(RoadNode* a, RoadNode* b);

    // The road node standing at the point (float epsilon), lowest id first; null when none.
    RoadNode* findRoadNode(const engine::Vec2& point) const;
    // The first road (by number) that holds the point: at one of its ends that end alone, else both ends,
    // start first. False, `out` untouched, when the point is on no road.
    bool findRoadNode(const engine::Vec2& point, std::vector<RoadNode*>& out) const;
    // The best road path from one of `starts` to one of `ends`, written end first (end ... start). Every pair
    // is searched; the score is the sum of the costs of the path's vertices plus the distance from `from` to
    // the start; the lowest score wins, ties to the later pair. Empty when no end is reachable; unchanged when
    // either list is empty, both are the same list, or there is no graph.
    void findRoadPath(const engine::Vec2& from, const std::vector<RoadNode*>& starts,
                      const std::vector<RoadNode*>& ends, std::vector<RoadNode*>& path) const;
    // The number of road nodes on the best road path from one point to another, as findRoadNode finds the roads
    // under each and findRoadPath the path from the first to the second: 0 when either is on no road or no path
    // joins them. Each pair of points is worked out once, until the roads change.
    int routeLength(const engine::Vec2& from, const engine::Vec2& to) const;
    // A road (by number) within 20 units of the point whose perpendicular foot lies on it: `out` gets the foot.
    bool isTouchRoad(const engine::Vec2& point, engine::Vec2& out) const;
    // The road node of some road exactly at the point (roads by number, start before end); null when none.
    RoadNode* findRoadEnd(const engine::Vec2& point) const;

    const std::map<int, RoadNode*>& getRoadNodes() const { return m_mapRoadNode; }
    const std::map<int, std::map<RoadNode*, RoadNode*>>& getRoads() const { return m_mapRoad; }
    MapPath* getMapPath() const { return m_pMapPath.get(); }

private:
    // The shortest-path search from a vertex of the graph, made once per vertex.
    const FindResult& searchFrom(MapNode* start) const;
    // findRoadNode's answer for a point, kept.
    const std::vector<RoadNode*>& roadsUnder(const engine::Vec2& point) const;

    std::map<int, RoadNode*> m_mapRoadNode;                  // road-node id -> node, one per id
    std::map<int, std::map<RoadNode*, RoadNode*>> m_mapRoad; // road number -> (start -> end), one entry each
    std::unique_ptr<MapPath> m_pMapPath;                     // null once released
    // The searches by start vertex, dropped when a road is added. A search leaves its costs on the vertices, so
    // a kept one puts them back as a new search would.
    struct Search {
        FindResult result;
        std::vector<std::pair<MapNode*, int>> costs;
    };
    mutable std::map<MapNode*, Search> m_mapSearch;
    // routeLength's answers by the two points, dropped with the searches.
    mutable std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, int> m_routeLengths;
    // The road nodes findRoadNode finds under each point routeLength was asked about (none: on no road), dropped
    // with the searches.
    mutable std::map<std::pair<float, float>, std::vector<RoadNode*>> m_roadsUnder;
};
