/*
 * Turns host events into changes of the player's data, notifications and analytics. A JNI entry
 * point with something to do copies its argument into a lambda and gives it to post(), which
 * queues a wrapper for the main thread. There runWhenLoaded() either runs the work at once or
 * parks it in s_waiting, and checkWaiting() looks again through the queue until the game data is
 * loaded. The credit methods then write the data before they notify the game or report to the
 * host.
 */
#include "HostCallbacks.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "engine/app/Director.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/jni/JavaBridge.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Scene.h"

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Main thread only: the loaded flag and the work that waits for it.
bool s_gameDataLoaded = false;
std::vector<std::function<void()>> s_waiting;

// The start-up screen's scene. The game leaves it only after the start-up load, so a running scene with another
// tag also means the game data is in memory (when the start-up screen did not say so itself).
constexpr int kStartUpSceneTag = 1;

// No running scene counts as not left, so work keeps waiting before the first scene starts.
bool startUpSceneLeft() {
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    return running && running->getTag() != kStartUpSceneTag;
}

engine::MainThreadQueue& mainThreadQueue() { return engine::Director::getInstance().getMainThreadQueue(); }

// Once a frame while work waits: ends the wait when the start-up scene has been left.
void checkWaiting() {
    // Since this check was queued the data may have loaded or reset() may have emptied the list;
    // either way the polling stops here.
    if (s_gameDataLoaded || s_waiting.empty()) return;
    if (startUpSceneLeft()) {
        HostCallbacks::onGameDataLoaded();
    } else {
        mainThreadQueue().post(checkWaiting);
    }
}

void runWhenLoaded(const std::function<void()>& work) {
    // The scene is tested here too, so that older waiting work is run by onGameDataLoaded() before
    // this one and arrival order holds.
    if (!s_gameDataLoaded && startUpSceneLeft()) HostCallbacks::onGameDataLoaded();
    if (s_gameDataLoaded) {
        work();
        return;
    }
    s_waiting.push_back(work);
    // Only the push that makes the list non-empty starts the polling; checkWaiting() then keeps
    // itself queued, so later pushes need no check of their own.
    if (s_waiting.size() == 1) mainThreadQueue().post(checkWaiting);
}

// The coin pack with that id among the loaded goods rows, or null.
const GoodsBaseInfo* findCoinPack(const GoodsInfo& goods, int goodsId) {
    if (goodsId < 0 || goodsId >= GoodsInfo::kCapacity) return nullptr;
    // Rows are matched by their goodsID, not by position, and the search is bounded by kCapacity
    // as well as by the row count.
    for (int k = 0; k < goods.count && k < GoodsInfo::kCapacity; ++k) {
        if (goods.items[k].goodsID == goodsId) return &goods.items[k];
    }
    return nullptr;
}

} // namespace

bool HostCallbacks::registerNatives(std::vector<std::string>* missing) {
    // JNI declares the name and signature fields as char*, hence the casts. Each signature has to
    // agree with its C function: "(I)V" goes with a jint, "(Z)V" with a jboolean.
    static const JNINativeMethod kEntryPoints[] = {
        {const_cast<char*>("onGameBuySuccessed"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&Java_org_vexmora_cpp_AppActivity_onGameBuySuccessed)},
        {const_cast<char*>("onGameTaskFinishReward"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&Java_org_vexmora_cpp_AppActivity_onGameTaskFinishReward)},
        {const_cast<char*>("onGameSignInSuccessed"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&Java_org_vexmora_cpp_AppActivity_onGameSignInSuccessed)},
        {const_cast<char*>("onGameIconClicked"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_org_vexmora_cpp_AppActivity_onGameIconClicked)},
        {const_cast<char*>("onGameVideoWatched"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_org_vexmora_cpp_AppActivity_onGameVideoWatched)},
    };
    bool all = true;
    for (const JNINativeMethod& entry : kEntryPoints) {
        if (engine::JavaBridge::registerNatives(AdsManager::kActivityClass, &entry, 1)) continue;
        all = false;
        // A missing purchase entry is listed as "onGameBuySuccessed(I)V".
        if (missing) missing->push_back(std::string(entry.name) + entry.signature);
    }
    return all;
}

// The flag is set first, so work arriving from now on runs directly. The list is swapped out
// before the loop because a work item may reach this class again, and changing the vector during
// the loop would invalidate the iteration. A repeated call finds the list empty and does nothing
// more.
void HostCallbacks::onGameDataLoaded() {
    s_gameDataLoaded = true;
    std::vector<std::function<void()>> waiting;
    waiting.swap(s_waiting);
    for (auto& work : waiting)
        work();
}

bool HostCallbacks::isGameDataLoaded() { return s_gameDataLoaded; }

// Waiting work is dropped without being run. A wrapper still in the main thread's queue is not
// removed: it runs later and is judged by the state it finds then.
void HostCallbacks::reset() {
    s_gameDataLoaded = false;
    s_waiting.clear();
}

// The calling thread only fills the queue; the loaded flag and the waiting list are first touched
// when the wrapper runs on the main thread, so they need no lock.
void HostCallbacks::post(std::function<void()> work) {
    mainThreadQueue().post([work = std::move(work)]() { runWhenLoaded(work); });
}

int HostCallbacks::addSaturated(int value, int amount) {
    if (amount <= 0) return value;
    // Summed in 64 bits, since an int sum could overflow before the comparison: INT_MAX - 5 plus
    // 10 gives INT_MAX.
    int64_t sum = static_cast<int64_t>(value) + amount;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

void HostCallbacks::creditCoinPack(int goodsId) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // The table is held by value for the whole method because `pack` points into it; its buyTimes
    // therefore stays the count from before the purchase.
    const GoodsInfo goods = data->getGoodsInfo();
    const GoodsBaseInfo* pack = findCoinPack(goods, goodsId);
    if (!pack) return;
    {
        // The purchase counted and its coins credited: one change, whole or not at all.
        GameDataChange change;
        // With buyTimes 2, 500 coins and a pack of 1000, the change writes 3 and 1500.
        data->setGoodsBaseInfo(goodsId, "buyTimes", addSaturated(pack->buyTimes, 1));
        data->setUserInfo(0, "currCoins", addSaturated(data->getUserInfo().currCoins, pack->coinCount));
        // Leaving here skips the analytics, the purchase token and the notification, so a purchase
        // that was not stored is not announced.
        if (!change.commit()) return; // the failed write was reported
    }

    AdsManager* ads = AdsManager::getInstance();
    ads->uploadCoinBought(pack->goodsPrice, 1, static_cast<float>(pack->coinCount));
    ads->uploadUMengEvent(AnalyticsEvents::kGoodsEvent,
                          AnalyticsEvents::goodsValue(pack->goodsID, AnalyticsEvents::kBuy));
    ads->uploadAdjustEvent(AnalyticsEvents::kCoinPurchaseToken);
    engine::NotificationCenter::getInstance().postNotification(kBuySuccessed);
}

void HostCallbacks::creditOfferWall(int coins) {
    // Zero or negative coins still go through the whole path: the balance is written unchanged,
    // and the notification and a reward of 0 are sent.
    int granted = coins > 0 ? coins : 0;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setUserInfo(0, "currCoins", addSaturated(data->getUserInfo().currCoins, granted));
    engine::NotificationCenter::getInstance().postNotification(kTaskFinishReward);

    AdsManager* ads = AdsManager::getInstance();
    ads->uploadUMengEvent(AnalyticsEvents::kIntegralWallEvent);
    ads->uploadRewardInfo(static_cast<float>(granted), AnalyticsEvents::REWARD_OFFER_WALL);
}

void HostCallbacks::reportSignIn(bool signedIn) {
    if (!signedIn) return;
    AdsManager::getInstance()->submitScore(GameDataBaseManager::getInstance()->getUserInfo().currCoins);
}

extern "C" {

JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameBuySuccessed(JNIEnv*, jobject, jint goodsId) {
    // Only the plain number is captured: the JNIEnv belongs to the calling thread and the activity
    // reference ends with this call, so neither may be used in the deferred work.
    int id = goodsId;
    HostCallbacks::post([id] { HostCallbacks::creditCoinPack(id); });
}

JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameTaskFinishReward(JNIEnv*, jobject, jint coins) {
    int amount = coins;
    HostCallbacks::post([amount] { HostCallbacks::creditOfferWall(amount); });
}

JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameSignInSuccessed(JNIEnv*, jobject, jboolean signedIn) {
    bool value = signedIn == JNI_TRUE;
    HostCallbacks::post([value] { HostCallbacks::reportSignIn(value); });
}

// A clicked icon and a watched video change nothing: the screens grant a video's reward when they request it.
JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameIconClicked(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_vexmora_cpp_AppActivity_onGameVideoWatched(JNIEnv*, jobject) {}

} // extern "C"
