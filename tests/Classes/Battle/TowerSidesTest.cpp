// The four tower classes on small battles: the computer sides' target searches and help requests, the recruit
// and dispatch timers under frame steps, and the garrison a tower starts with.
#include "Battle/AiTower.h"
#include "Battle/FourthTower.h"
#include "Battle/MeTower.h"
#include "Battle/Soldier.h"
#include "Battle/ThirdTower.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/app/Director.h"
#include "engine/time/Scheduler.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

// Frames of the fixed step until a timer gathering them reaches `threshold`, in the float arithmetic of the
// towers.
int framesToReach(float threshold) {
    // Adds the step up in float instead of dividing, because rounding in the repeated sum can
    // shift the result by a frame, and the tests check the frame just before a timer fires and the
    // one on which it does. A threshold of 0 gives 0 frames.
    float timer = 0.0f;
    int frames = 0;
    while (!(timer >= threshold)) {
        timer += engine::Director::FIXED_DT;
        ++frames;
    }
    return frames;
}

// Gives the computer sides common values, sets garrisons to exact counts and counts soldiers per
// side. The tests either call dispatchSoldier directly or step the battle frame by frame up to a
// timer's threshold.
class TowerSidesTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The last value is the dispatch interval. At 100 seconds it stays far beyond the short
        // runs here, so a test that wants the computer's timer to fire sets a shorter one itself.
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 100, 100);
    }
    void setGarrison(Tower* t, int count) {
        // The battle call takes a difference, so the wanted count is turned into one: going from 5
        // to 3 passes -2.
        battle()->setCurrIdleSoldierCount(t->getUserID(), t->getID(), count - t->getCurrIdleSoldierCount());
    }
    int soldiersOf(int side) const {
        auto it = battle()->getSoldiers().find(side);
        // A side without an entry has sent nobody yet and counts as 0.
        return it == battle()->getSoldiers().end() ? 0 : int(it->second.size());
    }
};

// A computer tower (id 1, at the centre) linked to targets placed at chosen distances from it. A tower stands
// at its road node less (40, 40), and the searches measure to the tower.
struct Target {
    int side;
    int idle;
    float distance;
};
// The asker gets id 1, the targets get 2 upwards in list order and the player's city gets 9. The
// directions table has four rows, so at most four targets fit.
FixtureMap fan(int askerSide, const std::vector<Target>& targets) {
    FixtureMap map;
    map.width = 1600;
    const float cx = 700, cy = 360;
    std::string links;
    for (size_t i = 0; i < targets.size(); ++i) {
        const int id = int(i) + 2;
        // Joins the ids with a bar between them, so two targets give "2|3". The asker is linked to
        // each target, and each target back to 1.
        links += (i ? "|" : "") + std::to_string(id);
        // Right, left, up, down of the asker: exact distances, boxes apart.
        static const float directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // The added 40 cancels the offset between a node and its tower. A target 200 to the right
        // has its node at x = 940 and its tower at 900, exactly 200 from the asker's node at 700.
        map.nodes.push_back({id, cx + 40 + targets[i].distance * directions[i][0],
                             cy + 40 + targets[i].distance * directions[i][1], "1"});
        map.towers.push_back({id, targets[i].side});
    }
    // The asker is put in front only now, because its node needs the complete list of links, which
    // the loop has just built.
    map.nodes.insert(map.nodes.begin(), {1, cx, cy, links});
    map.towers.insert(map.towers.begin(), {1, askerSide, 0, true});
    // Every side present needs a main city for nothing here; the player gets one far away.
    map.nodes.push_back({9, 100, 100, ""});
    // The city has no links, so it cannot become a target and disturb the expected choice.
    map.towers.push_back({9, 0, 0, true});
    return map;
}

} // namespace

TEST_F(TowerSidesTest, ComputerTowersSendToTheFirstTargetTheirSearchOrderFinds) {
    struct Case {
        const char* what;
        int askerSide;
        int askerIdle;
        std::vector<Target> targets;
        int expected; // tower id, -1 none
    };
    // A target counts as weaker when its soldiers do not exceed the asker's. In the third case 2
    // soldiers at distance 300 beat 1 soldier at 400, so fewer soldiers alone do not win. In the
    // fourth neither 9 nor 6 is within the asker's 4, and the search for stronger targets takes
    // side 0 although side 3 has fewer.
    const Case cases[] = {
        {"side 0 is asked before side 3: 5 <= 5", 1, 5, {{0, 5, 200}, {3, 2, 200}}, 2},
        {"equal soldiers and distance: the later tower", 1, 4, {{0, 3, 100}, {0, 3, 100}}, 3},
        {"fewer soldiers but farther than the current best", 1, 4, {{0, 2, 300}, {0, 1, 400}}, 2},
        {"no weaker tower: the stronger search of side 0", 1, 4, {{0, 9, 100}, {3, 6, 120}}, 2},
        {"side 3: a stronger neutral before a stronger side 0", 3, 4, {{0, 9, 100}, {2, 9, 150}}, 3},
        {"side 3: a stronger side 1 before a weaker neutral", 3, 4, {{2, 1, 100}, {1, 9, 150}}, 3},
        {"side 3: a weaker neutral last", 3, 4, {{2, 1, 100}}, 2},
        {"side 1: only its own side linked and no request: nothing", 1, 4, {{1, 3, 100}}, -1},
    };
    for (const Case& c : cases) {
        installMap(kMap, fan(c.askerSide, c.targets));
        ASSERT_NE(startBattle(kMap), nullptr) << c.what;
        // Garrisons are set after the start, since starting the battle fills the towers with their
        // sides' own values. Target i stands at tower i + 2.
        for (size_t i = 0; i < c.targets.size(); ++i)
            setGarrison(tower(c.targets[i].side, int(i) + 2), c.targets[i].idle);
        Tower* asker = tower(c.askerSide, 1);
        setGarrison(asker, c.askerIdle);
        const int before = soldiersOf(c.askerSide);
        // dispatchSoldier is called through the concrete class. The table holds askers of sides 1
        // and 3 only, so a case for another side needs its own branch here.
        if (c.askerSide == 1)
            static_cast<AiTower*>(asker)->dispatchSoldier(0);
        else
            static_cast<FourthTower*>(asker)->dispatchSoldier(0);
        // With no target nothing may be spent: neither a new soldier nor a smaller garrison. The
        // checks on the attacked tower are skipped for such a case.
        if (c.expected < 0) {
            EXPECT_EQ(soldiersOf(c.askerSide), before) << c.what;
            EXPECT_EQ(asker->getCurrIdleSoldierCount(), c.askerIdle) << c.what;
            continue;
        }
        EXPECT_EQ(asker->getCurrAttackTower(), c.expected) << c.what;
        // Subtracting 2 turns the tower id back into an index of the target list.
        EXPECT_EQ(asker->getCurrAttackUser(), c.targets[size_t(c.expected - 2)].side) << c.what;
        EXPECT_EQ(soldiersOf(c.askerSide), before + 1) << c.what;
        EXPECT_EQ(asker->getCurrIdleSoldierCount(), c.askerIdle - 1) << c.what;
        EXPECT_EQ(asker->getCurrMoveSoldierCount(), 1) << c.what;
    }
}

TEST_F(TowerSidesTest, QueuedHelpRequestsAreAnsweredOneSoldierEachOldestFirst) {
    installMap(kMap, FixtureMap::line({0, 1, 1, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    auto* middle = static_cast<AiTower*>(tower(1, 3)); // linked to side-1 towers only
    setGarrison(middle, 5);
    // Towers 2 and 4 belong to the same side, so the middle tower has no target of its own and any
    // soldier it sends must come from a request.
    middle->saveRequestTower(2);
    middle->saveRequestTower(4);
    middle->dispatchSoldier(0);
    EXPECT_EQ(middle->getCurrAttackTower(), 2) << "the oldest request first";
    EXPECT_EQ(middle->getCurrAttackUser(), 1);
    EXPECT_EQ(middle->getCurrDispatchInfo().dispatchType, 0) << "answered";
    middle->dispatchSoldier(0);
    EXPECT_EQ(middle->getCurrAttackTower(), 4);
    EXPECT_TRUE(middle->getRequestQueue().empty());
    // The third call meets an empty queue, so the garrison stays at 5 - 2 = 3.
    middle->dispatchSoldier(0);
    EXPECT_EQ(middle->getCurrIdleSoldierCount(), 3) << "two requests, two soldiers, then nothing";
    EXPECT_EQ(soldiersOf(1), 2);
}

TEST_F(TowerSidesTest, AThreatenedFrontTowerAsksItsSaferLinksOncePerDispatchInterval) {
    // Replaces the 100 seconds from SetUp before the battle starts, so that the check falls due
    // within the frames stepped here.
    setSide(kMap, 1, 1, 5, 30, 100, 1.0f); // one check per second
    installMap(kMap, FixtureMap::line({0, 1, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    Tower* player = tower(0, 1);
    Tower* front = tower(1, 2);
    Tower* back = tower(1, 3);
    setGarrison(front, 0); // nothing to send: the dispatch phases keep quiet, and the back tower
    setGarrison(back, 0);  // keeps the request instead of answering it at once
    setGarrison(player, 3);
    // Recruiting would change the player's 3 soldiers during the run, and the comparison with the
    // front tower rests on that number.
    player->setRecruitSoldierEnabled(false);
    // Stops one frame short of the interval to show that the request does not come early; the
    // single step after it completes the interval.
    step(framesToReach(1.0f) - 1);
    EXPECT_TRUE(back->getRequestQueue().empty());
    step();
    ASSERT_EQ(back->getRequestQueue().size(), 1u) << "outnumbered by the player's tower: help is asked";
    EXPECT_EQ(back->getRequestQueue().front().toTowerId, 2);
    EXPECT_FLOAT_EQ(front->getRequestTimer(), 0.0f);
    setGarrison(player, 0);
    // A second full interval passes with 0 soldiers against 0. Equal counts do not make the tower
    // outnumbered, so the queue keeps its one old request.
    step(framesToReach(1.0f) + 1);
    EXPECT_EQ(back->getRequestQueue().size(), 1u) << "not outnumbered: no new request";
}

TEST_F(TowerSidesTest, RecruitTimerCountsBelowTheLimitOnlyAndFollowsHornAndFreeze) {
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    Tower* me = tower(0, 1);
    const float interval = me->getRecruitInterval();
    // The limit belongs to the whole side. The player has a single tower here, so its garrison
    // alone can reach it.
    const int limit = battle()->getCurrTotalSoldierCountLimit(0);
    // At the limit the timer stays at 0.
    setGarrison(me, limit);
    step(framesToReach(interval) + 5);
    EXPECT_FLOAT_EQ(me->getRecruitTimer(), 0.0f);
    EXPECT_EQ(me->getCurrIdleSoldierCount(), limit);
    // One below: a full interval, then one soldier, at most one per frame.
    setGarrison(me, limit - 2);
    // Two below the limit leaves room after the first recruit, so the timer's return to 0 comes
    // from the recruit itself and not from standing at the limit.
    step(framesToReach(interval) - 1);
    EXPECT_EQ(me->getCurrIdleSoldierCount(), limit - 2);
    step();
    EXPECT_EQ(me->getCurrIdleSoldierCount(), limit - 1);
    EXPECT_FLOAT_EQ(me->getRecruitTimer(), 0.0f);
    // The horn halves the interval.
    me->setGameMode(0.5f);
    setGarrison(me, 0);
    // The timer stands at 0 after the last recruit, so half the interval is counted from the
    // beginning and brings exactly one soldier.
    step(framesToReach(interval * 0.5f));
    EXPECT_EQ(me->getCurrIdleSoldierCount(), 1);
    me->setGameMode(1.0f);
    // A freeze holds the timer where it stands; it goes on from there afterwards.
    step(10);
    // Ten frames give the timer a value above 0, so that a freeze which reset it could be told
    // from one which holds it.
    const float held = me->getRecruitTimer();
    me->setRecruitSoldierEnabled(false);
    step(framesToReach(interval) * 2);
    EXPECT_FLOAT_EQ(me->getRecruitTimer(), held);
    EXPECT_EQ(me->getCurrIdleSoldierCount(), 1);
    me->setRecruitSoldierEnabled(true);
    // Only the rest of the interval is still due. A timer restarted from 0 would not recruit
    // within these frames.
    step(framesToReach(interval - held));
    EXPECT_EQ(me->getCurrIdleSoldierCount(), 2);
}

TEST_F(TowerSidesTest, ThePlayersStreamWaitsForASoldierAndSendsOnePerInterval) {
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    Tower* me = tower(0, 1);
    const float interval = me->getDispatchInterval();
    DispatchInfo order{2, 1, 2};
    me->setCurrDispatchInfo(order);
    me->setDispatchSoldier(true);
    setGarrison(me, 0);
    // With recruiting off, the garrison changes only through setGarrison and through soldiers
    // sent, which keeps the counts below exact.
    me->setRecruitSoldierEnabled(false);
    step(20);
    EXPECT_FLOAT_EQ(me->getDispatchTimer(), 0.0f) << "nobody to send: the timer stays at 0";
    // Two soldiers are given so that one remains after the first is sent. The later standstills
    // then come from the freeze and the switch, not from an empty tower.
    setGarrison(me, 2);
    step(framesToReach(interval) - 1);
    EXPECT_EQ(soldiersOf(0), 0);
    step();
    ASSERT_EQ(soldiersOf(0), 1) << "one full interval after a soldier is in it";
    EXPECT_EQ(me->getCurrIdleSoldierCount(), 1);
    EXPECT_EQ(me->getCurrMoveSoldierCount(), 1);
    Soldier* soldier = battle()->getSoldiers().at(0).begin()->second;
    // The records are indexed from 0, so index 1 is tower 2, the one the order names.
    EXPECT_EQ(soldier->getMovePoint(), battle()->getTowerConfigInfos()[1].position) << "towards the order's target";
    me->setDispatchSoldierEnabled(false);
    step(framesToReach(interval) * 2);
    EXPECT_EQ(soldiersOf(0), 1) << "a freeze stops the stream";
    // The freeze is lifted before the switch goes off, so the last check depends on the switch
    // alone.
    me->setDispatchSoldierEnabled(true);
    me->setDispatchSoldier(false);
    step(framesToReach(interval) * 2);
    EXPECT_EQ(soldiersOf(0), 1) << "the switch off stops it";
}

TEST_F(TowerSidesTest, StartingGarrisonsAtSetUpAndForTowersPlacedLater) {
    // The neutral side gets different initial and total values, 3 and 7, so the 7 expected below
    // can only be its total.
    setSide(kMap, 2, 1, 3, 7, 100, 100);
    installMap(kMap, FixtureMap::line({0, 1, 2, 3}));
    ASSERT_NE(startBattle(kMap), nullptr);
    const CurrTowerInfo playerStats = tower(0, 1)->getCurrTowerInfo();
    EXPECT_EQ(tower(0, 1)->getCurrIdleSoldierCount(), playerStats.soldierInitial);
    EXPECT_EQ(tower(1, 2)->getCurrIdleSoldierCount(), 5);
    EXPECT_EQ(tower(2, 3)->getCurrIdleSoldierCount(), 7) << "a neutral tower holds its total";
    EXPECT_EQ(tower(3, 4)->getCurrIdleSoldierCount(), 5);
    // Towers placed once the battle runs (as a capture places them) start small; a neutral one stays full.
    struct Case {
        int side, id, expected;
    };
    // Each side places a tower on a site that began with another side, as in a capture: side 0 on
    // tower 2, side 1 on tower 3, side 3 on tower 1 and neutral on tower 4.
    for (const Case& c : {Case{0, 2, 1}, Case{1, 3, 1}, Case{3, 1, 1}, Case{2, 4, 7}}) {
        // The record starts as a copy of the side's own and takes the id, position and rectangle
        // origin from the site. The rectangle's size stays that of the side.
        TowerConfigInfo record = battle()->getTowerConfigInfo(c.side);
        const TowerConfigInfo& place = battle()->getTowerConfigInfos()[size_t(c.id - 1)];
        record.id = place.id;
        record.position = place.position;
        record.rect.origin = place.rect.origin;
        battle()->addTower(record);
        EXPECT_EQ(tower(c.side, c.id)->getCurrIdleSoldierCount(), c.expected) << c.side;
    }
    EXPECT_FALSE(director().getScheduler().isUpdateScheduled(tower(2, 4))) << "neutral towers run no update";
    EXPECT_TRUE(director().getScheduler().isUpdateScheduled(tower(0, 2)));
}

TEST_F(TowerSidesTest, ATowerThePlayerTakesStartsWithTheTalentTenGarrison) {
    // The talent is learned before the battle starts. Its value 4 becomes the garrison of the
    // tower placed below, where the same placement without the talent gives 1.
    learnTalent(10, 4);
    installMap(kMap, FixtureMap::line({0, 1}));
    ASSERT_NE(startBattle(kMap), nullptr);
    TowerConfigInfo record = battle()->getTowerConfigInfo(0);
    const TowerConfigInfo& place = battle()->getTowerConfigInfos()[1];
    record.id = place.id;
    record.position = place.position;
    record.rect.origin = place.rect.origin;
    battle()->addTower(record);
    EXPECT_EQ(tower(0, 2)->getCurrIdleSoldierCount(), 4);
}
