/*
 * Keeps running totals in the stored settings and sends an analytics token when a total lands on
 * an entry of its table. A count function reads the stored number, raises it by one and hands it
 * to its upload function, which writes it back and looks it up. Spending is first turned into a
 * band number, and the band is looked up instead of the total.
 */
#include "Main/ScreenHeader/Milestones.h"

#include "Data/GameDataChange.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameDataManager.h"

namespace {

// Sends the milestone reached at `value` once; nothing when none is reached there.
template <size_t N> void reportOnce(const std::array<Milestones::Milestone, N>& table, int value) {
    for (const auto& milestone : table) {
        // Equality, not a minimum: a count stored as 6 straight after 4 would pass the entry for 5
        // without sending it.
        if (milestone.count != value) continue;
        GameDataManager* settings = GameDataManager::getInstance();
        if (settings->getBoolForKey(milestone.flag, false)) return;
        settings->setBoolForKey(milestone.flag, true);
        // Sent once the purchase or claim that reached it is stored (at once outside of one).
        const char* token = milestone.token;
        // The token points at a string literal of the constexpr tables, so the captured pointer is
        // still valid if the callback runs later.
        GameDataChange::whenStored([token] { AdsManager::getInstance()->uploadAdjustEvent(token); });
        return;
    }
}

// Stores the count and reports its milestone.
template <size_t N> void storeCount(const char* key, const std::array<Milestones::Milestone, N>& table, int count) {
    GameDataManager::getInstance()->setIntegerForKey(key, count);
    reportOnce(table, count);
}

int nextCount(const char* key) {
    return TaskRules::addSaturated(GameDataManager::getInstance()->getIntegerForKey(key, 0), 1);
}

} // namespace

// Tested from the highest limit down, so the first one exceeded decides: 60000 fails the two upper
// tests and gives 3 at 49999.
int Milestones::getUseCoinBand(int total) {
    if (total > 199999) return 5;
    if (total > 99999) return 4;
    if (total > 49999) return 3;
    if (total > 19999) return 2;
    if (total > 1999) return 1;
    return 0;
}

int Milestones::addUseCoinCount(int price) {
    int stored = GameDataManager::getInstance()->getIntegerForKey(kUseCoinCount, 0);
    // A zero or negative price adds nothing, so a purchase can't lower the total.
    int total = TaskRules::addSaturated(stored, price > 0 ? price : 0);
    uploadUseCoinCount(total);
    return total;
}

void Milestones::uploadUseCoinCount(int total) {
    GameDataManager::getInstance()->setIntegerForKey(kUseCoinCount, total);
    // Band 0 has no table entry, so totals up to 1999 send nothing.
    reportOnce(kSpendingBands, getUseCoinBand(total));
}

int Milestones::countGetTaskReward() {
    int count = nextCount(kGetTaskRewardCount);
    uploadGetTaskRewardCount(count);
    return count;
}

void Milestones::uploadGetTaskRewardCount(int count) { storeCount(kGetTaskRewardCount, kTaskRewards, count); }

int Milestones::countEnterHeroLayer() {
    int count = nextCount(kEnterHeroLayerCount);
    uploadEnterHeroLayerCount(count);
    return count;
}

void Milestones::uploadEnterHeroLayerCount(int count) { storeCount(kEnterHeroLayerCount, kHeroVisits, count); }

int Milestones::countEnterTowerLayer() {
    int count = nextCount(kEnterTowerLayerCount);
    uploadEnterTowerLayerCount(count);
    return count;
}

void Milestones::uploadEnterTowerLayerCount(int count) { storeCount(kEnterTowerLayerCount, kTowerVisits, count); }
