/*
 * Decides whether a talent can be learned and what a learned one does to a battle value. The
 * screen helpers judge the row or count they are given, while learnTalent reads the talent and the
 * user afresh, checks both, and then writes coins, state, milestones and tasks inside one
 * GameDataChange. The effect getters look the talent up at call time and feed its value to a
 * percent helper or an addition. Nothing is cached here, so each answer follows the data manager's
 * current row.
 */
#include "Main/TalentLayer/TalentRules.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"

#include <algorithm>

namespace {

GameDataBaseManager* data() { return GameDataBaseManager::getInstance(); }

// A NaN also comes out as 0, because its comparison with 0 is false.
float floorAtZero(float value) { return value > 0.0f ? value : 0.0f; }

} // namespace

int TalentRules::getItemCount(int talentType) {
    switch (talentType) {
    case TalentType::Hero:
        return 6;
    case TalentType::Tower:
        return 4;
    case TalentType::Prop:
        return 6;
    default:
        return 0;
    }
}

// Three learned of six heroes give 3 / 6 * 100 = 50. The result is not capped, so learnedCount
// must not exceed the category's item count if the bar is to stay within 100.
float TalentRules::getCategoryPercent(int learnedCount, int talentType) {
    int items = getItemCount(talentType);
    return items > 0 ? static_cast<float>(learnedCount) / static_cast<float>(items) * 100.0f : 0.0f;
}

bool TalentRules::isRedTip(const TalentBaseInfo& talent, int achieveLevel) {
    return talent.unlockState != 0 && talent.learnState == 0 && achieveLevel >= talent.unlockCondition;
}

bool TalentRules::isLearnable(const TalentBaseInfo& talent) {
    return talent.unlockState != 0 && talent.learnState == 0;
}

LearnResult TalentRules::learnTalent(int talentID) {
    TalentBaseInfo talent = data()->getTalentBaseInfo(talentID);
    // The id comparison catches a lookup that did not yield the requested row; without it the
    // price and state of some other row would be used.
    if (talent.talentID != talentID || !isLearnable(talent)) return LearnResult::NotLearnable;
    UserInfo user = data()->getUserInfo();
    if (user.currCoins < talent.learnCondition) return LearnResult::CoinsShort;

    // Paid, learned and its tasks counted in one change: a crash at any moment keeps all of it or none.
    GameDataChange change;
    // The price is widened to long long before the minus, so the negation cannot overflow an int.
    // The coin check above keeps the result at 0 or more: 500 coins and a price of 200 store 300.
    data()->setUserInfo(0, "currCoins",
                        TaskRules::addSaturated(user.currCoins, -static_cast<long long>(talent.learnCondition)));
    data()->setTalentBaseInfo(talentID, "learnState", 1);
    // The id is captured by value because the callback can run after this function's locals are
    // gone.
    GameDataChange::whenStored([talentID] {
        AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kTalentEvent,
                                                    AnalyticsEvents::talentValue(talentID, AnalyticsEvents::kLearn));
    });
    Milestones::addUseCoinCount(talent.learnCondition);
    // Must follow the learnState write, since the talent tasks are set from the number of learned
    // talents and would otherwise miss this one.
    TaskRules::calculateTalentTask();
    return change.commit() ? LearnResult::Learned : LearnResult::NotStored;
}

bool TalentRules::isLearned(int talentID) { return data()->getTalentBaseInfo(talentID).learnState == 1; }

int TalentRules::getLearnedValue(int talentID) {
    TalentBaseInfo talent = data()->getTalentBaseInfo(talentID);
    return talent.learnState == 1 ? talent.talentValue : 0;
}

// 10 seconds less 20 percent are 8; at 150 percent the raw result is -5 and becomes 0.
float TalentRules::reduceByPercent(float value, int percent) {
    return floorAtZero(value - value * static_cast<float>(percent) / 100.0f);
}

// The sign of percent gives the direction: 10 with -20 becomes 8, and anything below -100 ends at
// 0 for a positive value.
float TalentRules::addPercent(float value, int percent) {
    return floorAtZero(value + value * static_cast<float>(percent) / 100.0f);
}

float TalentRules::scaleByPercent(float value, int percent) {
    return floorAtZero(value * (1.0f + static_cast<float>(percent) / 100.0f));
}

// The learned check lets an unlearned talent hand back the input untouched, without passing it
// through the floor at 0. The other percent effects follow the same pattern.
float TalentRules::getHeroAttackWaitTime(float seconds) {
    return isLearned(TalentId::HeroAttackWaitTime)
               ? reduceByPercent(seconds, getLearnedValue(TalentId::HeroAttackWaitTime))
               : seconds;
}

// No learned check is needed for a plain addition, as getLearnedValue answers 0 for an unlearned
// talent.
int TalentRules::getHeroKillExp() { return TaskRules::addSaturated(1, getLearnedValue(TalentId::HeroKillExp)); }

int TalentRules::getHeroBloodCount(int blood) {
    return TaskRules::addSaturated(blood, getLearnedValue(TalentId::HeroBloodCount));
}

float TalentRules::getHeroBloodBackWaitTime(float seconds) {
    return isLearned(TalentId::HeroBloodBackWaitTime)
               ? reduceByPercent(seconds, getLearnedValue(TalentId::HeroBloodBackWaitTime))
               : seconds;
}

// The value is time per point, so a reduction heals faster: 2 seconds less 25 percent are 1.5.
float TalentRules::getHeroBloodBackSpeed(float secondsPerPoint) {
    return isLearned(TalentId::HeroBloodBackSpeed)
               ? reduceByPercent(secondsPerPoint, getLearnedValue(TalentId::HeroBloodBackSpeed))
               : secondsPerPoint;
}

float TalentRules::getHeroReliveWaitTime(float seconds) {
    return isLearned(TalentId::HeroReliveWaitTime)
               ? reduceByPercent(seconds, getLearnedValue(TalentId::HeroReliveWaitTime))
               : seconds;
}

int TalentRules::getTowerSoldierTotal(int capacity) {
    return TaskRules::addSaturated(capacity, getLearnedValue(TalentId::TowerSoldierTotal));
}

float TalentRules::getTowerRecruitSpeed(float seconds) {
    return isLearned(TalentId::TowerRecruitSpeed) ? addPercent(seconds, getLearnedValue(TalentId::TowerRecruitSpeed))
                                                  : seconds;
}

float TalentRules::getTowerDispatchSpeed(float seconds) {
    return isLearned(TalentId::TowerDispatchSpeed) ? addPercent(seconds, getLearnedValue(TalentId::TowerDispatchSpeed))
                                                   : seconds;
}

// The learned value replaces the default 1 instead of adding to it: a value of 5 gives 5, not 6.
// That is why the learned state is asked for explicitly.
int TalentRules::getCapturedTowerSoldiers() {
    return isLearned(TalentId::TowerCaptureSoldier) ? getLearnedValue(TalentId::TowerCaptureSoldier) : 1;
}

float TalentRules::getPropWaitTime(float seconds) {
    return isLearned(TalentId::PropWaitTime) ? reduceByPercent(seconds, getLearnedValue(TalentId::PropWaitTime))
                                             : seconds;
}

float TalentRules::getFireValidValue(float soldiers) {
    return soldiers + static_cast<float>(getLearnedValue(TalentId::FireValidValue));
}

float TalentRules::getFreezeValidTime(float seconds) {
    return isLearned(TalentId::FreezeValidTime) ? scaleByPercent(seconds, getLearnedValue(TalentId::FreezeValidTime))
                                                : seconds;
}

float TalentRules::getThunderValidValue(float soldiers) {
    if (!isLearned(TalentId::ThunderValidValue)) return soldiers;
    // The cast drops the fraction before adding, so 3.7 with a value of 2 gives 5, while an
    // unlearned talent returns 3.7 as it is.
    return static_cast<float>(
        TaskRules::addSaturated(static_cast<int>(soldiers), getLearnedValue(TalentId::ThunderValidValue)));
}

float TalentRules::getClarionValidTime(float seconds) {
    return isLearned(TalentId::ClarionValidTime) ? scaleByPercent(seconds, getLearnedValue(TalentId::ClarionValidTime))
                                                 : seconds;
}

// The count passed in is the one before the use. From 3, a lucky roll gives 4 and any other roll
// 2; a roll equal to kLuckyRoll still counts as lucky.
int TalentRules::getPropCountAfterUse(int count, int roll) {
    bool lucky = isLearned(TalentId::PropLuckyUse) && roll <= kLuckyRoll;
    return TaskRules::addSaturated(count, lucky ? 1 : -1);
}
