/*
 * Keeps task progress, claims and achievement levels consistent in the stored game data. Battle
 * and screen events end in updateTaskRow or a direct field write, which moves a row from
 * unfinished to finished; claimTask then turns a finished row into a received one and pays it.
 * Paid points go through addAchievePoint, which may raise the level, complete achievement-level
 * rows and unlock talents; receiveNextAchieveTask later collects those rows one at a time. No
 * state is held here: rows are read again from the database manager for each operation, and host
 * events wait until the surrounding change is stored.
 */
#include "Main/TaskLayer/TaskRules.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <climits>

namespace {

GameDataBaseManager* data() { return GameDataBaseManager::getInstance(); }

// The row of the type whose taskID is `taskID`; false when the type has none.
bool findTask(int type, int taskID, TaskBaseInfo& out) {
    for (const auto& [position, task] : data()->getTaskTypeInfo(type)) {
        if (task.taskID == taskID) {
            out = task;
            return true;
        }
    }
    return false;
}

// The host hears of a change once it is stored (at once when no change is open).
void sendTaskEvent(int type, int taskID, const char* word) {
    // The lambda may run after this function has returned, so it captures by value. For `word`
    // that copies just the pointer, so the text must outlive the change; the callers pass
    // AnalyticsEvents constants.
    GameDataChange::whenStored([type, taskID, word] {
        AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kTaskEvent,
                                                    AnalyticsEvents::taskValue(type, taskID, word));
    });
}

// Does not look at the present state. Callers must have seen the row unfinished, since a received
// row set back to Finished could be claimed and paid again.
void finishRow(int type, int taskID) {
    data()->setTaskBaseInfo(type, taskID, "finishStatus", FinishStatus::Finished);
    sendTaskEvent(type, taskID, AnalyticsEvents::kFinish);
}

// Which rows of a type a running total lives in.
bool inTotal(int type, int taskID) {
    // Hero rows 0 to 4 hold ownership, level and win counts of their own, so a kill total must be
    // neither read from them nor written to them.
    return type != TaskType::Hero || taskID == HeroTask::HeroKills || taskID == HeroTask::HeroKillsMore;
}

int runningTotal(int type) {
    for (const auto& [position, task] : data()->getTaskTypeInfo(type)) {
        if (task.finishStatus == FinishStatus::Unfinished && inTotal(type, task.taskID)) return task.currCount;
    }
    return 0;
}

// With targets 100 and 500 and a total going from 90 to 110, the first row finishes holding 110
// and the second continues from 110. The next read skips the finished row and finds the total in
// the second one.
void writeRunningTotal(int type, int total) {
    for (const auto& [position, task] : data()->getTaskTypeInfo(type)) {
        if (inTotal(type, task.taskID)) TaskRules::updateTaskRow(type, task.taskID, total);
    }
}

// Every unfinished row of the type, or only those whose targetCondition is `condition` when it is given, gets
// the count.
void setEveryRow(int type, int count, const int* condition = nullptr) {
    for (const auto& [position, task] : data()->getTaskTypeInfo(type)) {
        if (condition && task.targetCondition != *condition) continue;
        TaskRules::updateTaskRow(type, task.taskID, count);
    }
}

// The levels a rise gains from `level` with `points`, consecutive while the Achieve row exists.
int countLevels(int level, int points, AchieveRise rise) {
    constexpr int kTopLevel = 15;
    if (rise == AchieveRise::OneLevel) {
        if (level >= kTopLevel) return 0;
        // The row's own ID is compared with the level asked for, so a level absent from the table
        // is not taken for a reachable one.
        AchieveBaseInfo next = data()->getAchieveBaseInfo(level + 1);
        return next.achieveID == level + 1 && points >= next.currAchievePoint ? 1 : 0;
    }
    int gained = 0;
    // Row l holds the points needed to leave level l. From level 3, a total that reaches
    // nextAchievePoint of rows 3 and 4 but not of row 5 gains 2 levels. A stored level of 0 starts
    // at row 1.
    for (int l = std::max(level, 1); l < kTopLevel; ++l) {
        AchieveBaseInfo row = data()->getAchieveBaseInfo(l);
        if (row.achieveID != l || row.nextAchievePoint > points) break;
        ++gained;
    }
    return gained;
}

// The achievement-level tasks after a rise to `level`.
void updateAchieveLevelTasks(int level, AchieveRise rise) {
    for (const auto& [position, task] : data()->getTaskTypeInfo(TaskType::AchieveLevel)) {
        if (task.finishStatus != FinishStatus::Unfinished) continue;
        const int id = task.taskID;
        if (rise == AchieveRise::TaskClaim) {
            // The count is capped at the target: after a rise from 3 to 6, a row with target 4
            // stores 4 and finishes, while one with target 10 stores 6 and stays open. The reward
            // popup picks its level icon from this count.
            TaskRules::updateTaskRow(TaskType::AchieveLevel, id, std::min(level, task.targetCount));
            continue;
        }
        // Written directly rather than through updateTaskRow, which would leave the completed row
        // Finished and so claimable. Here it goes straight to Received, and both events are sent,
        // finish before receive.
        data()->setTaskBaseInfo(TaskType::AchieveLevel, id, "currCount", level);
        if (level >= task.targetCount) {
            data()->setTaskBaseInfo(TaskType::AchieveLevel, id, "finishStatus", FinishStatus::Received);
            sendTaskEvent(TaskType::AchieveLevel, id, AnalyticsEvents::kFinish);
            sendTaskEvent(TaskType::AchieveLevel, id, AnalyticsEvents::kReceive);
        }
    }
}

void creditCoins(int coins, bool report) {
    // The balance is read at the moment of writing, so earlier writes are not overwritten with an
    // old value.
    data()->setUserInfo(0, "currCoins", TaskRules::addSaturated(data()->getUserInfo().currCoins, coins));
    if (report) {
        GameDataChange::whenStored([coins] {
            AdsManager::getInstance()->uploadRewardInfo(static_cast<float>(coins), AnalyticsEvents::REWARD_TASK);
        });
    }
}

} // namespace

// For example, 2147483640 plus 10 gives 2147483650 in 64 bits and is returned as 2147483647
// instead of wrapping to a negative number.
int TaskRules::addSaturated(int value, long long amount) {
    long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// The count replaces the stored one and is not added to it; callers that accumulate must pass the
// new sum. A true answer means the row was written, not that it finished.
bool TaskRules::updateTaskRow(int type, int taskID, int count) {
    TaskBaseInfo task;
    if (!findTask(type, taskID, task) || task.finishStatus != FinishStatus::Unfinished) return false;
    data()->setTaskBaseInfo(type, taskID, "currCount", count);
    if (count >= task.targetCount) finishRow(type, taskID);
    return true;
}

void TaskRules::calculateTowerLevelTask(int level) { setEveryRow(TaskType::TowerLevel, level); }

// The latest win counts, not the best: with a target of 3, a 2-star win followed by a 1-star win
// leaves 1 in the row.
void TaskRules::calculateLevelTask(int mapID, int stars) { setEveryRow(TaskType::MapLevel, stars, &mapID); }

void TaskRules::calculateModuleTask(int module) { setEveryRow(TaskType::MapModule, 1, &module); }

// Each row advances from its own count, unlike the running totals, where one value is written to
// all unfinished rows.
void TaskRules::calculatePropTask() {
    for (const auto& [position, task] : data()->getTaskTypeInfo(TaskType::Prop))
        updateTaskRow(TaskType::Prop, task.taskID, addSaturated(task.currCount, 1));
}

void TaskRules::calculateHeroOwnedTask(int heroID) {
    // Heroes 1 to 3 map to rows 0 to 2. The range check matters because hero 4 would otherwise
    // give taskID 3, which is the hero-level row.
    const int taskID = heroID - 1;
    if (taskID < HeroTask::OwnHero1 || taskID > HeroTask::OwnHero3) return;
    TaskBaseInfo task;
    if (!findTask(TaskType::Hero, taskID, task)) return;
    data()->setTaskBaseInfo(TaskType::Hero, taskID, "currCount", 1);
    if (task.finishStatus == FinishStatus::Unfinished && task.targetCount <= 1) finishRow(TaskType::Hero, taskID);
}

// The row stores a flag, not the level, so it finishes only if its targetCount is 1 or less.
void TaskRules::calculateHeroLevelTask() { updateTaskRow(TaskType::Hero, HeroTask::HeroLevel5, 1); }

void TaskRules::calculateHeroWinTask() {
    TaskBaseInfo task;
    if (findTask(TaskType::Hero, HeroTask::HeroWins, task))
        updateTaskRow(TaskType::Hero, HeroTask::HeroWins, addSaturated(task.currCount, 1));
}

// The number is counted anew from the talent list each time, so a repeated call cannot count a
// talent twice.
void TaskRules::calculateTalentTask() {
    TalentInfo talents = data()->getTalentInfo();
    int learned = 0;
    for (int i = 0; i < talents.count; ++i)
        learned += talents.items[i].learnState == 1 ? 1 : 0;
    setEveryRow(TaskType::Talent, learned);
}

int TaskRules::getHeroKillSoldiers() { return runningTotal(TaskType::Hero); }
void TaskRules::setHeroKillSoldiers(int total) { writeRunningTotal(TaskType::Hero, total); }
int TaskRules::getTotalKillSoldiers() { return runningTotal(TaskType::KillSoldier); }
void TaskRules::setTotalKillSoldiers(int total) { writeRunningTotal(TaskType::KillSoldier, total); }
int TaskRules::getDestroyTowerTotalCount() { return runningTotal(TaskType::DestroyTower); }
void TaskRules::setDestroyTowerTotalCount(int total) { writeRunningTotal(TaskType::DestroyTower, total); }

void TaskRules::addHeroKillSoldiers(int kills) {
    if (kills > 0) setHeroKillSoldiers(addSaturated(getHeroKillSoldiers(), kills));
}

void TaskRules::addTotalKillSoldiers(int kills) {
    if (kills > 0) setTotalKillSoldiers(addSaturated(getTotalKillSoldiers(), kills));
}

void TaskRules::addDestroyTowers(int towers) {
    if (towers > 0) setDestroyTowerTotalCount(addSaturated(getDestroyTowerTotalCount(), towers));
}

AchieveChange TaskRules::addAchievePoint(int points, AchieveRise rise) {
    AchieveChange change;
    UserInfo user = data()->getUserInfo();
    change.level = user.achieveLevel;
    if (user.achieveLevel > 14 || points <= 0) return change;
    const int total = addSaturated(user.achievePoint, points);
    // The total is stored before levels are counted, so points that gain no level are kept. They
    // are not spent by a level-up either: the thresholds are compared with the whole total.
    data()->setUserInfo(0, "achievePoint", total);
    change.pointsAdded = true;

    change.levelsGained = countLevels(user.achieveLevel, total, rise);
    if (change.levelsGained == 0) return change;
    change.level = std::min(15, std::max(user.achieveLevel, 1) + change.levelsGained);
    data()->setUserInfo(0, "achieveLevel", change.level);
    const int level = change.level;
    GameDataChange::whenStored([level] { AdsManager::getInstance()->uploadAchieveLevel(level); });
    updateAchieveLevelTasks(change.level, rise);
    unlockTalents(change.level, rise);
    change.chainFlag = rise == AchieveRise::TaskClaim;
    return change;
}

void TaskRules::unlockTalents(int level, AchieveRise rise) {
    TalentInfo talents = data()->getTalentInfo();
    for (int i = 0; i < talents.count; ++i) {
        const TalentBaseInfo& talent = talents.items[i];
        bool locked = rise == AchieveRise::TaskClaim ? talent.unlockState < 1 : talent.unlockState != 1;
        // Skips the talent instead of ending the loop, so the list need not be sorted by
        // unlockCondition.
        if (!locked || talent.unlockCondition > level) continue;
        data()->setTalentBaseInfo(talent.talentID, "unlockState", 1);
        const int id = talent.talentID;
        GameDataChange::whenStored([id] {
            AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kTalentEvent,
                                                        AnalyticsEvents::talentValue(id, AnalyticsEvents::kUnlock));
        });
    }
}

// Only a Finished row passes the check, so a second claim of the same row pays nothing. A
// rewardType 2 row with 10 points and 50 coins first adds the points, with any level-up they
// cause, then the coins, all inside the one open change.
TaskClaimResult TaskRules::claimTask(int type, int taskID) {
    TaskClaimResult result;
    TaskBaseInfo task;
    if (!findTask(type, taskID, task) || task.finishStatus != FinishStatus::Finished) return result;

    // The row received and its reward credited: one change, stored whole or not at all.
    GameDataChange change;
    data()->setTaskBaseInfo(type, taskID, "finishStatus", FinishStatus::Received);
    sendTaskEvent(type, taskID, AnalyticsEvents::kReceive);

    if (task.rewardType == TaskRewardType::Exp || task.rewardType == TaskRewardType::CoinExp)
        result.achieve = addAchievePoint(task.rewardPoint, AchieveRise::TaskClaim);
    else
        result.achieve.level = data()->getUserInfo().achieveLevel;
    if (task.rewardType != TaskRewardType::Exp) {
        creditCoins(task.rewardCoins, true);
        result.coins = task.rewardCoins;
    }
    // A fresh result is returned because `result` already carries the coins and level of the
    // change that failed.
    if (!change.commit()) return TaskClaimResult(); // nothing changed; the failed write was reported
    result.claimed = true;
    // Read again because `task` was copied before the row became Received.
    findTask(type, taskID, result.task);
    return result;
}

bool TaskRules::hasFinishedTask(int type) {
    for (const auto& [position, task] : data()->getTaskTypeInfo(type)) {
        if (task.finishStatus == FinishStatus::Finished) return true;
    }
    return false;
}

// Handles at most one row per call, so that each received task can have its own popup.
ChainStep TaskRules::receiveNextAchieveTask() {
    ChainStep step;
    for (const auto& [position, task] : data()->getTaskTypeInfo(TaskType::AchieveLevel)) {
        if (task.finishStatus != FinishStatus::Finished) continue;
        GameDataChange change;
        data()->setTaskBaseInfo(TaskType::AchieveLevel, task.taskID, "finishStatus", FinishStatus::Received);
        sendTaskEvent(TaskType::AchieveLevel, task.taskID, AnalyticsEvents::kReceive);
        // An unexpected reward type is only logged; the row's rewardCoins are paid all the same.
        if (task.rewardType != TaskRewardType::Coin) engine::logWarning("Task RewardType != 0");
        creditCoins(task.rewardCoins, false);
        if (!change.commit()) break; // nothing changed; the row stays finished for a later step
        step.received = true;
        findTask(TaskType::AchieveLevel, task.taskID, step.task);
        break;
    }
    // Looked up after the change has closed, so the row just received no longer counts, while one
    // whose write failed still does.
    step.next = hasFinishedTask(TaskType::AchieveLevel);
    return step;
}
