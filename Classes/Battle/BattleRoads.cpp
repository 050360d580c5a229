/*
 * Builds the battle's road graph and answers questions about points and paths on it. resetGraph
 * must come before the nodes are added, and the nodes before the roads joining them, because a
 * road needs a vertex at both ends. A route length goes from routeLength through roadsUnder and
 * findRoadPath to searchFrom. Answers are kept in mutable maps along the way, and adding a road,
 * resetting or releasing the graph empties them.
 */
#include "Battle/BattleRoads.h"

#include "Battle/DijkstraFinder.h"
#include "Battle/MapNode.h"
#include "Battle/MapPath.h"
#include "Battle/RoadNode.h"
#include "SDK/Common/GameUtils.h"

#include <cfloat>
#include <cmath>

namespace {

// Road numbers live for the whole process: a battle's numbers need not start at 0, only their order counts.
int sm_nRoadNumber = 0;

// The starting bound for the lowest score; a path that scores above it is not taken.
constexpr int kUnreachedScore = 0xFFFFFFF;

// Equal within the float epsilon on each coordinate.
bool samePoint(const engine::Vec2& a, const engine::Vec2& b) {
    return std::fabs(a.x - b.x) <= FLT_EPSILON && std::fabs(a.y - b.y) <= FLT_EPSILON;
}

} // namespace

BattleRoads::BattleRoads() = default;

BattleRoads::~BattleRoads() = default;

void BattleRoads::resetGraph() {
    // The kept searches point at vertices of the old graph, so they must not outlive it.
    m_mapSearch.clear();
    m_routeLengths.clear();
    m_roadsUnder.clear();
    m_pMapPath = std::make_unique<MapPath>();
}

void BattleRoads::releaseGraph() {
    m_mapSearch.clear();
    m_routeLengths.clear();
    m_roadsUnder.clear();
    m_pMapPath.reset();
}

bool BattleRoads::addRoadNode(RoadNode* node) {
    if (!node || m_mapRoadNode.count(node->getNodeConfigInfo().id)) return false;
    m_mapRoadNode[node->getNodeConfigInfo().id] = node;
    addMapNode(node);
    return true;
}

void BattleRoads::addMapNode(RoadNode* node) {
    if (!node || !m_pMapPath) return;
    auto* vertex = new MapNode(GameUtils::int2string(node->getNodeConfigInfo().id));
    if (!m_pMapPath->addMapNode(vertex)) return; // a duplicate id: the graph kept the first vertex
    node->setMapNode(vertex);
    // The links run both ways: the node's vertex starts a search, and this entry turns the
    // vertices of a found path back into road nodes.
    vertex->userData["RoadNode"] = node;
}

void BattleRoads::addMapRoad(RoadNode* node, int nId) {
    if (!node) return;
    auto it = m_mapRoadNode.find(nId);
    if (it != m_mapRoadNode.end()) addMapRoad(node, it->second);
}

void BattleRoads::addMapRoad(RoadNode* a, RoadNode* b) {
    if (!a || !b || !m_pMapPath || !a->getMapNode() || !b->getMapNode()) return;
    const std::string& idA = a->getMapNode()->getID();
    const std::string& idB = b->getMapNode()->getID();
    if (a->getMapNode()->getOutMapRoads().count(idB) || b->getMapNode()->getOutMapRoads().count(idA)) return;
    // For example, nodes at (0, 0) and (3, 4.5) are about 5.41 apart, which gives a weight of 5.
    const int weight = static_cast<int>(a->getNodeConfigInfo().position.distance(b->getNodeConfigInfo().position));
    m_pMapPath->addMapRoad(idA, idB, weight);
    m_pMapPath->addMapRoad(idB, idA, weight);
    // A new road can shorten any route, and a point that lay on no road may lie on this one, so
    // all three stores are emptied.
    m_mapSearch.clear();
    m_routeLengths.clear();
    m_roadsUnder.clear();
    m_mapRoad[sm_nRoadNumber++][a] = b;
}

RoadNode* BattleRoads::findRoadNode(const engine::Vec2& point) const {
    for (const auto& [id, node] : m_mapRoadNode) {
        if (samePoint(node->getNodeConfigInfo().position, point)) return node;
    }
    return nullptr;
}

bool BattleRoads::findRoadNode(const engine::Vec2& point, std::vector<RoadNode*>& out) const {
    for (const auto& [number, road] : m_mapRoad) {
        for (const auto& [start, end] : road) {
            const engine::Vec2 a = start->getNodeConfigInfo().position;
            const engine::Vec2 b = end->getNodeConfigInfo().position;
            if (!GameUtils::calculatePointOnSegment(a, b, point)) continue;
            // On a road from (0, 0) to (100, 0), the point (0, 0) gives the start alone, while
            // (40, 0) gives both ends, as a walker there could go either way.
            if (samePoint(point, a)) {
                out.push_back(start);
            } else if (samePoint(point, b)) {
                out.push_back(end);
            } else {
                out.push_back(start);
                out.push_back(end);
            }
            return true;
        }
    }
    return false;
}

// The result is returned by reference into a std::map, whose entries stay in place when other
// searches are added; it is valid until the stores are cleared.
const FindResult& BattleRoads::searchFrom(MapNode* start) const {
    auto kept = m_mapSearch.find(start);
    if (kept == m_mapSearch.end()) {
        DijkstraFinder finder;
        finder.execute(*m_pMapPath, start->getID());
        Search search;
        search.result = finder.GetFindResult();
        for (const auto& [id, vertex] : m_pMapPath->getMapNodes())
            if (vertex) search.costs.emplace_back(vertex, vertex->getCost());
        kept = m_mapSearch.emplace(start, std::move(search)).first;
    } else {
        // All searches share the vertices, which carry the costs of whichever ran last. Without
        // putting these back, findRoadPath would add up costs that belong to another start.
        for (const auto& [vertex, cost] : kept->second.costs)
            vertex->setCost(cost);
    }
    return kept->second.result;
}

void BattleRoads::findRoadPath(const engine::Vec2& from, const std::vector<RoadNode*>& starts,
                               const std::vector<RoadNode*>& ends, std::vector<RoadNode*>& path) const {
    if (starts.empty() || ends.empty() || !m_pMapPath) return;
    if (starts == ends) return; // the walker already stands where it wants to go
    int bestScore = kUnreachedScore;
    bool found = false;
    std::vector<RoadNode*> best;
    for (RoadNode* start : starts) {
        for (RoadNode* end : ends) {
            if (!start || !end || !start->getMapNode() || !end->getMapNode()) continue;
            // This call must come before the costs are read below, since it also sets them on the
            // vertices for this start.
            const FindResult& result = searchFrom(start->getMapNode());
            // An end the search did not reach has no path.
            if (!result.contains(end->getMapNode())) continue;
            std::vector<RoadNode*> candidate;
            int sum = 0;
            // Walks back from the end over the predecessors, which is why the path is written end
            // first. The end is known to be in the result, so the candidate holds at least one
            // node and back() is valid.
            for (MapNode* vertex = end->getMapNode(); vertex && result.contains(vertex);
                 vertex = result.predecessorOf(vertex)) {
                candidate.push_back(static_cast<RoadNode*>(vertex->userData["RoadNode"]));
                sum += vertex->getCost();
            }
            const engine::Vec2 startPosition = candidate.back()->getNodeConfigInfo().position;
            // With vertex costs of 0, 20 and 50 and a walker 12.5 from the start, the score is
            // 82.5, cut to 82.
            const int score = static_cast<int>(float(sum) + from.distance(startPosition));
            if (score <= bestScore) {
                bestScore = score;
                best = candidate;
                found = true;
            }
        }
    }
    // A failed search empties the path, so nodes left from an earlier call are not mistaken for a
    // route.
    path = found ? best : std::vector<RoadNode*>();
}

int BattleRoads::routeLength(const engine::Vec2& from, const engine::Vec2& to) const {
    if (!m_pMapPath) return 0; // no graph, no path (and nothing kept)
    // The key uses the exact coordinates, so a point that differs slightly gets its own entry.
    const auto key = std::make_pair(std::make_pair(from.x, from.y), std::make_pair(to.x, to.y));
    auto kept = m_routeLengths.find(key);
    if (kept != m_routeLengths.end()) return kept->second;
    // The second lookup may add an entry, but a std::map leaves the first list where it is, so
    // both references hold.
    const std::vector<RoadNode*>& starts = roadsUnder(from);
    const std::vector<RoadNode*>& ends = roadsUnder(to);
    std::vector<RoadNode*> path;
    if (!starts.empty() && !ends.empty()) findRoadPath(from, starts, ends, path);
    const int length = int(path.size());
    // A length of 0 is kept too, so a pair without a route is not searched again. Equal start and
    // end lists also give 0, as findRoadPath then leaves the path empty.
    m_routeLengths.emplace(key, length);
    return length;
}

const std::vector<RoadNode*>& BattleRoads::roadsUnder(const engine::Vec2& point) const {
    // The entry is made even for a point on no road; its empty list then answers later calls
    // without another scan.
    auto [kept, added] = m_roadsUnder.try_emplace(std::make_pair(point.x, point.y));
    if (added) findRoadNode(point, kept->second);
    return kept->second;
}

bool BattleRoads::isTouchRoad(const engine::Vec2& point, engine::Vec2& out) const {
    for (const auto& [number, road] : m_mapRoad) {
        for (const auto& [start, end] : road) {
            const engine::Vec2 a = start->getNodeConfigInfo().position;
            const engine::Vec2 b = end->getNodeConfigInfo().position;
            // A road whose ends coincide has no direction, so no perpendicular foot can be found
            // on it.
            if (a == b) continue;
            if (GameUtils::calculatePointOnLine(a, b, point, out)) return true;
        }
    }
    return false;
}

// Looks at the ends of roads only, so a filed node that no road joins is not found here, though
// findRoadNode would find it.
RoadNode* BattleRoads::findRoadEnd(const engine::Vec2& point) const {
    for (const auto& [number, road] : m_mapRoad) {
        for (const auto& [start, end] : road) {
            for (RoadNode* node : {start, end}) {
                if (node->getNodeConfigInfo().position == point) return node;
            }
        }
    }
    return nullptr;
}
