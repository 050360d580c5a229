// The battle's soldier counts, limits, dispatch, help requests and safe levels.
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/GlyphText.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class GameLayerCountsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 100, 100);
    }
    int badge(int towerId) const { return battle()->getTowerSoldierNums().at(towerId)->getCurrentSoldierCount(); }
};

} // namespace

TEST_F(GameLayerCountsTest, CountsAreFlooredAtZeroAndWrittenIntoTheTowerItsBadgeAndTheCounter) {
    installMap(kMap, FixtureMap::line({0, 0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    b->setCurrIdleSoldierCount(0, 1, 2 - tower(0, 1)->getCurrIdleSoldierCount());
    b->setCurrIdleSoldierCount(0, 1, -5);
    EXPECT_EQ(tower(0, 1)->getCurrIdleSoldierCount(), 0);
    EXPECT_EQ(badge(1), 0);
    EXPECT_EQ(b->getCurrIdleSoldierCount(0, 1), 0);
    // Two player towers with 3 and 5, 4 soldiers on the way, a limit of 30: "12/30".
    b->setCurrIdleSoldierCount(0, 1, 3);
    b->setCurrIdleSoldierCount(0, 2, 5 - tower(0, 2)->getCurrIdleSoldierCount());
    b->setCurrMoveSoldierCount(0, 2, 4);
    b->setCurrTotalSoldierCountLimit(0, 30 - b->getCurrTotalSoldierCountLimit(0));
    EXPECT_EQ(b->getSoldierNumText(), "12/30");
    EXPECT_EQ(b->getCurrTotalSoldierCount(0), 12);
    EXPECT_EQ(tower(0, 2)->getCurrMoveSoldierCount(), 4);
    EXPECT_EQ(badge(2), 5) << "a change on the way shows the garrison";
    // Other sides never touch the counter; a side-0 change always rewrites it, even by 0.
    auto* counter = dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(b, "SoldierNum"));
    counter->setString("9/9");
    b->setCurrIdleSoldierCount(1, 3, 4);
    b->setCurrMoveSoldierCount(3, 8, 4);
    b->setCurrTotalSoldierCountLimit(2, 10);
    EXPECT_EQ(b->getSoldierNumText(), "9/9");
    b->setCurrMoveSoldierCount(0, 1, 0);
    EXPECT_EQ(b->getSoldierNumText(), "12/30");
    // A count for a tower that is not on the field is still kept.
    b->setCurrIdleSoldierCount(3, 8, 2);
    EXPECT_EQ(b->getCurrIdleSoldierCount(3, 8), 2);
    EXPECT_EQ(b->getCurrTotalSoldierCount(3), 6);
}

TEST_F(GameLayerCountsTest, ALimitNeverRegisteredIsZeroAndMakesNoEntry) {
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(3), 0);
    EXPECT_EQ(battle()->getSoldierCountLimits().count(3), 0u);
    EXPECT_EQ(battle()->getCurrTotalSoldierCount(3), 0);
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(1), 30) << "the one tower of side 1";
}

TEST_F(GameLayerCountsTest, ABadgeShowsOnlyTheCountsOfTheSideItShows) {
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    // The player's tower 1 changes hands: its badge now shows side 1 (as a capture makes it).
    TowerConfigInfo record = b->getTowerConfigInfos()[0];
    record.userId = 1;
    b->addTowerSoldierNum(record);
    b->setCurrIdleSoldierCount(1, 1, 6);
    EXPECT_EQ(badge(1), 6);
    // A late change for the old side (a soldier from the lost tower dying on its way) leaves it alone.
    b->setCurrMoveSoldierCount(0, 1, -1);
    b->setCurrIdleSoldierCount(0, 1, -3);
    EXPECT_EQ(badge(1), 6);
    // Replaced badges: exactly one of each kind per tower id.
    int badges = 0;
    for (engine::Node* child : b->getMapLayer()->getChildren())
        badges += dynamic_cast<TowerSoldierNum*>(child) != nullptr;
    EXPECT_EQ(badges, 2);
    b->delTowerSoldierNum(0, 1);
    EXPECT_EQ(b->getTowerSoldierNums().count(1), 1u) << "it shows another side: kept";
    b->delTowerSoldierNum(1, 1);
    EXPECT_EQ(b->getTowerSoldierNums().count(1), 0u);
}

TEST_F(GameLayerCountsTest, DispatchSpawnsNumberedSoldiersFromRecordedTowersOnly) {
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    b->onDispatchSoldier(0, 1, 1, 2, 3);
    ASSERT_EQ(b->getSoldiers().at(0).size(), 3u);
    int expected = 0;
    for (const auto& [id, soldier] : b->getSoldiers().at(0)) {
        EXPECT_EQ(id, expected++) << "numbered from 0";
        EXPECT_EQ(soldier->getTowerID(), 1);
        EXPECT_EQ(soldier->getMovePoint(), nodePosition(2));
    }
    b->onDispatchSoldier(0, 7, 1, 2, 1); // no tower record of id 7
    b->onDispatchSoldier(1, 1, 0, 2, 1); // side 1 has no tower 1
    EXPECT_EQ(b->getSoldiers().at(0).size(), 3u);
    EXPECT_EQ(b->getSoldiers().count(1), 0u);
    b->onDispatchSoldier(1, 2, 0, 9, 1); // no record for the target: it stays at its tower
    ASSERT_EQ(b->getSoldiers().at(1).size(), 1u);
    EXPECT_EQ(b->getSoldiers().at(1).begin()->first, 3);
    EXPECT_FLOAT_EQ(b->getSoldiers().at(1).begin()->second->getMoveDuration(), 0.0f);

    // A new battle numbers its soldiers from 0 again.
    ASSERT_NE(startBattle(kMap), nullptr);
    battle()->onDispatchSoldier(0, 1, 1, 2, 1);
    EXPECT_EQ(battle()->getSoldiers().at(0).begin()->first, 0);
}

TEST_F(GameLayerCountsTest, HelpRequestsGoToActiveListedTowersAsOftenAsTheyAreListed) {
    installMap(kMap, FixtureMap::line({0, 1, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    b->onRequestSoldier(1, 2, {3, 3, 1, 9});
    EXPECT_EQ(tower(1, 3)->getRequestQueue().size(), 2u) << "listed twice, asked twice";
    tower(1, 3)->setActive(false);
    b->onRequestSoldier(1, 2, {3});
    EXPECT_EQ(tower(1, 3)->getRequestQueue().size(), 2u) << "an inactive tower is skipped";
    tower(1, 3)->setActive(true);
    b->onTransformRequestSoldier(1, 2, 3, {3});
    EXPECT_EQ(tower(1, 3)->getRequestQueue().size(), 2u) << "the excluded id is skipped";
    b->onTransformRequestSoldier(1, 3, 9, {2});
    ASSERT_EQ(tower(1, 2)->getRequestQueue().size(), 1u);
    EXPECT_EQ(tower(1, 2)->getRequestQueue().front().toTowerId, 3) << "a relay asks help for the relaying tower";
    b->onRequestSoldier(2, 2, {3}); // a side without towers
}

TEST_F(GameLayerCountsTest, SafeLevelsCountTheNodesToTheNearestReachableEnemyOnly) {
    FixtureMap map;
    // 1 (player) - 2 (side 1) - 3 (side 1); 4 (side 1) and 5 (side 3) joined to each other only; 6 (side 1)
    // on no road at all.
    map.nodes = {{1, 160, 360, "2"}, {2, 460, 360, "3"}, {3, 760, 360, ""},
                 {4, 300, 600, "5"}, {5, 700, 600, ""},  {6, 1100, 100, ""}};
    map.towers = {{1, 0, 0, true}, {2, 1, 0, true}, {3, 1}, {4, 1}, {5, 3, 0, true}, {6, 1}};
    installMap(kMap, map);
    ASSERT_NE(startBattle(kMap), nullptr);
    EXPECT_EQ(tower(0, 1)->getSafeLevel(), 2);
    EXPECT_EQ(tower(1, 2)->getSafeLevel(), 2) << "one road to the player";
    EXPECT_EQ(tower(1, 3)->getSafeLevel(), 3) << "two roads";
    EXPECT_EQ(tower(1, 4)->getSafeLevel(), 2) << "its own road to side 3";
    EXPECT_EQ(tower(3, 5)->getSafeLevel(), 2);
    EXPECT_EQ(tower(1, 6)->getSafeLevel(), Tower::kUnknownSafeLevel) << "on no road: never computed";
    // Cut off from every enemy, a tower is not the front line: it keeps its level.
    tower(3, 5)->setActive(false);
    battle()->updateSafeLevel();
    EXPECT_EQ(tower(1, 4)->getSafeLevel(), 2) << "unchanged, not 0";
    EXPECT_EQ(tower(1, 2)->getSafeLevel(), 2);
}

TEST_F(GameLayerCountsTest, LeavingTheBattleGivesTheLimitsBackAndDropsTheGraph) {
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    engine::RefPtr<GameLayer> gone(battle());
    EXPECT_GT(gone->getCurrTotalSoldierCountLimit(0), 0);
    ASSERT_NE(gone->getMapPath(), nullptr);
    director().replaceScene(engine::Scene::create());
    step();
    EXPECT_EQ(gone->getMapPath(), nullptr);
    EXPECT_EQ(gone->getCurrTotalSoldierCountLimit(0), 0);
    EXPECT_EQ(gone->getCurrTotalSoldierCountLimit(1), 0);
    EXPECT_TRUE(gone->isPause());
}
