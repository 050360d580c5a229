// The battle's road nodes and road graph: building it from the map's links, the road under a point and the
// best road path between places.
#include "Battle/MapNode.h"
#include "Battle/MapPath.h"
#include "Battle/MapRoad.h"
#include "Battle/RoadNode.h"
#include "Main/GameLayer/GameLayer.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class GameLayerRoadTest : public BattleTest {
protected:
    GameLayer* start(const FixtureMap& map) {
        installMap(kMap, map);
        setSide(kMap, 1, 1, 5, 30, 100, 100);
        return startBattle(kMap);
    }
    RoadNode* node(int id) const { return battle()->getRoadNodes().at(id); }
    MapRoad* road(int a, int b) const {
        const auto& roads = battle()->getMapPath()->getMapRoads();
        auto it = roads.find(std::to_string(a) + "->" + std::to_string(b));
        return it == roads.end() ? nullptr : it->second;
    }
    // The road entries of the battle as "a-b" in road-number order.
    std::vector<std::string> numberedRoads() const {
        std::vector<std::string> out;
        for (const auto& [number, pair] : battle()->getRoads())
            for (const auto& [start, end] : pair)
                out.push_back(std::to_string(start->getNodeConfigInfo().id) + "-" +
                              std::to_string(end->getNodeConfigInfo().id));
        return out;
    }
    static std::vector<int> ids(const std::vector<RoadNode*>& nodes) {
        std::vector<int> out;
        for (RoadNode* n : nodes)
            out.push_back(n->getNodeConfigInfo().id);
        return out;
    }
};

} // namespace

TEST_F(GameLayerRoadTest, EveryLinkBecomesOneRoadEachWayWeightedByItsTruncatedLength) {
    FixtureMap map;
    map.nodes = {
        {0, 100, 600, "9"},    // a link to a node the map lacks: nothing
        {1, 200, 300, "2|3"},  // 1 and 2 list each other
        {2, 299.9f, 300, "1"}, // 99.9 units from 1: weight 99
        {3, 200, 500, "3"},    // listed by 1 only, and linked to itself
        {4, 600, 300, ""},     // no links: the link id 0, a road to node 0
        {4, 700, 700, "1"},    // a second node 4: left out
        {5, 900, 300, "4"},
    };
    map.towers = {{1, 0, 0, true}, {5, 1, 0, true}};
    ASSERT_NE(start(map), nullptr);
    EXPECT_EQ(battle()->getRoadNodes().size(), 6u);
    EXPECT_EQ(node(4)->getPosition(), Vec2(600, 300)) << "the first node of an id counts";
    EXPECT_FALSE(node(4)->isVisible());
    EXPECT_EQ(node(4)->getLocalZOrder(), 14);
    EXPECT_EQ(battle()->getMapPath()->getMapNodes().size(), 6u);
    EXPECT_EQ(node(1)->getMapNode()->userData.at("RoadNode"), node(1));

    ASSERT_NE(road(1, 2), nullptr);
    ASSERT_NE(road(2, 1), nullptr);
    EXPECT_EQ(road(1, 2)->getValue(), 99);
    EXPECT_EQ(road(2, 1)->getValue(), 99);
    ASSERT_NE(road(1, 3), nullptr);
    ASSERT_NE(road(3, 1), nullptr) << "a link listed on one end only gives the same road";
    EXPECT_EQ(road(1, 3)->getValue(), 200);
    ASSERT_NE(road(3, 3), nullptr);
    EXPECT_EQ(road(3, 3)->getValue(), 0);
    ASSERT_NE(road(4, 0), nullptr) << "an empty link text names node 0";
    EXPECT_EQ(road(0, 9), nullptr);
    EXPECT_NE(road(5, 4), nullptr);
    // Each road once, in the direction it was first met, numbered in order: nodes ascending, links in order.
    EXPECT_EQ(numberedRoads(), (std::vector<std::string>{"1-2", "1-3", "3-3", "4-0", "5-4"}));
}

TEST_F(GameLayerRoadTest, TheRoadUnderAPointIsItsNodeOrBothItsEnds) {
    FixtureMap map;
    map.nodes = {{1, 200, 300, "2"}, {2, 600, 300, "3"}, {3, 1500, 1000 - 400, ""}, {4, 1000, 100, ""}};
    map.nodes[2] = {3, 1700, 650, "2"}; // a long diagonal from 2
    map.width = 1800;
    map.towers = {{1, 0, 0, true}, {4, 1, 0, true}};
    ASSERT_NE(start(map), nullptr);
    std::vector<RoadNode*> out;
    EXPECT_TRUE(battle()->findRoadNode(Vec2(200, 300), out));
    EXPECT_EQ(ids(out), (std::vector<int>{1})) << "at a node: that node alone";
    out.clear();
    EXPECT_TRUE(battle()->findRoadNode(Vec2(600, 300), out));
    EXPECT_EQ(ids(out), (std::vector<int>{2})) << "the end of the first road that holds it";
    out.clear();
    EXPECT_TRUE(battle()->findRoadNode(Vec2(333, 300), out));
    EXPECT_EQ(ids(out), (std::vector<int>{1, 2})) << "mid-road: both ends, start first";
    out = {node(4)};
    EXPECT_FALSE(battle()->findRoadNode(Vec2(333, 310), out));
    EXPECT_EQ(ids(out), (std::vector<int>{4})) << "off every road: untouched";
    // A point that a walk interpolated along a long diagonal lies on it (the test is made in double precision
    // with a tolerance by distance, as the shared point-on-road test is).
    const Vec2 a = node(2)->getPosition(), b = node(3)->getPosition();
    const Vec2 along = a + (b - a) * 0.37f;
    out.clear();
    EXPECT_TRUE(battle()->findRoadNode(along, out));
    EXPECT_EQ(ids(out), (std::vector<int>{2, 3}));

    EXPECT_EQ(battle()->findRoadNode(Vec2(200, 300)), node(1));
    EXPECT_EQ(battle()->findRoadNode(Vec2(200.5f, 300)), nullptr);
}

TEST_F(GameLayerRoadTest, TheBestPathRunsFromTheEndBackToTheStartAndTiesGoToTheLaterPair) {
    // A square 1-2-3-4-1 with equal sides, and 5 cut off.
    FixtureMap map;
    map.nodes = {{1, 200, 200, "2|4"}, {2, 400, 200, "3"}, {3, 400, 400, "4"}, {4, 200, 400, ""}, {5, 900, 600, ""}};
    map.towers = {{1, 0, 0, true}, {5, 1, 0, true}};
    ASSERT_NE(start(map), nullptr);
    std::vector<RoadNode*> path = {node(5)};
    battle()->findRoadPath(Vec2(200, 200), {node(1)}, {node(1)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{5})) << "the same single node: nothing to do";
    battle()->findRoadPath(Vec2(200, 200), {}, {node(2)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{5})) << "an empty list: nothing to do";
    battle()->findRoadPath(Vec2(200, 200), {node(1), node(2)}, {node(1)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{1})) << "starting on the end: the single node";
    battle()->findRoadPath(Vec2(200, 200), {node(1)}, {node(2)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{2, 1})) << "end first";
    // From 1 to 3 there are two equal ways; the search keeps the predecessor found first (via 2).
    battle()->findRoadPath(Vec2(200, 200), {node(1)}, {node(3)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{3, 2, 1}));
    // Two pairs of equal score: the later one (the later start; within a start, the later end).
    battle()->findRoadPath(Vec2(300, 300), {node(2), node(4)}, {node(3)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{3, 4}));
    battle()->findRoadPath(Vec2(300, 300), {node(1)}, {node(2), node(4)}, path);
    EXPECT_EQ(ids(path), (std::vector<int>{4, 1}));
    // An end that no road reaches: an empty path.
    battle()->findRoadPath(Vec2(200, 200), {node(1)}, {node(5)}, path);
    EXPECT_TRUE(path.empty());
}

TEST_F(GameLayerRoadTest, ARouteLengthIsThatOfTheBestPathAndFollowsTheRoadsAsTheyChange) {
    // The square of the test above, 5 cut off, and a point beside every road.
    FixtureMap map;
    map.nodes = {{1, 200, 200, "2|4"}, {2, 400, 200, "3"}, {3, 400, 400, "4"}, {4, 200, 400, ""}, {5, 900, 600, ""}};
    map.towers = {{1, 0, 0, true}, {5, 1, 0, true}};
    ASSERT_NE(start(map), nullptr);
    const BattleRoads& roads = battle()->getRoadGraph();
    const Vec2 points[] = {Vec2(200, 200), Vec2(400, 400), Vec2(300, 200),
                           Vec2(200, 400), Vec2(900, 600), Vec2(333, 333)};
    // Asked twice (the second answer is the kept one): what the road under each point and the best path give.
    for (int round = 0; round < 2; ++round) {
        for (const Vec2& from : points) {
            for (const Vec2& to : points) {
                std::vector<RoadNode*> starts, ends, path;
                if (battle()->findRoadNode(from, starts) && battle()->findRoadNode(to, ends))
                    battle()->findRoadPath(from, starts, ends, path);
                EXPECT_EQ(roads.routeLength(from, to), int(path.size()))
                    << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << "), round " << round;
            }
        }
    }
    EXPECT_EQ(roads.routeLength(Vec2(200, 200), Vec2(400, 400)), 3);
    EXPECT_EQ(roads.routeLength(Vec2(200, 200), Vec2(900, 600)), 0) << "a node no road reaches";
    // A new road reaches 5: the kept answer goes with the old roads.
    battle()->addMapRoad(node(3), node(5));
    EXPECT_EQ(roads.routeLength(Vec2(200, 200), Vec2(900, 600)), 4);
}

TEST_F(GameLayerRoadTest, DrawOrdersOnRoadNodesDependOnTheFacing) {
    FixtureMap map;
    map.nodes = {{1, 200, 300, "2", 30}, {2, 600, 300, "", 50}};
    map.towers = {{1, 0, 0, true}, {2, 1, 0, true}};
    ASSERT_NE(start(map), nullptr);
    struct Case {
        HeroDirection facing;
        Vec2 at;
        int order;
    };
    for (const Case& c : {Case{HeroDirection::UpLeft, {200, 300}, 28}, Case{HeroDirection::UpRight, {600, 300}, 48},
                          Case{HeroDirection::DownLeft, {200, 300}, 32}, Case{HeroDirection::DownRight, {600, 300}, 52},
                          Case{HeroDirection::DownLeft, {400, 300}, 7}, Case{HeroDirection::UpLeft, {200.01f, 300}, 7}})
        EXPECT_EQ(battle()->getCurrZorder(c.facing, c.at, 7), c.order) << int(c.facing) << " " << c.at.x;
}
