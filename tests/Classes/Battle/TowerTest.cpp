// The tower base on a small battle: hits and captures, talents, the side's limit, help requests, props, the
// main-city flag and the tear-down after a capture.
#include "Battle/AiTower.h"
#include "Battle/MeTower.h"
#include "Battle/ThirdTower.h"
#include "Battle/TowerSoldierNum.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/scene/Scene.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class TowerTest : public BattleTest {
protected:
    // Player 1, first computer side 2, neutral 3, second computer side 4, in a row. The computer sides act
    // slowly enough (100 s intervals) that nothing moves by itself during a test.
    GameLayer* startLine() {
        installMap(kMap, FixtureMap::line({0, 1, 2, 3}));
        setSide(kMap, 1, 1, 5, 30, 100, 100);
        setSide(kMap, 2, 1, 4, 6, 100, 100);
        setSide(kMap, 3, 1, 5, 30, 100, 100);
        return startBattle(kMap);
    }
    // A tower the test takes off the field itself; held until the battle is gone, since the battle's own
    // clean-up (which would forget it) is not what the test runs.
    engine::RefPtr<Tower> kept;

    // Sets a tower's garrison through the battle layer, the authority on counts.
    void setGarrison(Tower* t, int count) {
        battle()->setCurrIdleSoldierCount(t->getUserID(), t->getID(), count - t->getCurrIdleSoldierCount());
    }
};

} // namespace

TEST_F(TowerTest, SoldierHitsTakeTheGarrisonAndCaptureWhenItIsSmallerThanTheAttack) {
    ASSERT_NE(startLine(), nullptr);
    Tower* ai = tower(1, 2);
    ASSERT_NE(ai, nullptr);
    struct Case {
        int garrison, side, attack;
        int killed, after;
        bool captured;
    };
    const Case cases[] = {
        {3, 0, 3, 3, 0, false},                         // equal: falls to 0 and holds
        {2, 0, 3, 2, 0, true},                          // smaller: captured, the layer's count floors at 0
        {10, 0, 2, 2, 8, false}, {0, 3, 1, 0, 0, true}, // an empty garrison falls to any enemy
        {4, 1, 7, 0, 5, false},                         // the own side joins: exactly one more whatever the attack
    };
    for (const Case& c : cases) {
        ai->setActive(true);
        setGarrison(ai, c.garrison);
        int killed = -1;
        EXPECT_EQ(ai->isAttackedBySoldier(c.side, 9, c.attack, killed), c.captured) << c.garrison << "/" << c.attack;
        EXPECT_EQ(killed, c.killed) << c.garrison << "/" << c.attack;
        EXPECT_EQ(ai->getCurrIdleSoldierCount(), c.after);
        EXPECT_EQ(battle()->getIdleSoldierCounts().at(1).at(2), c.after) << "the layer holds the same count";
        EXPECT_EQ(battle()->getTowerSoldierNums().at(2)->getCurrentSoldierCount(), c.after) << "and the badge shows it";
        EXPECT_EQ(ai->isActive(), !c.captured);
    }
}

TEST_F(TowerTest, HeroHitsSkipTheOwnSideAndShowTheHitEffectOtherwise) {
    ASSERT_NE(startLine(), nullptr);
    Tower* ai = tower(1, 2);
    setGarrison(ai, 6);
    const size_t children = ai->getChildrenCount();
    int killed = 77;
    EXPECT_FALSE(ai->isAttackedByHero(1, 50, killed));
    EXPECT_EQ(killed, 77) << "left as it was";
    EXPECT_EQ(ai->getCurrIdleSoldierCount(), 6);
    EXPECT_EQ(ai->getChildrenCount(), children) << "no effect for an own hero";

    EXPECT_FALSE(ai->isAttackedByHero(0, 4, killed));
    EXPECT_EQ(killed, 4);
    EXPECT_EQ(ai->getCurrIdleSoldierCount(), 2);
    ASSERT_NE(ai->getChildByName("effect_hit"), nullptr);
    EXPECT_EQ(ai->getChildByName("effect_hit")->getLocalZOrder(), 1);
    run(0.5f);
    EXPECT_EQ(ai->getChildByName("effect_hit"), nullptr) << "the effect removes itself after its frames";
    EXPECT_TRUE(ai->isAttackedByHero(0, 3, killed));
    EXPECT_EQ(killed, 2);
}

TEST_F(TowerTest, TowerTalentsActOnThePlayersTowersOnly) {
    learnTalent(7, 5);   // capacity +5
    learnTalent(8, -20); // recruit interval 20 % shorter
    learnTalent(9, 50);  // dispatch interval 50 % longer
    ASSERT_NE(startLine(), nullptr);
    Tower* me = tower(0, 1);
    const CurrTowerInfo stats = me->getCurrTowerInfo();
    EXPECT_EQ(me->getCurrSoldierCountLimit(), stats.soldierTotal + 5);
    EXPECT_FLOAT_EQ(me->getRecruitInterval(), stats.soldierRecruitSpeed * 0.8f);
    EXPECT_FLOAT_EQ(me->getDispatchInterval(), stats.soldierDispatchSpeed * 1.5f);
    Tower* ai = tower(1, 2);
    EXPECT_EQ(ai->getCurrSoldierCountLimit(), 30);
    EXPECT_FLOAT_EQ(ai->getRecruitInterval(), 100.0f);
    EXPECT_FLOAT_EQ(ai->getDispatchInterval(), 100.0f);
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(0), stats.soldierTotal + 5);
}

TEST_F(TowerTest, LeavingTakesAwayExactlyWhatEnteringAdded) {
    learnTalent(7, 5);
    ASSERT_NE(startLine(), nullptr);
    Tower* me = tower(0, 1);
    const int added = me->getCurrSoldierCountLimit();
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(0), added);
    // The talent's value changes while the tower stands (the player cannot, but nothing must drift).
    learnTalent(7, 40);
    kept = me;
    me->removeFromParent();
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(0), 0);
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(1), 30) << "other sides keep theirs";
}

TEST_F(TowerTest, HelpRequestsQueueOnTheAskedTowerAndRelayToSaferOnes) {
    // A chain of side-1 towers behind the front: 2 faces the player at 1, then 3, then 4 farther back.
    installMap(kMap, FixtureMap::line({0, 1, 1, 1}));
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    ASSERT_NE(startBattle(kMap), nullptr);
    Tower* front = tower(1, 2);
    Tower* middle = tower(1, 3);
    Tower* back = tower(1, 4);
    EXPECT_EQ(front->getSafeLevel(), 2);
    EXPECT_EQ(middle->getSafeLevel(), 3);
    EXPECT_EQ(back->getSafeLevel(), 4);

    // The front asks the middle: the middle queues an order to send to the front and relays its own request
    // to the back, which queues an order to send to the middle.
    battle()->onRequestSoldier(1, 2, {3});
    ASSERT_EQ(middle->getRequestQueue().size(), 1u);
    EXPECT_EQ(middle->getRequestQueue().front().dispatchType, 1);
    EXPECT_EQ(middle->getRequestQueue().front().fromTowerId, 3);
    EXPECT_EQ(middle->getRequestQueue().front().toTowerId, 2);
    ASSERT_EQ(back->getRequestQueue().size(), 1u);
    EXPECT_EQ(back->getRequestQueue().front().toTowerId, 3);
    EXPECT_TRUE(front->getRequestQueue().empty()) << "the relay never goes back to the requester";

    // However often it is asked, a tower keeps a bounded queue, the newest requests.
    for (int i = 0; i < 100; ++i)
        middle->saveRequestTower(100 + i);
    ASSERT_EQ(middle->getRequestQueue().size(), Tower::kMaxRequests);
    EXPECT_EQ(middle->getRequestQueue().front().toTowerId, 100 + 100 - int(Tower::kMaxRequests));
    EXPECT_EQ(middle->getRequestQueue().back().toTowerId, 199);
}

TEST_F(TowerTest, PropIdsOutsideZeroToThreeAreIgnored) {
    ASSERT_NE(startLine(), nullptr);
    Tower* me = tower(0, 1);
    for (int id : {-1, 4, 100}) {
        me->setPropAttacked(id, true);
        EXPECT_FALSE(me->isPropAttacked(id)) << id;
        me->setPropAction(id, 1, me); // no map for that id: nothing is filed
    }
    for (int id = 0; id < 4; ++id)
        EXPECT_FALSE(me->isPropAttacked(id));
    me->setPropAttacked(2, true);
    EXPECT_TRUE(me->isPropAttacked(2));
    me->setGameMode(0.5f);
    EXPECT_FLOAT_EQ(me->getRecruitSpeedFactor(), 0.5f);
    EXPECT_FLOAT_EQ(me->getDispatchSpeedFactor(), 0.5f);
}

TEST_F(TowerTest, MainCitiesOfTheTwoFirstSidesCarryOneFlag) {
    installMap(kMap, FixtureMap::line({0, 1, 2, 3}));
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    setSide(kMap, 2, 1, 4, 6, 100, 100);
    setSide(kMap, 3, 1, 5, 30, 100, 100);
    ASSERT_NE(startBattle(kMap), nullptr);
    Tower* me = tower(0, 1);
    Tower* ai = tower(1, 2);
    ASSERT_NE(me->getFlagEffect(), nullptr);
    EXPECT_EQ(me->getFlagEffect()->getName(), "effect_baoshi_blue");
    ASSERT_NE(ai->getFlagEffect(), nullptr);
    EXPECT_EQ(ai->getFlagEffect()->getName(), "effect_baoshi_red");
    engine::Node* first = me->getFlagEffect();
    const size_t children = me->getChildrenCount();
    me->addMainTowerFlag(0, engine::Vec2(1, 1));
    EXPECT_EQ(me->getFlagEffect(), first) << "a second request adds nothing";
    EXPECT_EQ(me->getChildrenCount(), children);
    EXPECT_EQ(tower(2, 3)->getFlagEffect(), nullptr) << "neutral main city";
    EXPECT_EQ(tower(3, 4)->getFlagEffect(), nullptr) << "second computer side's main city";

    me->pause();
    EXPECT_TRUE(me->isPause());
    me->resume();
    EXPECT_FALSE(me->isPause());
}

TEST_F(TowerTest, TearDownAfterACaptureHandsItsPropEffectsBackAndHides) {
    ASSERT_NE(startLine(), nullptr);
    Tower* ai = tower(1, 2);
    // A freeze of the player's on the tower: the node stands in the battle's table and in the tower.
    engine::Node* freeze = engine::Node::create();
    battle()->getMapLayer()->addChild(freeze);
    battle()->getPropEffectNodes(1)[0][1][2] = freeze;
    ai->setPropAction(1, 0, freeze);
    ai->setPropAttacked(1, true);
    engine::RefPtr<engine::Node> watch(freeze);

    ai->setAttackedBySoldier(0);
    EXPECT_EQ(freeze->getParent(), nullptr) << "removed through the battle layer";
    EXPECT_TRUE(battle()->getPropEffectNodes(1)[0][1].empty());
    for (int id = 0; id < 4; ++id)
        EXPECT_FALSE(ai->isPropAttacked(id));
    EXPECT_TRUE(ai->isDeadRemove());
    EXPECT_FALSE(ai->isVisible());
    EXPECT_EQ(ai->getFlagEffect(), nullptr);
}

TEST_F(TowerTest, WithoutABattleLayerATowerCountsNothing) {
    ASSERT_NE(startLine(), nullptr);
    TowerConfigInfo info = battle()->getTowerConfigInfos()[0];
    MeTower* loose = MeTower::create(info, nullptr);
    ASSERT_NE(loose, nullptr);
    const int limit = battle()->getCurrTotalSoldierCountLimit(0);
    director().getRunningScene()->addChild(loose);
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(0), limit);
    EXPECT_EQ(loose->getCurrIdleSoldierCount(), 0);
    int killed = 0;
    EXPECT_TRUE(loose->isAttackedBySoldier(1, 0, 1, killed));
    run(3.0f);
    EXPECT_EQ(loose->getCurrIdleSoldierCount(), 0) << "no recruiting either";
    loose->removeFromParent();
    EXPECT_EQ(battle()->getCurrTotalSoldierCountLimit(0), limit);
}
