// The battle's questions about the field: the computer sides' help and target searches, what lies under a
// point, the drag source and target, the main city.
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

// Shared ground for the query tests. SetUp runs the fixture's own setup first and then configures
// sides 1 to 3 of the fixture map; a test installs its map, starts the battle and only then sets
// garrisons, since those act on live towers.
class GameLayerQueriesTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 100, 100);
    }
    // The setter is given a change, not a total, so the wanted count is turned into a difference:
    // a tower holding 10 that should hold 3 is passed -7. The tower must exist already.
    void setGarrison(int side, int id, int count) {
        Tower* t = tower(side, id);
        battle()->setCurrIdleSoldierCount(side, id, count - t->getCurrIdleSoldierCount());
    }
    // A tower whose node lies at `offset` from the point the searches are asked from, (40, 40) further: the
    // searches measure to the tower, which stands at its node less (40, 40).
    static FixtureMap::Node around(int id, Vec2 offset) {
        // For offset (50, 0) the node goes to (730, 400), so the tower stands at (690, 360),
        // exactly 50 from kAsk.
        return {id, kAsk.x + offset.x + 40, kAsk.y + offset.y + 40, ""};
    }
    static constexpr Vec2 kAsk{640, 360};
};

} // namespace

// The search walks the id list once and holds one candidate. A later tower replaces it only if it
// has no more soldiers and is no farther away, so the order of the ids can change the answer and
// the result need not be the weakest tower overall.
TEST_F(GameLayerQueriesTest, TheWeakerSearchIsGreedyInListOrderWithTiesToTheLaterTower) {
    FixtureMap map;
    map.nodes = {around(1, {50, 0}),   around(2, {-80, 0}), around(3, {0, 40}),
                 around(4, {0, -120}), around(5, {0, 120}), {9, 100, 100, ""}};
    map.towers = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 0, 0, true}};
    installMap(kMap, map);
    ASSERT_NE(startBattle(kMap), nullptr);
    setGarrison(0, 1, 3); // A: 3 soldiers, 50 away
    setGarrison(0, 2, 2); // B: 2 soldiers, 80 away
    setGarrison(0, 3, 2); // C: 2 soldiers, 40 away
    // Emptied so that one tower passes the limit of 0 below; the limit is inclusive, as the later
    // searches with limit 2 also find towers of exactly 2 soldiers.
    setGarrison(0, 4, 0);
    GameLayer* b = battle();
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 5, 0, {1, 2, 3}), 3) << "A, then not B (farther), then C";
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 5, 0, {2, 1}), 2) << "B; A has more soldiers than B";
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 0, 0, {1, 2, 3, 4}), 4) << "count 0: only an empty tower";
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 5, 2, {1, 2, 3}), -1) << "a side without towers";
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 5, 0, {7, 8}), -1) << "ids that are no towers";
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 5, 0, {}), -1);
    // Two towers of equal soldiers at equal distance (120 below and above): the later one.
    setGarrison(0, 4, 2);
    setGarrison(0, 5, 2);
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 2, 0, {4, 5}), 5);
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 2, 0, {5, 4}), 4);
    EXPECT_EQ(b->findLessSoldierCount(kAsk, 2, 0, {4, 3, 2}), 3) << "3 at 40 after 4 at 120; 2 farther";
    // Nothing farther than 10000 units away is ever chosen, by either search.
    const Vec2 far(-20000, 360);
    // The limits 9 here and 0 in the next call let every garrison through, so distance alone
    // rejects the towers, which are over 20000 units off.
    EXPECT_EQ(b->findLessSoldierCount(far, 9, 0, {1, 2, 3}), -1);
    EXPECT_EQ(b->findMoreSoldierCount(far, 0, 0, {1, 2, 3}), -1);
}

// Here the count is an inclusive minimum, but the replacement rule is the same as in the weaker
// search: with minimum 3, tower 1 (9 soldiers at 50) gives way to tower 3 (3 soldiers at 40).
TEST_F(GameLayerQueriesTest, TheStrongerSearchNeedsAtLeastTheCountAndPrefersFewerAndNearer) {
    FixtureMap map;
    map.nodes = {around(1, {50, 0}), around(2, {-80, 0}), around(3, {0, 40}), {9, 100, 100, ""}};
    map.towers = {{1, 1}, {2, 1}, {3, 1}, {9, 0, 0, true}};
    installMap(kMap, map);
    ASSERT_NE(startBattle(kMap), nullptr);
    setGarrison(1, 1, 9);
    setGarrison(1, 2, 6);
    setGarrison(1, 3, 3);
    GameLayer* b = battle();
    EXPECT_EQ(b->findMoreSoldierCount(kAsk, 4, 1, {1, 2, 3}), 1) << "2 is farther than 1; 3 has too few";
    EXPECT_EQ(b->findMoreSoldierCount(kAsk, 4, 1, {2, 1}), 2) << "1 has more than 2";
    EXPECT_EQ(b->findMoreSoldierCount(kAsk, 10, 1, {1, 2, 3}), -1);
    EXPECT_EQ(b->findMoreSoldierCount(kAsk, 3, 1, {1, 3}), 3);
}

// The collecting queries append to the caller's list and never empty it, so the list is cleared
// between calls whose contents are compared. A tower is taken only if its safe level is strictly
// above the given one.
TEST_F(GameLayerQueriesTest, HelpQueriesCollectSaferTowersAndCompareGarrisons) {
    installMap(kMap, FixtureMap::line({0, 1, 1, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    // Safe levels 2, 3, 4 from the front back.
    std::vector<int> out = {99};
    // The 99 already in the list shows that earlier entries survive; tower 1 is skipped because it
    // belongs to side 0.
    EXPECT_TRUE(b->isExistTower(1, 2, {2, 3, 4, 1}, out));
    EXPECT_EQ(out, (std::vector<int>{99, 3, 4})) << "appended, in list order";
    tower(1, 4)->setActive(false);
    out.clear();
    EXPECT_TRUE(b->isExistTower(1, 2, {3, 4}, out));
    EXPECT_EQ(out, (std::vector<int>{3, 4})) << "activity is not asked";
    out.clear();
    // Unlike isExistTower, this query also asks for activity and leaves out the id given as its
    // third argument.
    EXPECT_TRUE(b->isExistSafeTower(1, 2, 3, {2, 3, 4, 4}, out) == false);
    EXPECT_TRUE(out.empty()) << "3 is excluded, 4 is inactive, 2 is not safer";
    tower(1, 4)->setActive(true);
    EXPECT_TRUE(b->isExistSafeTower(1, 2, 3, {4, 2}, out));
    EXPECT_EQ(out, (std::vector<int>{4}));
    EXPECT_FALSE(b->isExistTower(2, 0, {1, 2, 3}, out)) << "a side without towers";

    setGarrison(1, 2, 4);
    setGarrison(1, 3, 7);
    // One matching garrison is enough, and the comparison is strict: with garrisons 4 and 7, 7
    // exceeds 5 but not 7.
    EXPECT_TRUE(b->isMoreSoldierCount(5, 1, {2, 3}));
    EXPECT_FALSE(b->isMoreSoldierCount(7, 1, {2, 3}));
    // This comparison includes equality, unlike the one above: a garrison of 4 answers a count of
    // 4, while 3 finds none.
    EXPECT_TRUE(b->isLessSoldierCount(4, 1, {3, 2}));
    EXPECT_FALSE(b->isLessSoldierCount(3, 1, {3, 2}));
    EXPECT_FALSE(b->isMoreSoldierCount(0, 3, {2}));
}

// Both touch queries report through the out parameter, which a missed tower leaves as it was. The
// towers are installed in the order 3, 2, 4, so the expected winner cannot come from the
// installation order.
TEST_F(GameLayerQueriesTest, UnderThePointTowersByLowerSideThenIdAndRoadsWithinTwentyUnits) {
    FixtureMap map;
    // Towers 3 (side 1) and 4 (side 0) overlap; a road 5 - 6 runs level at y = 200.
    map.nodes = {{3, 600, 400, ""}, {4, 620, 400, ""}, {2, 640, 400, ""}, {5, 200, 200, "6"}, {6, 1000, 200, ""}};
    map.towers = {{3, 1, 0, true}, {2, 0}, {4, 0, 0, true}};
    installMap(kMap, map);
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    Vec2 out(-1, -1);
    EXPECT_TRUE(b->isTouchTower(Vec2(630, 410), out));
    EXPECT_EQ(out, Vec2(640, 400)) << "side 0 before side 1, and id 2 before id 4: the road position";
    out = Vec2(-1, -1);
    EXPECT_FALSE(b->isTouchTower(Vec2(100, 600), out));
    EXPECT_EQ(out, Vec2(-1, -1));

    EXPECT_TRUE(b->isTouchRoad(Vec2(500, 220), out));
    EXPECT_EQ(out, Vec2(500, 200)) << "the foot of the perpendicular";
    EXPECT_FALSE(b->isTouchRoad(Vec2(500, 220.01f), out)) << "just beyond 20 units";
    // The point is only about 11 units from the road's end at (1000, 200), yet it misses: the foot
    // of its perpendicular would fall at x = 1010, outside the road.
    EXPECT_FALSE(b->isTouchRoad(Vec2(1010, 205), out)) << "beside the line but past the road's end";
}

// The touch queries keep state between calls: isTouchAttackTower sets the drag source,
// isTouchAttackTargetTower sets the target, and isConnectAttackTower and isCurrDispatchSoldier
// answer from what was stored. The order of the calls below therefore matters.
TEST_F(GameLayerQueriesTest, TheDragSourceIsAnActiveOwnTowerEvenWhenItMayNotDispatch) {
    installMap(kMap, FixtureMap::line({0, 1, 0}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    const Vec2 own = nodePosition(1), enemy = nodePosition(2), other = nodePosition(3);
    EXPECT_FALSE(b->isConnectAttackTower(2)) << "no drag source yet";
    EXPECT_FALSE(b->isCurrDispatchSoldier());
    Vec2 out;
    tower(0, 1)->setDispatchSoldierEnabled(false); // frozen
    // The return value tells whether the tower may dispatch, not whether one was found; the
    // position and the source are set either way.
    EXPECT_FALSE(b->isTouchAttackTower(own, out));
    EXPECT_EQ(out, own);
    EXPECT_TRUE(b->isConnectAttackTower(2)) << "yet it is the drag source: its links are asked";
    EXPECT_FALSE(b->isConnectAttackTower(3));
    tower(0, 1)->setDispatchSoldierEnabled(true);
    EXPECT_TRUE(b->isTouchAttackTower(own, out));
    EXPECT_FALSE(b->isTouchAttackTower(enemy, out)) << "not an own tower";

    EXPECT_TRUE(b->isTouchAttackTargetTower(enemy, out));
    EXPECT_EQ(out, enemy);
    EXPECT_TRUE(b->isCurrDispatchSoldier()) << "the target does not send to the source";
    DispatchInfo back{2, 2, 1};
    tower(1, 2)->setCurrDispatchInfo(back);
    EXPECT_FALSE(b->isCurrDispatchSoldier()) << "the target sends to the source already";
    EXPECT_FALSE(b->isTouchAttackTargetTower(own, out)) << "the source itself is no target";
    EXPECT_FALSE(b->isCurrDispatchSoldier()) << "the target was cleared";
    // Tower 3 is of the source's own side and has no road to tower 1, yet it is accepted, so a
    // true result here proves neither an enemy nor a link.
    EXPECT_TRUE(b->isTouchAttackTargetTower(other, out));
}

// Tower 5 is installed before tower 3, so the answer 3 comes from the id and not from the order. A
// side whose towers include no main city gets -1, just like a side with no towers.
TEST_F(GameLayerQueriesTest, TheMainCityIsTheLowestIdAmongTheSidesMainCities) {
    FixtureMap map;
    map.nodes = {{5, 200, 300, ""}, {3, 400, 300, ""}, {7, 600, 300, ""}, {8, 800, 300, ""}};
    map.towers = {{5, 0, 0, true}, {3, 0, 0, true}, {7, 1, 0, false}, {8, 0}};
    installMap(kMap, map);
    ASSERT_NE(startBattle(kMap), nullptr);
    EXPECT_EQ(battle()->getMainTower(0), 3);
    EXPECT_EQ(battle()->getMainTower(1), -1);
    EXPECT_EQ(battle()->getMainTower(2), -1);
    tower(0, 3)->setActive(false);
    EXPECT_EQ(battle()->getMainTower(0), 3) << "activity is not asked";
}
