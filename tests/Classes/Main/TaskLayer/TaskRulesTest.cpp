// The task rules on the shipped task tables: the counter rule of every writer, running totals, the hero-ownership
// rows, claiming and crediting, the achievement level-ups with their talent unlocks, and the claim chain.
#include "Main/TaskLayer/TaskRules.h"

#include "Classes/Main/ProgressTestSupport.h"
#include "engine/base/Log.h"

#include <climits>
#include <functional>

using progress_test::ProgressDataTest;
using Calls = std::vector<std::string>;

namespace {

constexpr int kPropCoolDownTalent = 11; // unlocked at level 3

// Host calls are recorded as the method's name, a space and the arguments joined by commas. These
// two build that text for the two kinds of event, so the expected lists hold only the part that
// varies.
std::string taskEvent(const std::string& value) { return "uploadUMengEvent TaskEvent," + value; }
std::string talentEvent(const std::string& value) { return "uploadUMengEvent TalentEvent," + value; }

// Tests here set rows and user values through the manager, call one rule, then compare the rows,
// the user, the recorded host calls and, in places, the database. The recorder is emptied before
// the call under test, so that what the set-up recorded does not count.
class TaskRulesTest : public ProgressDataTest {
protected:
    // The (currCount, finishStatus) of every row of a type, in position order.
    std::vector<std::pair<int, int>> rows(int type) const {
        std::vector<std::pair<int, int>> out;
        for (const auto& [position, t] : manager->getTaskTypeInfo(type))
            out.emplace_back(t.currCount, t.finishStatus);
        return out;
    }
    // Writes the three fields directly and runs no rule: no level-up follows and no row or talent
    // changes. Level and points may therefore disagree, as in level 3 with 100 points, although
    // level 3 starts at 120.
    void setUser(int level, int points, int coins) {
        manager->setUserInfo(0, "achieveLevel", level);
        manager->setUserInfo(0, "achievePoint", points);
        manager->setUserInfo(0, "currCoins", coins);
    }
    // A claimable type-2 row of map `mapID` paying `points` and `coins` by `rewardType`.
    void makeClaimable(int mapID, int rewardType, int points, int coins) {
        manager->setTaskBaseInfo(TaskType::MapLevel, mapID, "rewardType", rewardType);
        manager->setTaskBaseInfo(TaskType::MapLevel, mapID, "rewardPoint", points);
        manager->setTaskBaseInfo(TaskType::MapLevel, mapID, "rewardCoins", coins);
        // Three stars are the target of these rows. The status is written directly, so no Finish
        // event is recorded and the Receive event is the first one a claim leaves.
        setTask(TaskType::MapLevel, mapID, 3, FinishStatus::Finished);
    }
};

} // namespace

// Runs a table of writers against one shared rule: an unfinished row takes the new count and
// becomes Finished once the count reaches its target, with one event for each row that finishes.
// Finished and received rows keep both their count and their status.
TEST_F(TaskRulesTest, EveryWriterChangesOnlyUnfinishedRowsAndFinishesThemAtTheTarget) {
    using Rows = std::vector<std::pair<int, int>>;
    // `before` may be empty when a case needs no set-up. `expected` and `events` are not read for
    // the map case, which has its own checks in the loop.
    struct Case {
        const char* label;
        int type;
        std::function<void()> before;
        std::function<void()> write;
        Rows expected;
        Calls events;
    };
    // The order of the cases matters, because nothing is reset between them. The module rows left
    // by the third case, {1, 2} and {1, 1}, appear again in the expected rows of the fifth.
    const Case cases[] = {
        {"tower level 10 over a finished first row",
         TaskType::TowerLevel,
         [this] { setTask(TaskType::TowerLevel, 0, 5, FinishStatus::Finished); },
         [] { TaskRules::calculateTowerLevelTask(10); },
         {{5, 1}, {10, 1}, {10, 0}, {10, 0}, {10, 0}, {10, 0}},
         {taskEvent("Task_01_01_Finish")}},
        {"two stars on map 3 touch only its row",
         TaskType::MapLevel,
         nullptr,
         [] { TaskRules::calculateLevelTask(3, 2); },
         {},
         {}},
        {"a received module row keeps its state",
         TaskType::MapModule,
         [this] { setTask(TaskType::MapModule, 1, 1, FinishStatus::Received); },
         [] {
             // Module 1 is already received, so this call must change nothing and report nothing.
             // The call for module 2 then finishes its row and gives the single event.
             TaskRules::calculateModuleTask(1);
             TaskRules::calculateModuleTask(2);
         },
         {{0, 0}, {1, 2}, {1, 1}},
         {taskEvent("Task_08_02_Finish")}},
        {"a prop use adds one to each unfinished row",
         TaskType::Prop,
         [this] {
             // Both rows start at 4 and rise to 5. That is row 0's target, so it finishes, while
             // row 1 has a higher target and stays open. The other two rows go from 0 to 1.
             setTask(TaskType::Prop, 0, 4, FinishStatus::Unfinished);
             setTask(TaskType::Prop, 1, 4, FinishStatus::Unfinished);
         },
         [] { TaskRules::calculatePropTask(); },
         {{5, 1}, {5, 0}, {1, 0}, {1, 0}},
         {taskEvent("Task_05_00_Finish")}},
        {"a target of 0 is reached by the first write",
         TaskType::MapModule,
         [this] { manager->setTaskBaseInfo(TaskType::MapModule, 0, "targetCount", 0); },
         [] { TaskRules::calculateModuleTask(0); },
         {{1, 1}, {1, 2}, {1, 1}},
         {taskEvent("Task_08_00_Finish")}},
        {"the hero level and hero wins rows",
         TaskType::Hero,
         nullptr,
         [] {
             // Hero level and hero wins share one type but have separate rows. The level call
             // finishes row 3; the two wins add up to 2 in row 4, which is still short of its
             // target.
             TaskRules::calculateHeroLevelTask();
             TaskRules::calculateHeroWinTask();
             TaskRules::calculateHeroWinTask();
         },
         {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {2, 0}, {0, 0}, {0, 0}},
         {taskEvent("Task_03_03_Finish")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Calling an empty std::function throws, so cases without set-up are skipped here.
        if (c.before) c.before();
        hostCalls();
        c.write();
        // The 45 map rows are checked one by one instead of as a list. Each row follows its own
        // map, so the neighbours 2 and 4 and the two ends, 0 and 44, must stay at 0.
        if (c.type == TaskType::MapLevel) {
            EXPECT_EQ(task(2, 3).currCount, 2);
            EXPECT_EQ(task(2, 3).finishStatus, 0);
            for (int m : {0, 2, 4, 44})
                EXPECT_EQ(task(2, m).currCount, 0) << "map " << m;
            TaskRules::calculateLevelTask(3, 3);
            EXPECT_EQ(task(2, 3).finishStatus, 1);
            // The replay with one star comes after the row has finished. It must not lower the
            // count from 3, and the single event checked below shows that it does not report a
            // second finish either.
            TaskRules::calculateLevelTask(3, 1);
            EXPECT_EQ(task(2, 3).currCount, 3) << "a finished row keeps the count it finished with";
            EXPECT_EQ(hostCalls(), Calls{taskEvent("Task_02_03_Finish")});
            continue;
        }
        EXPECT_EQ(rows(c.type), c.expected);
        EXPECT_EQ(hostCalls(), c.events);
    }
    // Reads the tower row from the database, to show that the writer stored the new count and
    // status as well as changing them in memory.
    EXPECT_EQ(storedInt("SELECT currCount FROM TaskList1 WHERE taskID = 1"), 10);
    EXPECT_EQ(storedInt("SELECT finishStatus FROM TaskList1 WHERE taskID = 1"), 1);
}

// There is no separate counter for these totals. A total is read from the first unfinished row,
// raised, and written back to the unfinished rows, so it passes on to the next row when one
// finishes.
TEST_F(TaskRulesTest, RunningTotalsLiveInTheUnfinishedRowsAndStopAtTheIntMaximum) {
    // Three unfinished kill rows at 80 (the first one finished before, at 200) and 30 kills in a battle.
    setTask(TaskType::KillSoldier, 0, 200, FinishStatus::Received);
    for (int id : {1, 2, 3})
        setTask(TaskType::KillSoldier, id, 80, FinishStatus::Unfinished);
    // With a target of 100, row 1 is finished by 80 + 30 = 110, while rows 2 and 3 take the same
    // 110 and stay open. Row 0 was received at 200 and must not be taken for the total.
    manager->setTaskBaseInfo(TaskType::KillSoldier, 1, "targetCount", 100);
    hostCalls();
    EXPECT_EQ(TaskRules::getTotalKillSoldiers(), 80);
    TaskRules::addTotalKillSoldiers(30);
    EXPECT_EQ(rows(TaskType::KillSoldier), (std::vector<std::pair<int, int>>{{200, 2}, {110, 1}, {110, 0}, {110, 0}}));
    EXPECT_EQ(hostCalls(), Calls{taskEvent("Task_07_01_Finish")});
    EXPECT_EQ(TaskRules::getTotalKillSoldiers(), 110) << "the first unfinished row carries the total";

    // Hero kills live in rows 5 and 6 only.
    TaskRules::addHeroKillSoldiers(120);
    EXPECT_EQ(rows(TaskType::Hero),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {120, 1}, {120, 0}}));
    // Row 5 finished at 120, so this value is now read from row 6.
    EXPECT_EQ(TaskRules::getHeroKillSoldiers(), 120);

    // The sum stops at the int maximum instead of wrapping round.
    TaskRules::setDestroyTowerTotalCount(INT_MAX - 5);
    TaskRules::addDestroyTowers(10);
    EXPECT_EQ(TaskRules::getDestroyTowerTotalCount(), 0) << "every row finished: the total reads 0";
    EXPECT_EQ(task(TaskType::DestroyTower, 3).currCount, INT_MAX - 5);
    for (int id = 0; id < 4; ++id)
        setTask(TaskType::DestroyTower, id, INT_MAX - 5, FinishStatus::Unfinished);
    // Raising the targets to INT_MAX keeps the rows open at INT_MAX - 5, so the next add really
    // computes a sum. Adding 10 would pass the int range, which is undefined for a signed type;
    // the count stops at INT_MAX and, being equal to the target, finishes the row.
    for (int id = 0; id < 4; ++id)
        manager->setTaskBaseInfo(TaskType::DestroyTower, id, "targetCount", INT_MAX);
    TaskRules::addDestroyTowers(10);
    EXPECT_EQ(task(TaskType::DestroyTower, 0).currCount, INT_MAX);
    EXPECT_EQ(task(TaskType::DestroyTower, 0).finishStatus, 1);

    // A type whose rows are all finished or received reads 0 and writes nothing.
    for (int id = 0; id < 4; ++id)
        setTask(TaskType::DestroyTower, id, 7, FinishStatus::Received);
    hostCalls();
    TaskRules::addDestroyTowers(3);
    EXPECT_EQ(rows(TaskType::DestroyTower), (std::vector<std::pair<int, int>>(4, {7, 2})));
    EXPECT_EQ(hostCalls(), Calls{});
}

// Unlike the other writers, this one sets the count to 1 in a finished or received row too. The
// status moves from Unfinished to Finished and is otherwise left alone, so a received row cannot
// become claimable again.
TEST_F(TaskRulesTest, AHeroOwnershipRowNeverMovesBack) {
    struct Case {
        int statusBefore;
        int statusAfter;
        Calls events;
    };
    const Case cases[] = {
        {FinishStatus::Unfinished, FinishStatus::Finished, {taskEvent("Task_03_01_Finish")}},
        {FinishStatus::Finished, FinishStatus::Finished, {}},
        {FinishStatus::Received, FinishStatus::Received, {}}, // a second hand-out is never paid twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusBefore);
        // The count starts at 0 in all three cases, so reading 1 afterwards proves that the count
        // was written even where the status stays.
        setTask(TaskType::Hero, HeroTask::OwnHero2, 0, c.statusBefore);
        hostCalls();
        TaskRules::calculateHeroOwnedTask(2);
        EXPECT_EQ(task(TaskType::Hero, HeroTask::OwnHero2).currCount, 1);
        EXPECT_EQ(task(TaskType::Hero, HeroTask::OwnHero2).finishStatus, c.statusAfter);
        EXPECT_EQ(hostCalls(), c.events);
    }
    // Heroes 1 to 3 own rows 0 to 2. Hero 4 counted on in the same way would land on row 3, the
    // hero level row, which is why that row is the one checked.
    for (int heroID : {0, 4, -1})
        TaskRules::calculateHeroOwnedTask(heroID);
    EXPECT_EQ(rows(TaskType::Hero)[3], std::make_pair(0, 0)) << "only heroes 1 to 3 have a row";
    EXPECT_EQ(hostCalls(), Calls{});
}

// 100 + 250 = 350 points pass 210 and 320 but not 450, so the level goes from 3 to 5 in one claim.
TEST_F(TaskRulesTest, AClaimRaisesSeveralLevelsAtOnceAndUnlocksTheirTalents) {
    // Level 3 with 100 points; the thresholds of levels 3, 4 and 5 are 210, 320 and 450.
    setUser(3, 100, 500);
    // The 999 coins are there to be ignored: the reward type is Exp, so the user's 500 coins must
    // stay as they are.
    makeClaimable(0, TaskRewardType::Exp, 250, 999);
    hostCalls();

    TaskClaimResult claim = TaskRules::claimTask(TaskType::MapLevel, 0);
    ASSERT_TRUE(claim.claimed);
    EXPECT_EQ(claim.task.finishStatus, FinishStatus::Received);
    EXPECT_EQ(claim.coins, 0) << "a points task pays no coins";
    EXPECT_EQ(claim.achieve.levelsGained, 2);
    // Tells the caller that level rows have become claimable, so the claim chain can start. Those
    // rows are only Finished here, and receiving them is left to the chain.
    EXPECT_TRUE(claim.achieve.chainFlag);
    EXPECT_EQ(user().achievePoint, 350);
    EXPECT_EQ(user().achieveLevel, 5);
    EXPECT_EQ(user().currCoins, 500);
    EXPECT_EQ(storedInt("SELECT achieveLevel FROM UserInfo"), 5);
    EXPECT_EQ(storedInt("SELECT finishStatus FROM TaskList2 WHERE taskID = 0"), 2);

    // Achievement-level rows: targets 2 to 5 reached (claimable), the others count min(5, target).
    std::vector<std::pair<int, int>> expected = {{2, 1}, {3, 1}, {4, 1}, {5, 1}};
    for (int target = 6; target <= 15; ++target)
        expected.emplace_back(5, 0);
    EXPECT_EQ(rows(TaskType::AchieveLevel), expected);
    // Talents with unlock levels 2 to 5 are unlocked, also those whose level was passed before.
    Calls events = {taskEvent("Task_02_00_Receive"), "uploadAchieveLevel 5"};
    for (int id = 0; id < 4; ++id)
        events.push_back(taskEvent("Task_00_0" + std::to_string(id) + "_Finish"));
    for (int talent : {1, 2, 3, 7, 8, 11, 12, 13})
        events.push_back(talentEvent(engine::formatString("TalentId_%02d_Unlock", talent)));
    EXPECT_EQ(hostCalls(), events);
    // Compares all 16 talents with their own unlock condition, so a talent unlocked too early is
    // caught as well as one left out.
    for (int talent = 1; talent <= 16; ++talent) {
        int condition = manager->getTalentBaseInfo(talent).unlockCondition;
        EXPECT_EQ(manager->getTalentBaseInfo(talent).unlockState, condition <= 5 ? 1 : 0) << "talent " << talent;
    }

    // The same row cannot be claimed twice; nor can a running one.
    EXPECT_FALSE(TaskRules::claimTask(TaskType::MapLevel, 0).claimed);
    EXPECT_FALSE(TaskRules::claimTask(TaskType::MapLevel, 1).claimed);
    EXPECT_FALSE(TaskRules::claimTask(TaskType::MapLevel, 99).claimed);
    EXPECT_EQ(user().achievePoint, 350);
    EXPECT_EQ(hostCalls(), Calls{});
}

// 2990 + 20 = 3010 reaches level 15, the last one, and the points that led there are kept. From
// then on further points are dropped, while the task itself is still received and its coins are
// paid.
TEST_F(TaskRulesTest, AtTheTopLevelPointsAreDroppedButCoinsArePaidAndReported) {
    // Level 14 with 2990 points: a 20-point claim passes level 14's threshold of 3000.
    setUser(14, 2990, 100);
    makeClaimable(0, TaskRewardType::Exp, 20, 0);
    EXPECT_EQ(TaskRules::claimTask(TaskType::MapLevel, 0).achieve.level, 15);
    EXPECT_EQ(user().achieveLevel, 15);
    EXPECT_EQ(user().achievePoint, 3010);

    makeClaimable(1, TaskRewardType::Exp, 40, 0);
    hostCalls();
    TaskClaimResult points = TaskRules::claimTask(TaskType::MapLevel, 1);
    EXPECT_TRUE(points.claimed) << "the task is still received";
    EXPECT_FALSE(points.achieve.pointsAdded);
    EXPECT_FALSE(points.achieve.chainFlag);
    EXPECT_EQ(user().achievePoint, 3010);
    // The Receive event stands alone: no level is reported because none was gained, and no reward
    // is reported because no coins were paid.
    EXPECT_EQ(hostCalls(), Calls{taskEvent("Task_02_01_Receive")});

    // With both kinds in one reward the two parts go separate ways. The 250 coins raise 100 to 350
    // and are reported, while the 40 points leave 3010 unchanged.
    makeClaimable(2, TaskRewardType::CoinExp, 40, 250);
    TaskClaimResult both = TaskRules::claimTask(TaskType::MapLevel, 2);
    EXPECT_EQ(both.coins, 250);
    EXPECT_EQ(user().currCoins, 350);
    EXPECT_EQ(user().achievePoint, 3010);
    EXPECT_EQ(hostCalls(), (Calls{taskEvent("Task_02_02_Receive"), "uploadRewardInfo 250.0,2"}));
}

// Both sums would leave the int range: INT_MAX - 100 + 1000 for the coins and 10 + INT_MAX for the
// points. A wrapped sum would turn negative and cost the user both coins and levels.
TEST_F(TaskRulesTest, CoinsAndPointsStopAtTheIntMaximum) {
    setUser(1, 10, INT_MAX - 100);
    makeClaimable(0, TaskRewardType::CoinExp, INT_MAX, 1000);
    TaskRules::claimTask(TaskType::MapLevel, 0);
    EXPECT_EQ(user().currCoins, INT_MAX);
    EXPECT_EQ(user().achievePoint, INT_MAX);
    EXPECT_EQ(user().achieveLevel, 15) << "every threshold is passed";
    EXPECT_EQ(storedInt("SELECT currCoins FROM UserInfo"), INT_MAX);
}

// 10 + 200 = 210 points would be enough for level 4, but this way of rising stops after one level
// and keeps the full 210. It also receives the completed level rows itself, which is why no chain
// is asked for.
TEST_F(TaskRulesTest, OneLevelRisesReceiveTheRowsTheyCompleteWithoutTheirCoins) {
    // Level 2 (120 points needed for level 3, 210 for level 4): a login-gift reward of 200 points passes both.
    setUser(2, 10, 500);
    // Starting from state 2 shows that the rise sets the state to 1 whatever it was before, and
    // reports that talent along with the others.
    manager->setTalentBaseInfo(kPropCoolDownTalent, "unlockState", 2);
    hostCalls();
    AchieveChange change = TaskRules::addAchievePoint(200, AchieveRise::OneLevel);
    EXPECT_EQ(change.levelsGained, 1);
    EXPECT_EQ(change.level, 3);
    EXPECT_FALSE(change.chainFlag) << "no claim chain follows";
    EXPECT_EQ(user().achieveLevel, 3);
    EXPECT_EQ(user().achievePoint, 210);
    EXPECT_EQ(user().currCoins, 500) << "the received rows pay nothing";
    // Rows for levels 2 and 3 are both received, since setUser() gave level 2 without touching row
    // 0. They hold the level reached, 3, whereas a claim leaves each finished row at its own
    // target.
    std::vector<std::pair<int, int>> expected = {{3, 2}, {3, 2}};
    for (int target = 4; target <= 15; ++target)
        expected.emplace_back(3, 0);
    EXPECT_EQ(rows(TaskType::AchieveLevel), expected);
    // Each row reports its finish and its receipt together before the next row begins. The talents
    // follow after all the rows.
    EXPECT_EQ(hostCalls(),
              (Calls{"uploadAchieveLevel 3", taskEvent("Task_00_00_Finish"), taskEvent("Task_00_00_Receive"),
                     taskEvent("Task_00_01_Finish"), taskEvent("Task_00_01_Receive"), talentEvent("TalentId_01_Unlock"),
                     talentEvent("TalentId_03_Unlock"), talentEvent("TalentId_07_Unlock"),
                     talentEvent("TalentId_11_Unlock")}));
    EXPECT_EQ(manager->getTalentBaseInfo(kPropCoolDownTalent).unlockState, 1);

    // Points below the next level's start (450 for level 6) raise nothing.
    setUser(5, 330, 500);
    EXPECT_EQ(TaskRules::addAchievePoint(5, AchieveRise::OneLevel).levelsGained, 0);
    EXPECT_EQ(user().achievePoint, 335);
}

namespace {
// The shipped content without the row of achievement level 5.
class AchieveGapTest : public TaskRulesTest {
    // Takes away the row that holds level 5's threshold of 450, so a rise that gets this far has
    // nothing to compare its points with.
    std::string extraSql() const override { return "DELETE FROM Achieve WHERE achieveID = 5;"; }
};
} // namespace

// A missing row must stop the rise; read as a threshold of 0 it would count as passed by any
// number of points. A claim still enters level 5, because the rows of levels 3 and 4 are there,
// and then stays.
TEST_F(AchieveGapTest, AMissingLevelGivesNoLevelForFree) {
    setUser(3, 0, 0);
    EXPECT_EQ(TaskRules::addAchievePoint(5000, AchieveRise::TaskClaim).level, 5) << "levels 3 and 4 count, 5 stops";
    EXPECT_EQ(user().achieveLevel, 5);
    EXPECT_EQ(TaskRules::addAchievePoint(1, AchieveRise::TaskClaim).levelsGained, 0);
    // The one-level rise needs the row of the level it would enter. Level 5 has none, so the user
    // stays at 4 although 5000 points are far above 320.
    setUser(4, 5000, 0);
    EXPECT_EQ(TaskRules::addAchievePoint(1, AchieveRise::OneLevel).levelsGained, 0) << "level 5's row is absent";
    EXPECT_EQ(user().achieveLevel, 4);
}

// Each call receives the lowest finished level row, and its `next` flag says whether another one
// is waiting. In the case with a gap, the call for row 4 has to look past the unfinished row 5 to
// report row 6.
TEST_F(TaskRulesTest, TheClaimChainReceivesEveryFinishedRowInOrderAndStrandsNone) {
    struct Case {
        const char* label;
        std::vector<int> finished;               // achievement-level rows at status 1
        std::vector<std::pair<int, bool>> steps; // received taskID, next flag
    };
    const Case cases[] = {
        {"rows 4 and 5", {4, 5}, {{4, true}, {5, false}}},
        {"rows 4 and 6 with a gap", {4, 6}, {{4, true}, {6, false}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All 14 level rows are put back to Unfinished, so no row received in an earlier case is
        // left over for this one.
        for (int id = 0; id < 14; ++id)
            setTask(TaskType::AchieveLevel, id, 0, FinishStatus::Unfinished);
        for (int id : c.finished)
            setTask(TaskType::AchieveLevel, id, id + 2, FinishStatus::Finished);
        manager->setUserInfo(0, "currCoins", 0);
        hostCalls();
        Calls events;
        int coins = 0;
        for (auto [id, next] : c.steps) {
            ChainStep step = TaskRules::receiveNextAchieveTask();
            ASSERT_TRUE(step.received);
            EXPECT_EQ(step.task.taskID, id);
            EXPECT_EQ(step.task.finishStatus, FinishStatus::Received);
            EXPECT_EQ(step.next, next);
            // Added up from the rows that the steps return, so the check does not depend on the
            // amounts in the shipped table.
            coins += step.task.rewardCoins;
            events.push_back(taskEvent(engine::formatString("Task_00_%02d_Receive", id)));
        }
        // One call more than there are rows. It must report nothing received and leave both the
        // coins and the events as they are, which the next two checks confirm.
        EXPECT_FALSE(TaskRules::receiveNextAchieveTask().received);
        EXPECT_EQ(user().currCoins, coins) << "coins only, never points";
        EXPECT_EQ(hostCalls(), events) << "no reward report";
        // Counts the rows still claimable in the database: a row that was received in memory but
        // not stored would show up here.
        EXPECT_EQ(storedInt("SELECT count(*) FROM TaskList0 WHERE finishStatus = 1"), 0);
    }
}

TEST_F(TaskRulesTest, AChainRowThatIsNotACoinTaskIsLoggedAndPaysItsCoinsOnly) {
    std::vector<std::string> log;
    // The sink writes into the local `log` by reference. The previous sink is therefore put back
    // right after the step, since a sink left in place would write to a vector that no longer
    // exists once the test returns.
    engine::LogSink previous = engine::setLogSink([&log](const std::string& line) { log.push_back(line); });
    manager->setTaskBaseInfo(TaskType::AchieveLevel, 0, "rewardType", TaskRewardType::CoinExp);
    manager->setTaskBaseInfo(TaskType::AchieveLevel, 0, "rewardPoint", 500);
    setTask(TaskType::AchieveLevel, 0, 2, FinishStatus::Finished);
    // 60 + 500 points would raise the level several times. The points staying at 60 shows that the
    // chain ignores that part of the reward even when the row carries it.
    setUser(2, 60, 0);
    ChainStep step = TaskRules::receiveNextAchieveTask();
    engine::setLogSink(previous);
    EXPECT_TRUE(step.received);
    EXPECT_EQ(user().currCoins, step.task.rewardCoins);
    EXPECT_EQ(user().achievePoint, 60);
    EXPECT_NE(std::find(log.begin(), log.end(), "Task RewardType != 0"), log.end());
}

// A level begins at its threshold and not one point above it. The two ways of rising are run on
// the same numbers, because they find the threshold by different rows and could disagree by one.
TEST_F(TaskRulesTest, PointsLandingExactlyOnTheNextLevelRaiseIt) {
    // Level 3 runs from 120 to 210 points (level 4 starts at 210). Starting at 100, a reward of 110 lands exactly
    // on 210 and a reward of 109 stops one short; both ways of rising agree on where a level begins.
    struct Case {
        AchieveRise rise;
        int reward;
        int levelsGained;
    };
    for (const Case& c : {Case{AchieveRise::TaskClaim, 110, 1}, Case{AchieveRise::TaskClaim, 109, 0},
                          Case{AchieveRise::OneLevel, 110, 1}, Case{AchieveRise::OneLevel, 109, 0}}) {
        // Puts the level and the points back for each case. Rows and talents changed by an earlier
        // case remain, but the checks here read nothing except the user's level.
        setUser(3, 100, 0);
        AchieveChange change = TaskRules::addAchievePoint(c.reward, c.rise);
        std::string what = std::string(c.rise == AchieveRise::TaskClaim ? "a claim" : "a one-level rise") + " of " +
                           std::to_string(c.reward) + " points";
        EXPECT_EQ(change.levelsGained, c.levelsGained) << what;
        EXPECT_EQ(user().achieveLevel, 3 + c.levelsGained) << what;
        // The stored level is compared as well, so a rise that stayed in memory would fail here.
        EXPECT_EQ(storedInt("SELECT achieveLevel FROM UserInfo"), 3 + c.levelsGained) << what;
    }
}
