// A hero's walk along road paths: waypoints, timed segments, facings, draw orders, new orders, death on the way.
#include "Battle/Hero.h"
#include "Battle/RoadNode.h"
#include "Main/GameLayer/GameLayer.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class HeroMoveTest : public BattleTest {
protected:
    // Roads: 1 (200, 360) - 2 (500, 360) - 3 (500, 560), and 1 - 4 (200, 160). The player's knight stands at
    // its main city on node 1 and walks 100 units a second.
    void SetUp() override {
        BattleTest::SetUp();
        FixtureMap map;
        // Each road is named from both of its ends: "2|4" on node 1 is answered by a "1" on node 2
        // and on node 4.
        map.nodes = {{1, 200, 360, "2|4"}, {2, 500, 360, "1|3"}, {3, 500, 560, "2"}, {4, 200, 160, "1"}};
        map.towers = {{1, 0, 0, true}, {3, 1, 0, true}};
        installMap(kMap, map);
        setSide(kMap, 1, 1, 5, 30, 100, 100);
        // The map, the side and the player's hero are all recorded before startBattle, which
        // builds the heroes from them.
        setUser("heroID", 1);
        ASSERT_NE(startBattle(kMap), nullptr);
        knight = battle()->getHeroes().at(0);
        // The values are copied out, changed and written back whole, so the rest of the level row
        // stays. A speed of 100 lets the tests work out the segment times by hand.
        CurrHeroInfo info = knight->getCurrHeroInfo();
        info.moveSpeed = 100;
        knight->setCurrHeroInfo(info);
    }
    RoadNode* node(int id) const { return battle()->getRoadNodes().at(id); }
    Hero* knight = nullptr;
};

} // namespace

TEST_F(HeroMoveTest, SegmentsLastTheirLengthOverTheSpeedTimesOnePointTwo) {
    // 150 units at 100 a second take 1.5 s, and 1.5 times 1.2 is 1.8. A segment without length
    // takes no time.
    EXPECT_FLOAT_EQ(knight->segmentDuration(150), 1.8f);
    EXPECT_FLOAT_EQ(knight->segmentDuration(0), 0.0f);
}

TEST_F(HeroMoveTest, AWalkFollowsThePathFromTheHerosEndTurningAndReorderingAtEveryNode) {
    ASSERT_EQ(knight->getPosition(), nodePosition(1));
    // The walk alone: the battle's own rules would stop the hero at the enemy's tower to strike it.
    battle()->unscheduleUpdate();
    // The path from the destination end; the hero stands on its last node and the destination is on its first:
    // two segments, 1 -> 2 (300 units, 3.6 s) and 2 -> 3 (200 units, 2.4 s).
    knight->startMoveAction({node(3), node(2), node(1)}, nodePosition(3));
    EXPECT_EQ(knight->getEndPoint(), nodePosition(3));
    EXPECT_FALSE(knight->isArriveEndPoint());
    EXPECT_TRUE(knight->isMove());
    // The order alone leaves the status at Stand. The status, the facing and the draw order of the
    // first segment are set by an action, which needs this frame to run.
    step();
    EXPECT_EQ(knight->getStatus(), HeroStatus::Move);
    EXPECT_EQ(knight->getDirection(), HeroDirection::DownRight) << "level to the right";
    EXPECT_EQ(knight->getLocalZOrder(), 11 + 2) << "on node 1 facing the viewer: its order + 2";
    EXPECT_TRUE(knight->isMoveAction());
    // 3.6 s after the start (the first frame counted) the hero reaches node 2 and turns up the next road
    // within the same frame.
    int frames = 1;
    // The first road is level at y 360, so y changes only once the hero has turned up the second
    // one. The limit of 400 ends the loop if that never happens.
    while (knight->getPositionY() == 360.0f && frames < 400) {
        step();
        ++frames;
    }
    // 3.6 s are 216 frames at 60 a second, and the frame that starts the walk makes 217. One frame
    // either way is left for rounding.
    EXPECT_NEAR(frames, 217, 1);
    EXPECT_NEAR(knight->getPositionX(), 500.0f, 0.001f);
    EXPECT_EQ(knight->getDirection(), HeroDirection::UpLeft) << "straight up";
    EXPECT_EQ(knight->getLocalZOrder(), 12 - 2) << "leaving node 2 facing away: its order - 2";
    EXPECT_EQ(knight->getStatus(), HeroStatus::Move);
    run(2.4f);
    EXPECT_EQ(knight->getPosition(), nodePosition(3));
    // On arrival the order comes from the last node, while the facing of the segment just walked
    // still decides the sign of the 2.
    EXPECT_EQ(knight->getLocalZOrder(), 13 - 2);
    EXPECT_TRUE(knight->isArriveEndPoint());
    EXPECT_FALSE(knight->isMove());
    EXPECT_FALSE(knight->isMoveAction());
    EXPECT_EQ(knight->getStatus(), HeroStatus::Stand);
    EXPECT_EQ(knight->getEndPoint(), nodePosition(3)) << "the destination is kept";
}

TEST_F(HeroMoveTest, TheFacingOfASegmentFollowsItsDirection) {
    struct Case {
        Vec2 offset;
        HeroDirection facing;
    };
    // Up needs a y above 0 and right needs an x above 0; a zero falls to down or left. So straight
    // up is UpLeft, straight down is DownLeft, and a level road faces down.
    const Case cases[] = {{{0, 100}, HeroDirection::UpLeft},     {{0, -100}, HeroDirection::DownLeft},
                          {{100, 0}, HeroDirection::DownRight},  {{-100, 0}, HeroDirection::DownLeft},
                          {{100, 100}, HeroDirection::UpRight},  {{-100, 50}, HeroDirection::UpLeft},
                          {{100, -50}, HeroDirection::DownRight}};
    for (const Case& c : cases) {
        // Each case starts again from the same point, and its order replaces the walk the case
        // before left unfinished.
        knight->setPosition(640, 360);
        knight->startMoveAction({}, Vec2(640, 360) + c.offset); // an empty path: straight to the destination
        step();
        EXPECT_EQ(knight->getDirection(), c.facing) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(HeroMoveTest, AnEmptyPathFromTheOriginEndsAtOnce) {
    // The origin makes the difference: the same call from (640, 360) walks straight to its
    // destination. Here the order is over at the first step, and arrived means that the walk has
    // ended, not that the hero stands at (300, 300).
    knight->setPosition(0, 0);
    knight->startMoveAction({}, Vec2(300, 300));
    step();
    EXPECT_FALSE(knight->isMove());
    EXPECT_TRUE(knight->isArriveEndPoint());
    EXPECT_EQ(knight->getStatus(), HeroStatus::Stand);
    EXPECT_EQ(knight->getPosition(), Vec2(0, 0));
}

TEST_F(HeroMoveTest, ANewOrderStopsTheWalkAndStartsTheNewOne) {
    knight->startMoveAction({node(3), node(2), node(1)}, nodePosition(3));
    run(1.2f); // 100 units along 1 -> 2
    // With the factor of 1.2 the hero covers about 83 units a second, or 1.4 a frame, so a
    // tolerance of 2 allows for the starting frame.
    EXPECT_NEAR(knight->getPositionX(), 300, 2);
    knight->startMoveAction({}, Vec2(300, 200));
    EXPECT_EQ(knight->getStatus(), HeroStatus::Stand) << "the old walk stopped";
    step();
    EXPECT_EQ(knight->getStatus(), HeroStatus::Move) << "the new walk moves";
    EXPECT_EQ(knight->getDirection(), HeroDirection::DownLeft);
    // The way down from y 360 to 200 is 160 units, which take 1.92 s.
    run(2.0f);
    EXPECT_EQ(knight->getPosition(), Vec2(300, 200));
    EXPECT_TRUE(knight->isArriveEndPoint());

    knight->startMoveAction({}, Vec2(600, 200));
    // The 300 units would take 3.6 s, so the stop falls well inside the walk.
    run(0.5f);
    knight->stopMoveAction();
    EXPECT_EQ(knight->getStatus(), HeroStatus::Stand);
    EXPECT_FALSE(knight->isMove());
    EXPECT_FALSE(knight->isArriveEndPoint()) << "stopped on the way: the battle walks it on later";
    const Vec2 stopped = knight->getPosition();
    run(1.0f);
    EXPECT_EQ(knight->getPosition(), stopped);
}

TEST_F(HeroMoveTest, AHeroKilledOnTheWayStopsAndReachesItsRemoval) {
    knight->startMoveAction({node(3), node(2), node(1)}, nodePosition(3));
    run(1.0f);
    int taken = 0;
    // isDead does more than ask: it applies the damage, and a kill stops the walk at once. The
    // blood left is the smallest hit that kills.
    ASSERT_TRUE(knight->isDead(knight->getCurrBlood(), taken));
    const Vec2 where = knight->getPosition();
    EXPECT_FALSE(knight->isMoveAction());
    EXPECT_FALSE(knight->isMove());
    // Time passes between the blow and setDead so that a segment start left over from the walk
    // would get its chance to run and show.
    run(0.1f);
    knight->setDead();
    run(2.0f);
    EXPECT_EQ(knight->getPosition(), where) << "a dead hero walks no further";
    EXPECT_EQ(knight->getStatus(), HeroStatus::Dead) << "no segment start replaced the death";
    EXPECT_TRUE(knight->isDeadRemove());
    knight->startMoveAction({}, Vec2(10, 10));
    EXPECT_FALSE(knight->isMoveAction()) << "nor does an order move it";
}

TEST_F(HeroMoveTest, AHeroThatCannotMoveStaysAndCountsAsArrived) {
    CurrHeroInfo info = knight->getCurrHeroInfo();
    // The speed is the divisor of a segment's duration, so 0 allows no walking time. The order is
    // settled at once as arrived, which keeps the hero from counting as on its way for good.
    info.moveSpeed = 0;
    knight->setCurrHeroInfo(info);
    const Vec2 where = knight->getPosition();
    knight->startMoveAction({node(2), node(1)}, nodePosition(2));
    run(1.0f);
    EXPECT_EQ(knight->getPosition(), where);
    EXPECT_TRUE(knight->isArriveEndPoint());
    EXPECT_FALSE(knight->isMove());
    EXPECT_EQ(knight->getStatus(), HeroStatus::Stand);
}
