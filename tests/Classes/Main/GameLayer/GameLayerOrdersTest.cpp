// The orders a finger gives, as the touch input and the auto player share them: the drag's source, the target
// that a release chooses within 15 degrees of the drag (across the wrap at 180 degrees too), own towers that do
// not send to each other, and the stop.
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;
const Vec2 kCentre(640, 360);

class GameLayerOrdersTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (HasFatalFailure()) return;
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 1000, 1000);
    }
    // Tower 1 of the player at the centre, linked to towers 2, 3, ... standing `distance` away at the given
    // angles (degrees), of the given sides; the link list follows the order given.
    GameLayer* start(const std::vector<std::pair<float, int>>& around, float distance = 250) {
        FixtureMap map;
        std::string links;
        for (size_t i = 0; i < around.size(); ++i) {
            const int id = int(i) + 2;
            const float a = around[i].first * float(M_PI) / 180.0f;
            map.nodes.push_back({id, kCentre.x + distance * std::cos(a), kCentre.y + distance * std::sin(a), "1"});
            map.towers.push_back({id, around[i].second, 0, false});
            links += (links.empty() ? "" : "|") + std::to_string(id);
        }
        map.nodes.insert(map.nodes.begin(), {1, kCentre.x, kCentre.y, links});
        map.towers.insert(map.towers.begin(), {1, 0, 0, true});
        for (FixtureMap::Tower& t : map.towers)
            if (t.side == 1) {
                t.mainCity = true;
                break;
            }
        installMap(kMap, map);
        return startBattle(kMap);
    }
    // A drag from tower 1 released at `degrees` from it; the target's id, or -1 without an order.
    int drag(float degrees) {
        GameLayer* b = battle();
        if (!b->beginTowerDrag(kCentre)) return -1;
        const float a = degrees * float(M_PI) / 180.0f;
        if (!b->dispatchByDrag(kCentre + Vec2(100 * std::cos(a), 100 * std::sin(a)))) return -1;
        return tower(0, 1)->getCurrDispatchInfo().toTowerId;
    }
};

} // namespace

TEST_F(GameLayerOrdersTest, AReleaseChoosesTheLinkedTowerWithinFifteenDegreesClosestToTheDrag) {
    struct Case {
        std::vector<std::pair<float, int>> around;
        float drag;
        int target;
    };
    const Case cases[] = {
        {{{0, 1}}, 14.9f, 2},
        {{{0, 1}}, -14.9f, 2},
        {{{0, 1}}, 15.1f, -1},
        {{{30, 1}, {0, 2}}, 14.0f, 3}, // 16 degrees from the first, 14 from the second
        {{{30, 1}, {0, 2}}, 16.0f, 2},
        {{{170, 1}, {-170, 2}}, -178.0f, 3}, // both accepted, across the wrap the first is 348 away
        {{{170, 1}, {-170, 2}}, 178.0f, 2},
        {{{-172, 1}}, 175.0f, 2},  // accepted across the wrap when alone
        {{{170, 1}}, -177.0f, 2},  // the same from above 165 degrees: 13 degrees away across the wrap
        {{{170, 1}}, -174.0f, -1}, // 16 degrees away across the wrap
        {{{90, 1}, {-90, 2}}, 0.0f, -1},
    };
    for (const Case& c : cases) {
        ASSERT_NE(start(c.around), nullptr);
        EXPECT_EQ(drag(c.drag), c.target) << "drag at " << c.drag;
        if (c.target < 0) continue;
        const DispatchInfo& order = tower(0, 1)->getCurrDispatchInfo();
        EXPECT_EQ(order.fromTowerId, 1);
        EXPECT_EQ(order.dispatchType, 2) << "to another side";
        EXPECT_TRUE(tower(0, 1)->isDispatchSoldier());
        EXPECT_EQ(battle()->getTouchEndedTower()->getID(), c.target);
    }
    // Two linked towers in the same direction: the later one in the link list.
    FixtureMap map;
    map.nodes = {{1, 300, 360, "2|3"}, {2, 600, 360, "1"}, {3, 900, 360, "1"}};
    map.towers = {{1, 0, 0, true}, {2, 1, 0, true}, {3, 1, 0, false}};
    installMap(kMap, map);
    ASSERT_NE(startBattle(kMap), nullptr);
    ASSERT_TRUE(battle()->beginTowerDrag(Vec2(300, 360)));
    ASSERT_TRUE(battle()->dispatchByDrag(Vec2(450, 360)));
    EXPECT_EQ(tower(0, 1)->getCurrDispatchInfo().toTowerId, 3);
}

TEST_F(GameLayerOrdersTest, OwnTowersDoNotSendToEachOtherAndAStopEndsTheStream) {
    ASSERT_NE(start({{0, 0}, {180, 1}}), nullptr);
    GameLayer* b = battle();
    // Tower 2 (own) sends to tower 1: a drag from 1 toward 2 gives no order.
    DispatchInfo back{1, 2, 1};
    tower(0, 2)->setCurrDispatchInfo(back);
    tower(0, 2)->setDispatchSoldier(true);
    EXPECT_EQ(drag(0), -1);
    EXPECT_FALSE(tower(0, 1)->isDispatchSoldier());
    EXPECT_EQ(b->getTouchEndedTower(), nullptr);
    // Toward the enemy tower: an attack; then toward tower 2 once it no longer sends back: a reinforcement.
    EXPECT_EQ(drag(180), 3);
    tower(0, 2)->setDispatchSoldier(false);
    DispatchInfo none;
    tower(0, 2)->setCurrDispatchInfo(none);
    EXPECT_EQ(drag(0), 2);
    EXPECT_EQ(tower(0, 1)->getCurrDispatchInfo().dispatchType, 1) << "to the own side";
    // The stop: a tap makes the tower the drag source, the popup's stop ends its stream.
    b->beginTowerDrag(kCentre);
    b->stopDispatchSoldier();
    EXPECT_FALSE(tower(0, 1)->isDispatchSoldier());
    EXPECT_EQ(tower(0, 1)->getCurrDispatchInfo().toTowerId, -1);
    EXPECT_EQ(tower(0, 1)->getCurrDispatchInfo().dispatchType, 0);
    // A tower that may not dispatch is the source all the same, but starts no drag; no source, no order.
    tower(0, 1)->setDispatchSoldierEnabled(false);
    EXPECT_FALSE(b->beginTowerDrag(kCentre));
    EXPECT_EQ(b->getTouchBeganTower(), tower(0, 1));
    EXPECT_FALSE(b->beginTowerDrag(Vec2(10, 10)));
    EXPECT_EQ(b->getTouchBeganTower(), nullptr);
    EXPECT_FALSE(b->dispatchByDrag(kCentre + Vec2(100, 0)));
    b->stopDispatchSoldier(); // nothing to stop
}
