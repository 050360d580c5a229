// The talent catalogue on the shipped talents: the learn step with its checks and side effects, the talent
// tasks, the red-tip and bar rules, and the effect formulas the battle reads.
#include "Main/TalentLayer/TalentRules.h"

#include "Classes/Main/ProgressTestSupport.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameDataManager.h"

#include <functional>

using progress_test::ProgressDataTest;
using Calls = std::vector<std::string>;

namespace {

// Checks the talent rules without a screen, on the stored catalogue. learnTalent() first decides
// whether a talent can be learned and paid for, and only then takes the coins, marks the row, adds
// to the spent total, reports the event and moves the talent tasks on; a refusal must leave all of
// that untouched. The helpers write states and coins directly, past those checks, so a test can
// also build states that the learn step would not produce. The effect functions take a base value
// and change it only for a learned talent.
class TalentRulesTest : public ProgressDataTest {
protected:
    void unlock(int id) { manager->setTalentBaseInfo(id, "unlockState", 1); }
    void learn(int id) {
        unlock(id);
        manager->setTalentBaseInfo(id, "learnState", 1);
    }
    void setCoins(int coins) { manager->setUserInfo(0, "currCoins", coins); }
    // The running total of coins spent is kept apart from the balance, under its own key, and
    // reads as 0 before the first purchase.
    int spent() { return GameDataManager::getInstance()->getIntegerForKey("UseCoinCount", 0); }
};

} // namespace

TEST_F(TalentRulesTest, ExactlyThePriceLearnsAndOneCoinShortChangesNothing) {
    unlock(TalentId::TowerSoldierTotal); // price 300
    setCoins(299);
    // At 299 of 300 coins the answer is CoinsShort, not NotLearnable: the caller can tell a lack
    // of money from a talent that is not open.
    EXPECT_EQ(TalentRules::learnTalent(TalentId::TowerSoldierTotal), LearnResult::CoinsShort);
    EXPECT_EQ(manager->getTalentBaseInfo(TalentId::TowerSoldierTotal).learnState, 0);
    EXPECT_EQ(manager->getUserInfo().currCoins, 299);
    EXPECT_EQ(spent(), 0);
    EXPECT_EQ(hostCalls(), Calls{});

    setCoins(300);
    // A balance equal to the price is enough: 300 less 300 leaves 0.
    EXPECT_EQ(TalentRules::learnTalent(TalentId::TowerSoldierTotal), LearnResult::Learned);
    EXPECT_EQ(manager->getUserInfo().currCoins, 0);
    // Read from the database itself, so the new values must have been written through and not just
    // changed in memory.
    EXPECT_EQ(storedInt("SELECT currCoins FROM UserInfo"), 0);
    EXPECT_EQ(storedInt("SELECT learnState FROM Talent WHERE talentID = 7"), 1);
    EXPECT_EQ(spent(), 300);
    // The order matters: the talent's event comes first, then the task's. The first talent task
    // wants one learned talent, so this first purchase finishes it.
    EXPECT_EQ(hostCalls(), (Calls{"uploadUMengEvent TalentEvent,TalentId_07_Learn",
                                  "uploadUMengEvent TaskEvent,Task_04_00_Finish"}));
}

TEST_F(TalentRulesTest, ALockedOrLearnedTalentIsNeverPaidFor) {
    // The balance is far above the prices, so each refusal below must come from the talent's state
    // or id.
    setCoins(100000);
    learn(TalentId::HeroBloodCount);
    manager->setTalentBaseInfo(TalentId::PropWaitTime, "learnState", 1); // learned while still locked
    // In order: still locked, already learned, learned but locked, and two ids outside the
    // catalogue, which runs from 1 to 16.
    for (int id : {int(TalentId::HeroKillExp), int(TalentId::HeroBloodCount), int(TalentId::PropWaitTime), 0, 17})
        EXPECT_EQ(TalentRules::learnTalent(id), LearnResult::NotLearnable) << "talent " << id;
    EXPECT_EQ(manager->getUserInfo().currCoins, 100000);
    EXPECT_EQ(spent(), 0);
    EXPECT_EQ(hostCalls(), Calls{});
}

TEST_F(TalentRulesTest, TalentTasksCountTheLearnedTalentsOfEveryCategory) {
    // Three hero talents are set up and the fourth is bought from the tower category, so the count
    // of four is reached only if categories are added together.
    for (int id : {1, 2, 3})
        learn(id);
    // Row 0 (one talent) was received long ago; row 1 wants four.
    manager->setTaskBaseInfo(TaskType::Talent, 0, "currCount", 1);
    manager->setTaskBaseInfo(TaskType::Talent, 0, "finishStatus", FinishStatus::Received);
    unlock(TalentId::TowerDispatchSpeed);
    setCoins(5000);
    ASSERT_EQ(TalentRules::learnTalent(TalentId::TowerDispatchSpeed), LearnResult::Learned);
    std::vector<std::pair<int, int>> rows;
    for (const auto& [position, t] : manager->getTaskTypeInfo(TaskType::Talent))
        rows.emplace_back(t.currCount, t.finishStatus);
    // Each pair is the count and the finish status. The received row keeps its old count of 1, the
    // row that wants four is now finished, and the later rows take the count of 4 but stay open.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 2}, {4, 1}, {4, 0}, {4, 0}, {4, 0}}));
    // One task event only: the received row is not reported again and the open rows have nothing
    // to report.
    EXPECT_EQ(hostCalls(), (Calls{"uploadUMengEvent TalentEvent,TalentId_09_Learn",
                                  "uploadUMengEvent TaskEvent,Task_04_01_Finish"}));
}

TEST_F(TalentRulesTest, RedTipsAndCategoryBars) {
    struct Case {
        int unlockState, learnState, unlockCondition, achieveLevel;
        bool redTip;
    };
    const Case cases[] = {
        {1, 0, 4, 4, true},  {1, 0, 4, 3, false}, {0, 0, 4, 9, false},
        {1, 1, 4, 9, false}, {2, 0, 4, 9, true}, // any unlockState but 0 counts as unlocked
    };
    // A tip needs three things at once: unlocked, not learned, and the level reached. Level 4
    // against a condition of 4 is enough, level 3 is not.
    for (const Case& c : cases) {
        TalentBaseInfo talent;
        talent.unlockState = c.unlockState;
        talent.learnState = c.learnState;
        talent.unlockCondition = c.unlockCondition;
        EXPECT_EQ(TalentRules::isRedTip(talent, c.achieveLevel), c.redTip)
            << c.unlockState << c.learnState << " at level " << c.achieveLevel;
    }
    EXPECT_FLOAT_EQ(TalentRules::getCategoryPercent(4, TalentType::Tower), 100.0f);
    // Three of six hero talents make 50 percent, while the tower category is full with four.
    EXPECT_FLOAT_EQ(TalentRules::getCategoryPercent(3, TalentType::Hero), 50.0f);
    EXPECT_FLOAT_EQ(TalentRules::getCategoryPercent(1, TalentType::Prop), 100.0f / 6.0f);
    // A type outside the three categories has no items, and the result must be 0 and not a
    // division by zero.
    EXPECT_EQ(TalentRules::getCategoryPercent(1, 3), 0.0f);
    EXPECT_EQ(TalentRules::getItemCount(TalentType::Hero) + TalentRules::getItemCount(TalentType::Tower) +
                  TalentRules::getItemCount(TalentType::Prop),
              16);
}

TEST_F(TalentRulesTest, EffectFormulasActOnlyForLearnedTalents) {
    struct Case {
        const char* label;
        int id;
        int value; // talentValue set for the case
        // std::function lets the table hold plain functions next to lambdas, which wrap the two
        // formulas that work on whole numbers.
        std::function<float(float)> effect;
        float input;
        float learned; // the result with the talent learned; unlearned it is the input
    };
    // The percent cases scale the input: 1.5 less 20 percent is 1.2, and 150 percent would go
    // below zero, so it stops at 0. The sign is part of the data: tower talents 8 and 9 store -20
    // and add it, so 2.0 becomes 1.6, whereas the hero intervals and the prop cool-down store a
    // positive number that is taken off. Lightning drops the fraction before adding, so 12.7
    // becomes 12 and then 14.
    const Case cases[] = {
        {"attack interval -20%", 1, 20, TalentRules::getHeroAttackWaitTime, 1.5f, 1.2f},
        {"attack interval floors at 0", 1, 150, TalentRules::getHeroAttackWaitTime, 1.5f, 0.0f},
        {"blood +30", 3, 30, [](float b) { return float(TalentRules::getHeroBloodCount(int(b))); }, 60.0f, 90.0f},
        {"healing wait -25%", 4, 25, TalentRules::getHeroBloodBackWaitTime, 4.0f, 3.0f},
        {"healing pace -25%", 5, 25, TalentRules::getHeroBloodBackSpeed, 2.0f, 1.5f},
        {"revival -30%", 6, 30, TalentRules::getHeroReliveWaitTime, 10.0f, 7.0f},
        {"capacity +10", 7, 10, [](float c) { return float(TalentRules::getTowerSoldierTotal(int(c))); }, 22.0f, 32.0f},
        {"recruit interval with -20", 8, -20, TalentRules::getTowerRecruitSpeed, 2.0f, 1.6f},
        {"dispatch interval with -20", 9, -20, TalentRules::getTowerDispatchSpeed, 1.0f, 0.8f},
        {"prop cool-down -20%", 11, 20, TalentRules::getPropWaitTime, 15.0f, 12.0f},
        {"fire +2", 12, 2, TalentRules::getFireValidValue, 8.0f, 10.0f},
        {"freeze x1.2", 13, 20, TalentRules::getFreezeValidTime, 5.0f, 6.0f},
        {"lightning whole number +2", 14, 2, TalentRules::getThunderValidValue, 12.7f, 14.0f},
        {"horn x1.3", 15, 30, TalentRules::getClarionValidTime, 8.0f, 10.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The value is set for each case, so the expected results do not depend on the amounts in
        // the catalogue.
        manager->setTalentBaseInfo(c.id, "talentValue", c.value);
        manager->setTalentBaseInfo(c.id, "learnState", 0);
        unlock(c.id);
        EXPECT_FLOAT_EQ(c.effect(c.input), c.input) << "unlocked but not learned";
        // A state of 2 would pass a test for "not zero", so this catches a formula that is less
        // strict than an exact comparison with 1.
        manager->setTalentBaseInfo(c.id, "learnState", 2);
        EXPECT_FLOAT_EQ(c.effect(c.input), c.input) << "learnState must be exactly 1";
        manager->setTalentBaseInfo(c.id, "learnState", 1);
        // A small tolerance is allowed because products such as 8.0 times 1.3 are not exact in
        // float.
        EXPECT_NEAR(c.effect(c.input), c.learned, 1e-5);
    }

    EXPECT_EQ(TalentRules::getHeroKillExp(), 1);
    EXPECT_EQ(TalentRules::getCapturedTowerSoldiers(), 1);
    // The arguments are the count before use and the roll. Roll 1 would be lucky with the talent
    // learned, but here one prop is simply used up: 1 becomes 0.
    EXPECT_EQ(TalentRules::getPropCountAfterUse(1, 1), 0) << "not learned: no lucky use";
    learn(TalentId::HeroKillExp);
    learn(TalentId::TowerCaptureSoldier);
    learn(TalentId::PropLuckyUse);
    EXPECT_EQ(TalentRules::getHeroKillExp(), 2);
    EXPECT_EQ(TalentRules::getCapturedTowerSoldiers(), 5);
    // Rolls up to 5 are lucky and turn 1 prop into 2 instead of 0. Rolls 5 and 6 mark the two
    // sides of the limit.
    for (auto [roll, count] : {std::pair{1, 2}, {5, 2}, {6, 0}, {100, 0}})
        EXPECT_EQ(TalentRules::getPropCountAfterUse(1, roll), count) << "roll " << roll;
}
