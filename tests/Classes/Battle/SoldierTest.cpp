// Soldiers on a small battle: hits, the count of soldiers on the way, the walk, the facings and the death.
#include "Battle/Soldier.h"
#include "Battle/AiSoldier.h"
#include "Battle/FourthSoldier.h"
#include "Battle/MeSoldier.h"
#include "Battle/ThirdSoldier.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

// Puts one tower of each side on a line map and sends soldiers through the battle's own dispatch.
// A test calls startLine before send, since send looks up a tower and changes counts of the
// running battle.
class SoldierTest : public BattleTest {
protected:
    // Player at 1, the first computer side at 2, neutral 3, second computer side 4; the computer soldiers have
    // 3 blood, attack 1 and walk 50 units a second; nobody acts by himself.
    GameLayer* startLine() {
        // Sides count from 0 and tower ids from 1, so side 0 holds tower 1 and side 3 holds tower
        // 4.
        installMap(kMap, FixtureMap::line({0, 1, 2, 3}));
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 100, 100, 1, 3, 50.0f);
        return startBattle(kMap);
    }
    // Sends one soldier from a tower the way a tower does: idle -1, on the way +1, spawn.
    Soldier* send(int side, int from, int to) {
        Tower* source = tower(side, from);
        // Both calls take a difference, not a new total. One soldier moves from idle to on the
        // way, so the total of the side stays the same.
        battle()->setCurrIdleSoldierCount(side, from, -1);
        battle()->setCurrMoveSoldierCount(side, from, 1);
        battle()->onDispatchSoldier(side, from, 0, to, 1);
        (void)source;
        // Takes the soldier under the highest key of the side, so it relies on a new soldier
        // getting a higher key than those already there.
        return battle()->getSoldiers().at(side).rbegin()->second;
    }
    int onTheWay(int side, int towerId) { return battle()->getCurrMoveSoldierCount(side, towerId); }
    static bool shows(Soldier* soldier, const std::string& frame) {
        return soldier->getSoldierSprite()->isFrameDisplayed(
            engine::FrameCatalog::getInstance().getSpriteFrameByName(frame));
    }
};

} // namespace

TEST_F(SoldierTest, HitsLowerTheBloodAndKillAtZero) {
    ASSERT_NE(startLine(), nullptr);
    struct Case {
        int damage;
        bool killed;
        int dealt, blood;
    };
    // The damage dealt is capped by the blood left: 5 against 3 blood deals 3, while 2 deals 2 and
    // leaves 1. A fresh soldier per case keeps earlier hits out of the sum.
    for (const Case& c : {Case{5, true, 3, 0}, Case{3, true, 3, 0}, Case{2, false, 2, 1}}) {
        Soldier* soldier = send(1, 2, 1);
        ASSERT_EQ(soldier->getCurrBlood(), 3);
        // No case expects -1, so a dealt value that isDead failed to write would show up.
        int dealt = -1;
        EXPECT_EQ(soldier->isDead(c.damage, dealt), c.killed) << c.damage;
        EXPECT_EQ(dealt, c.dealt) << c.damage;
        EXPECT_EQ(soldier->getCurrBlood(), c.blood) << c.damage;
        EXPECT_EQ(soldier->isActive(), !c.killed) << c.damage;
    }
    EXPECT_EQ(played("SoldierDead"), 3) << "every hit sounds";
}

TEST_F(SoldierTest, ASoldierLeavesTheWayExactlyOnceHoweverOftenItIsHit) {
    ASSERT_NE(startLine(), nullptr);
    Soldier* first = send(1, 2, 1);
    Soldier* second = send(1, 2, 1);
    ASSERT_EQ(onTheWay(1, 2), 2);
    int dealt = 0;
    // A survivor walks on and still counts as on the way.
    first->isDead(1, dealt);
    // Two hits of 1 leave 1 of the 3 blood, so the soldier is still alive and the count stays at
    // 2.
    first->isDead(1, dealt);
    EXPECT_EQ(onTheWay(1, 2), 2);
    EXPECT_EQ(battle()->getCurrTotalSoldierCount(1), tower(1, 2)->getCurrIdleSoldierCount() + 2);
    // Killed: one fewer; whatever follows (the delayed death, a late hit) lowers nothing more.
    first->isDead(5, dealt);
    EXPECT_EQ(onTheWay(1, 2), 1);
    // The same soldier now goes through a death, another hit and a switch to inactive. Each could
    // lower the count on its own, so the count must remember that this soldier has already left.
    first->setDead(true);
    first->isDead(5, dealt);
    first->setActive(false);
    EXPECT_EQ(onTheWay(1, 2), 1);
    // Spent at a tower: made inactive, then the death without frames.
    second->isDead(1, dealt);
    // This soldier has 2 blood left, so it is the switch to inactive, not a kill, that takes it
    // off the way. The death after it finds nothing more to lower.
    second->setActive(false);
    EXPECT_EQ(onTheWay(1, 2), 0);
    second->setDead(false);
    EXPECT_EQ(onTheWay(1, 2), 0);
    EXPECT_EQ(tower(1, 2)->getCurrMoveSoldierCount(), 0);
}

TEST_F(SoldierTest, WalkDurationIsDistanceOverSpeedTimesOnePointTwo) {
    struct Case {
        float distance, speed, seconds;
    };
    // The first case is 120 / 50 * 1.2 = 2.88. A distance of zero gives 0, and so does a speed of
    // zero or below, which keeps the division from yielding an infinite or negative duration.
    for (const Case& c : {Case{120, 50, 2.88f}, Case{150, 100, 1.8f}, Case{300, 60, 6.0f}, Case{0, 50, 0},
                          Case{100, 0, 0}, Case{100, -5, 0}})
        EXPECT_FLOAT_EQ(Soldier::walkDuration(c.distance, c.speed), c.seconds) << c.distance << " at " << c.speed;

    ASSERT_NE(startLine(), nullptr);
    // The walk alone: the battle's own rules would end it at the first box the soldier meets.
    battle()->unscheduleUpdate();
    Soldier* soldier = send(1, 2, 1); // 300 units at 50 a second: 7.2 s
    EXPECT_FLOAT_EQ(soldier->getMoveDuration(), 7.2f);
    EXPECT_EQ(soldier->getPosition(), nodePosition(2));
    EXPECT_EQ(soldier->getOpacity(), 0) << "born see-through at its tower";
    EXPECT_EQ(soldier->getLocalZOrder(), tower(1, 2)->getLocalZOrder() + 1);
    // Half of the 7.2 seconds brings the soldier to the midpoint within one unit. The second run
    // goes 0.1 s past the end, so the last frame of the walk is surely included.
    run(3.6f);
    EXPECT_NEAR(soldier->getPositionX(), (nodePosition(1).x + nodePosition(2).x) / 2, 1.0f);
    run(3.7f);
    EXPECT_EQ(soldier->getPosition(), nodePosition(1)) << "the walk ends on the target; the battle decides the rest";
}

TEST_F(SoldierTest, FacingAndMirroringFollowTheTarget) {
    ASSERT_NE(startLine(), nullptr);
    struct Case {
        Vec2 target;
        const char* frame;
        bool mirrored;
    };
    const Vec2 from(640, 360);
    // Height picks the picture and the horizontal direction picks the mirroring: a target above
    // 360 shows the back, one left of 640 is mirrored. Equal height counts as front.
    const Case cases[] = {
        {{900, 360}, "aisoldier_facemove_00.png", false}, // straight right, same height: front, not mirrored
        {{400, 500}, "aisoldier_backmove_00.png", true},  // up and left: back, mirrored
        {{900, 500}, "aisoldier_backmove_00.png", false},
        {{400, 200}, "aisoldier_facemove_00.png", true},
    };
    for (const Case& c : cases) {
        SoldierConfigInfo info{100, 1, {20, 20}};
        AiSoldier* soldier = AiSoldier::create(2, info, battle());
        ASSERT_NE(soldier, nullptr);
        soldier->setPosition(from);
        battle()->getMapLayer()->addChild(soldier);
        soldier->startMove(c.target);
        step();
        EXPECT_TRUE(shows(soldier, c.frame)) << c.target.x << "," << c.target.y;
        EXPECT_EQ(soldier->getSoldierSprite()->isFlippedX(), c.mirrored) << c.target.x << "," << c.target.y;
        soldier->removeFromParent();
    }
}

TEST_F(SoldierTest, SoldiersOfAKindStrideForwardAndBackEachOnItsOwnClock) {
    ASSERT_NE(startLine(), nullptr);
    battle()->unscheduleUpdate(); // the walk alone
    // Kind 100 walks on two pictures: 00, 01, 01, 00, a tenth of a second each, over and over.
    const auto stride = [](int frames) {
        // One cycle is 24 frames, four pictures of six frames each. Frame 15 gives 15 / 6 = 2 and
        // picture 01; frame 27 wraps to 3, gives 0 and shows picture 00.
        const int tenth = (frames % 24) / 6;
        return tenth == 0 || tenth == 3 ? "aisoldier_facemove_00.png" : "aisoldier_facemove_01.png";
    };
    Soldier* first = send(1, 2, 1);
    Soldier* second = nullptr;
    for (int frame = 1; frame <= 60; ++frame) {
        step();
        // Frame 9 is itself a checked frame, so the new soldier is compared at stride(0) before it
        // has taken a step.
        if (frame == 9) second = send(1, 2, 1); // the same walk, started 0.15 s later
        if (frame % 6 != 3) continue;           // mid-picture, away from the changes
        EXPECT_TRUE(shows(first, stride(frame))) << "frame " << frame;
        if (second) {
            // The second soldier's own count is nine frames behind. At frame 21 the first shows
            // stride(21), picture 00, while the second shows stride(12), picture 01, so a clock
            // shared by both would fail here.
            EXPECT_TRUE(shows(second, stride(frame - 9))) << "frame " << frame;
        }
    }
}

TEST_F(SoldierTest, DeathEndsHalfASecondLaterWithOrWithoutItsFrames) {
    ASSERT_NE(startLine(), nullptr);
    Soldier* animated = send(1, 2, 1);
    Soldier* plain = send(1, 2, 1);
    run(1.0f);
    const Vec2 where = animated->getPosition();
    // The flag chooses whether death frames play. Both ways must take the same time, so the two
    // soldiers die in the same frame and are compared together.
    animated->setDead(true);
    plain->setDead(false);
    step();
    EXPECT_EQ(animated->getPosition(), where) << "the walk stops where it is";
    EXPECT_TRUE(shows(animated, "aisoldier_facedead_00.png")) << "walking left, down the screen: front death frames";
    EXPECT_TRUE(animated->getSoldierSprite()->isFlippedX());
    EXPECT_FALSE(shows(plain, "aisoldier_facedead_00.png"));
    // With the step above this makes 29 frames since the death, one short of half a second. The
    // next step is the 30th and ends both.
    step(28);
    EXPECT_FALSE(animated->isDeadRemove());
    EXPECT_TRUE(animated->isVisible());
    step();
    for (Soldier* soldier : {animated, plain}) {
        EXPECT_TRUE(soldier->isDeadRemove());
        EXPECT_FALSE(soldier->isVisible());
    }
    EXPECT_TRUE(shows(animated, "aisoldier_facedead_03.png")) << "kind 100 dies in four frames and stays on the last";
}

TEST_F(SoldierTest, SoldiersOfEverySideWalkAndDie) {
    ASSERT_NE(startLine(), nullptr);
    struct Case {
        int side, from, to;
        const char* walk;
    };
    // Each side has its own picture prefix. The last soldier walks from 4 back to 3 because the
    // line ends at tower 4.
    for (const Case& c :
         {Case{0, 1, 2, "mesoldier_facemove_00.png"}, Case{1, 2, 3, "aisoldier_facemove_00.png"},
          Case{2, 3, 4, "thirdsoldier_facemove_00.png"}, Case{3, 4, 3, "fourthsoldier_facemove_00.png"}}) {
        Soldier* soldier = send(c.side, c.from, c.to);
        step();
        EXPECT_TRUE(shows(soldier, c.walk)) << c.side;
        const Vec2 start = soldier->getPosition();
        run(1.0f);
        // The bound is loose on purpose of the setup: the computer sides cover about 50 / 1.2 = 41
        // units in a second, and startLine sets no speed for the player.
        EXPECT_GT(soldier->getPosition().distance(start), 10.0f) << "side " << c.side << " walks";
        soldier->setDead(true);
        run(0.5f);
        EXPECT_TRUE(soldier->isDeadRemove()) << "side " << c.side << " dies";
    }
}

TEST_F(SoldierTest, AnUnknownKindWalksAndDiesOnItsFirstPictureAndStatisticsDoNotHeal) {
    ASSERT_NE(startLine(), nullptr);
    Soldier* soldier = send(1, 2, 1);
    CurrSoldierInfo stats = soldier->getCurrSoldierInfo();
    stats.soldierID = 999;
    stats.soldierBlood = 50;
    // The kind and the blood change together in one record. The kind takes effect with the next
    // walk, but the current blood keeps its 3 and does not rise to 50.
    soldier->setCurrSoldierInfo(stats);
    EXPECT_EQ(soldier->getCurrBlood(), 3) << "new statistics do not heal";
    soldier->startMove(nodePosition(3));
    step();
    EXPECT_TRUE(shows(soldier, "aisoldier_facemove_00.png")) << "no frames of kind 999: the first picture stays";
    soldier->setDead(true);
    // A kind without death frames still has to end after half a second, or the soldier would never
    // be marked for removal.
    run(0.5f);
    EXPECT_TRUE(soldier->isDeadRemove());
}

TEST_F(SoldierTest, TheHitBoxIsTheBodyCentredOnTheSoldier) {
    ASSERT_NE(startLine(), nullptr);
    Soldier* soldier = send(1, 2, 1);
    // Ends the walk begun by the dispatch, so that it cannot move the soldier away from the
    // position set next.
    soldier->stopAllActions();
    soldier->setPosition(500, 300);
    // The body is 20 by 20 around (500, 300), so the corner lies 10 lower on both axes: (490,
    // 290).
    EXPECT_EQ(soldier->getAttackRect(), engine::Rect(490, 290, 20, 20));
    EXPECT_EQ(soldier->getSoldierSprite()->getPosition(), Vec2(10, 2.5f)) << "bottom centre of the body";
}
