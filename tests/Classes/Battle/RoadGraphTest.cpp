/*
 * Builds small weighted graphs by hand and checks how a graph keeps its vertices and roads
 * consistent through adding and deleting, and what a shortest-path search leaves behind. A search
 * writes its costs into the vertices and its predecessors into the finder's result, so the search
 * tests read both places after execute. Roads run one way, so the builder enters a link in both
 * directions to let a search walk it either way. Each test builds its own graph, and nothing
 * carries over from one to the next.
 */
#include "Battle/DijkstraFinder.h"
#include "Battle/MapNode.h"
#include "Battle/MapPath.h"
#include "Battle/MapRoad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A graph of vertices by id and links (a, b, weight) entered once each way.
std::unique_ptr<MapPath> graph(const std::vector<std::string>& ids,
                               const std::vector<std::tuple<std::string, std::string, int>>& links) {
    auto path = std::make_unique<MapPath>();
    // The vertices go in before the links, because addMapRoad returns null when either end is
    // unknown.
    for (const std::string& id : ids)
        EXPECT_TRUE(path->addMapNode(new MapNode(id)));
    for (const auto& [a, b, weight] : links) {
        EXPECT_NE(path->addMapRoad(a, b, weight), nullptr) << a << "->" << b;
        // A link from a vertex to itself is entered once. Its reverse would have the same key, for
        // example 1->1, and a second road under a key is refused.
        if (a != b) {
            EXPECT_NE(path->addMapRoad(b, a, weight), nullptr) << b << "->" << a;
        }
    }
    return path;
}

// The path read back from the target: the target first, then each predecessor, until the start or a vertex
// the search did not reach.
std::vector<std::string> readBack(const DijkstraFinder& finder, const MapPath& path, const std::string& target) {
    std::vector<std::string> ids;
    MapNode* node = path.getMapNode(target);
    // A target without an entry ends the loop at once and gives an empty list. The start has an
    // entry with a null predecessor, so it is still pushed and then ends the loop.
    while (node && finder.GetFindResult().contains(node)) {
        ids.push_back(node->getID());
        node = finder.GetFindResult().predecessorOf(node);
    }
    return ids;
}

} // namespace

TEST(RoadGraph, RoadsAreDirectedKeyedAndRefusedTwice) {
    auto path = graph({"1", "2"}, {});
    MapRoad* road = path->addMapRoad("1", "2", 40);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->getValue(), 40);
    EXPECT_EQ(road->getStartMapNode(), path->getMapNode("1"));
    EXPECT_EQ(road->getEndMapNode(), path->getMapNode("2"));
    EXPECT_EQ(path->getMapRoads().count("1->2"), 1u);
    // Both ends index the road by the id of the opposite vertex: outgoing under "2" at vertex 1,
    // incoming under "1" at vertex 2.
    EXPECT_EQ(path->getMapNode("1")->getOutMapRoads().at("2"), road);
    EXPECT_EQ(path->getMapNode("2")->getInMapRoads().at("1"), road);

    EXPECT_EQ(path->addMapRoad("1", "2", 99), nullptr) << "the same road again is refused";
    EXPECT_EQ(path->getMapRoads().at("1->2")->getValue(), 40) << "and keeps its weight";
    EXPECT_NE(path->addMapRoad("2", "1", 99), nullptr) << "the reverse direction is another road";
    EXPECT_EQ(path->addMapRoad("1", "3", 5), nullptr) << "an unknown end";
    EXPECT_EQ(path->addMapRoad("3", "1", 5), nullptr) << "an unknown start";
    EXPECT_EQ(path->getMapRoads().size(), 2u);
    EXPECT_EQ(path->getMapNode("1")->getMapPath(), path.get());
    EXPECT_EQ(path->getMapNode("1")->getCost(), 0) << "no search yet";
}

TEST(RoadGraph, ASecondVertexWithTheSameIdIsRefusedAndTheFirstKept) {
    auto path = graph({"4", "5"}, {{"4", "5", 10}});
    MapNode* first = path->getMapNode("4");
    EXPECT_FALSE(path->addMapNode(new MapNode("4")));
    EXPECT_EQ(path->getMapNode("4"), first);
    // The road 5->4 was made before the refusal and must still end at the first vertex object, not
    // at the refused one.
    EXPECT_EQ(path->getMapNode("5")->getOutMapRoads().at("4")->getEndMapNode(), first);
    EXPECT_FALSE(path->addMapNode(nullptr));
    EXPECT_EQ(path->getMapNodes().size(), 2u);
}

TEST(RoadGraph, DeletingARoadOrAVertexTakesItOutEverywhere) {
    auto path = graph({"1", "2", "3"}, {{"1", "2", 5}, {"2", "3", 5}});
    // Two links make four roads. Deleting 1->2 leaves its reverse in place, so three roads remain
    // for the deletion of vertex 2 to clear.
    path->delMapRoad("1", "2");
    EXPECT_EQ(path->getMapRoads().count("1->2"), 0u);
    EXPECT_EQ(path->getMapNode("1")->getOutMapRoads().count("2"), 0u);
    EXPECT_EQ(path->getMapNode("2")->getInMapRoads().count("1"), 0u);
    path->delMapRoad("1", "9"); // unknown: nothing
    path->delMapNode("2");
    EXPECT_EQ(path->getMapNode("2"), nullptr);
    EXPECT_EQ(path->getMapRoads().size(), 0u) << "2->1, 2->3 and 3->2 went with vertex 2";
    EXPECT_TRUE(path->getMapNode("3")->getInMapRoads().empty());
    EXPECT_TRUE(path->getMapNode("3")->getOutMapRoads().empty());
}

TEST(RoadGraph, SearchCostsPredecessorsAndReadBack) {
    // S=1 -> A=2 (5) and S -> B=3 (5), both -> C=4 (5); D=5 hangs off C; E=6 is cut off.
    auto path = graph({"1", "2", "3", "4", "5", "6"},
                      {{"1", "2", 5}, {"1", "3", 5}, {"2", "4", 5}, {"3", "4", 5}, {"4", "5", 7}});
    DijkstraFinder finder;
    finder.execute(*path, "1");
    // Vertex 4 costs 5 + 5 = 10 by either way and vertex 5 costs 10 + 7 = 17. The cut-off 6 holds
    // the unreached marker instead of a sum.
    const std::vector<std::pair<std::string, int>> costs = {{"1", 0},  {"2", 5},  {"3", 5},
                                                            {"4", 10}, {"5", 17}, {"6", MapNode::kUnreachedCost}};
    for (const auto& [id, cost] : costs)
        EXPECT_EQ(path->getMapNode(id)->getCost(), cost) << id;
    EXPECT_EQ(finder.GetFindResult().predecessorOf(path->getMapNode("4")), path->getMapNode("2"))
        << "an equally short second path keeps the predecessor found first: 2 sorts before 3";
    EXPECT_EQ(readBack(finder, *path, "5"), (std::vector<std::string>{"5", "4", "2", "1"})) << "target first";
    EXPECT_EQ(readBack(finder, *path, "1"), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(finder.GetFindResult().contains(path->getMapNode("6"))) << "an unreachable vertex has no entry";
    EXPECT_TRUE(readBack(finder, *path, "6").empty());
    EXPECT_TRUE(finder.GetFindResult().contains(path->getMapNode("1")));
    EXPECT_EQ(finder.GetFindResult().predecessorOf(path->getMapNode("1")), nullptr);

    // A second search from elsewhere starts afresh.
    finder.execute(*path, "5");
    EXPECT_EQ(path->getMapNode("1")->getCost(), 17);
    // From 5 the search reaches 4 at 7, then 2 and 3 both at 12, then 1 at 17. The tie at 12 again
    // goes to 2.
    EXPECT_EQ(readBack(finder, *path, "1"), (std::vector<std::string>{"1", "2", "4", "5"}));
}

TEST(RoadGraph, EqualCostsAreSettledInIdTextOrder) {
    // Start 1 reaches 10 and 9 at the same cost; both lead on to 7 at the same cost. "10" sorts before "9",
    // so 10 is settled first and becomes 7's predecessor.
    auto path = graph({"1", "9", "10", "7"}, {{"1", "9", 3}, {"1", "10", 3}, {"9", "7", 4}, {"10", "7", 4}});
    DijkstraFinder finder;
    finder.execute(*path, "1");
    // Both ways to 7 cost 3 + 4 = 7, so only the settling order decides. 9 is entered before 10
    // and is the smaller number, so order of entry or numeric order would give 9 here.
    EXPECT_EQ(finder.GetFindResult().predecessorOf(path->getMapNode("7")), path->getMapNode("10"));
}

TEST(RoadGraph, AMissingStartLeavesTheResultEmptyAndTheCostsAlone) {
    auto path = graph({"1", "2"}, {{"1", "2", 8}});
    DijkstraFinder finder;
    finder.execute(*path, "1");
    // The result must be filled first, or the empty one after the failed search would not show
    // that execute clears it.
    ASSERT_FALSE(finder.GetFindResult().predecessors.empty());
    finder.execute(*path, "3");
    EXPECT_TRUE(finder.GetFindResult().predecessors.empty());
    EXPECT_EQ(path->getMapNode("2")->getCost(), 8) << "costs of the previous search stay";
}
