/*
 * Plays the Java host calling into the game and follows the effects through to the coins, the
 * database file, the notifications and the calls back to the host. A delivery enters through a
 * native entry point, which only queues work; runFrame() then drains the queue on the test's
 * thread, as a frame would. The work also waits until the game data is loaded, so most tests begin
 * with loadGameData() and two check the wait itself. Values are read both from the manager and
 * from the file, since a change kept only in memory would be lost. PostWatch splits the host calls
 * into those before and after a notification.
 */
#include "SDK/Bridge/HostCallbacks.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "Data/GameDataBaseManager.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "engine/app/Director.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

#include <climits>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using testing_support::takeHostCalls;

namespace {

// The host class whose static deliver methods the tests call; JNI wants slashes in the name, not
// dots.
const char* const kActivity = "org/vexmora/cpp/AppActivity";

// One int read straight from the player's database file, past every cache.
int readFromFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Returned when the file, the statement or the row is missing. No test expects this value, so
    // a failed read cannot pass for a stored number.
    int value = INT_MIN;
    // Read-only mode does not create a missing file, so the check cannot bring about the file it
    // is looking for.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int(statement, 0);
        }
        // Must come before the close: sqlite3_close refuses to close a connection that still has
        // an open statement. Finalizing null, as after a failed prepare, does nothing.
        sqlite3_finalize(statement);
    }
    // Also needed after a failed open, because SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return value;
}

// Counts the posts of one notification and snapshots what the host and the player record held at each post.
struct PostWatch {
    // Registers under its own address, and the callback captures this, so a watch must stay where
    // it was built and must not be copied.
    explicit PostWatch(const char* name) : name(name) {
        engine::NotificationCenter::getInstance().addObserver(
            this,
            [this] {
                ++posts;
                thread = std::this_thread::get_id();
                // Taking the calls empties the record. What was sent before the post ends up here,
                // and what follows is left for the test's next takeHostCalls(), which is how the
                // tests prove the order.
                callsAtPost = takeHostCalls();
                coinsAtPost = GameDataBaseManager::getInstance()->getUserInfo().currCoins;
            },
            name);
    }
    // Without this the notification center would later call into a destroyed object. It also lets
    // a loop create a new watch per round with its count back at 0.
    ~PostWatch() { engine::NotificationCenter::getInstance().removeObserver(this, name); }
    // Only the pointer is kept and it is used again in the destructor, so the text must outlive
    // the watch; the tests pass constants of HostCallbacks.
    const char* name;
    int posts = 0;
    std::thread::id thread;
    std::vector<std::string> callsAtPost;
    int coinsAtPost = 0;
};

// A real JVM with the Java host, the player's database copied fresh into a temporary writable directory, and the
// engine's main-thread queue, which the test drains as a frame would.
class HostCallbacksTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so it has to be
        // checked before going on.
        if (HasFatalFailure()) return;
        OSTROVEL_START_HOST();
        // Binds the native entry points to the Java class, so the host must already be running.
        ASSERT_TRUE(HostCallbacks::registerNatives());
    }
    // The resources are shared, but the writable directory belongs to the fixture object.
    // GoogleTest builds a new one for each test, so coins and purchases do not carry over.
    GameServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, dir.path(), {}}; }

    // The start-up load: the player's record and the coin packs in memory, then the callbacks may run.
    void loadGameData(int coins) {
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        ASSERT_FALSE(data->isLoadFailed()) << data->getLoadError();
        data->initUserInfo();
        data->initGoodsInfo();
        // Comes after initUserInfo(), which reads the record from the file and would replace the
        // amount.
        data->setUserInfo(0, "currCoins", coins);
        // Ends the wait for the load. Without it the deliveries would stay queued however many
        // frames are run.
        HostCallbacks::onGameDataLoaded();
        takeHostCalls();
    }

    // The last Java argument, false here, keeps the delivery on the calling thread. A failed
    // ASSERT leaves this helper only, and the test goes on.
    static void deliver(const char* method, const char* signature, int value) {
        ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod(kActivity, method, signature, value, false));
    }
    static void deliverPurchase(int goodsId) { deliver("deliverPurchase", "(IZ)V", goodsId); }
    static void deliverOfferCoins(int coins) { deliver("deliverOfferCoins", "(IZ)V", coins); }
    // Returns how many queued jobs ran, which lets a test check that a delivery queued exactly
    // one.
    static size_t runFrame() { return engine::Director::getInstance().getMainThreadQueue().drain(); }
    static int coins() { return GameDataBaseManager::getInstance()->getUserInfo().currCoins; }
    std::string dbFile() const { return dir.file("KelvarinDB.db"); }
    // Runs SQL on the player's file (created by the manager's first use) behind the manager's back.
    void execInFile(const std::string& sql) {
        // The file appears with the manager's first use, and the open below does not create one.
        // Call this before loadGameData(), or the manager will already hold the old values.
        GameDataBaseManager::getInstance();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << dbFile();
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    int coinsInFile() const { return readFromFile(dbFile(), "select currCoins from UserInfo where userID = 0"); }
    int buyTimesInFile(int goodsId) const {
        return readFromFile(dbFile(), "select buyTimes from Goods where goodsID = " + std::to_string(goodsId));
    }

    testing_support::TempDir dir;
};

// The host also records its own deliveries, such as "deliver onGameBuySuccessed(3) on
// host-callback". Only texts that begin with "deliver " are dropped, so the game's calls keep
// their order.
std::vector<std::string> withoutDeliveries(std::vector<std::string> calls) {
    std::erase_if(calls, [](const std::string& call) { return call.rfind("deliver ", 0) == 0; });
    return calls;
}

} // namespace

TEST_F(HostCallbacksTest, APurchaseCreditsThePackReportsItAndPostsOnceInOrder) {
    // Fixes price and coins so that the report can be compared as exact text: 6.5,1,1200.0.
    execInFile("update Goods set goodsPrice = 6.5, coinCount = 1200 where goodsID = 3");
    loadGameData(1000);
    GoodsBaseInfo pack = GameDataBaseManager::getInstance()->getGoodsBaseInfo(3);
    // Stops the test if the pack was not found, as the sums below would then be built on an empty
    // one.
    ASSERT_EQ(pack.goodsID, 3);
    ASSERT_EQ(pack.coinCount, 1200);
    PostWatch posted(HostCallbacks::kBuySuccessed);

    deliverPurchase(3);
    EXPECT_EQ(coins(), 1000) << "the entry point only queues the work";
    EXPECT_EQ(runFrame(), 1u);

    // 1000 + 1200 = 2200, in memory and then in the file.
    EXPECT_EQ(coins(), 1000 + pack.coinCount);
    EXPECT_EQ(coinsInFile(), 1000 + pack.coinCount);
    EXPECT_EQ(GameDataBaseManager::getInstance()->getGoodsBaseInfo(3).buyTimes, pack.buyTimes + 1);
    EXPECT_EQ(buyTimesInFile(3), pack.buyTimes + 1);
    ASSERT_EQ(posted.posts, 1);
    EXPECT_EQ(posted.coinsAtPost, 1000 + pack.coinCount) << "coins are stored before the post";
    EXPECT_EQ(withoutDeliveries(posted.callsAtPost),
              (std::vector<std::string>{
                  "uploadCoinBought(FIF)V 6.5,1,1200.0",
                  "uploadUMengEvent(Ljava/lang/String;Ljava/lang/String;)V GoodsEvent,GoodsId_03_Buy",
                  std::string("uploadAdjustEvent(Ljava/lang/String;)V ") + AnalyticsEvents::kCoinPurchaseToken,
              }))
        << "price and coins, the goods event and the token reach the host before the post";
    EXPECT_EQ(takeHostCalls(), std::vector<std::string>{}) << "nothing after the post";
}

TEST_F(HostCallbacksTest, APurchaseThatNamesNoCoinPackChangesNothing) {
    // Pack 4 is in the id range but has no row in this player's goods table.
    execInFile("delete from Goods where goodsID = 4");
    loadGameData(500);
    PostWatch posted(HostCallbacks::kBuySuccessed);
    for (int goodsId : {4, 5, -1, 1000, INT_MIN}) {
        deliverPurchase(goodsId);
        // One frame per id, so that a wrong credit is reported with the id that caused it.
        runFrame();
        EXPECT_EQ(coins(), 500) << goodsId;
    }
    EXPECT_EQ(coinsInFile(), 500);
    EXPECT_EQ(posted.posts, 0);
    EXPECT_EQ(withoutDeliveries(takeHostCalls()), std::vector<std::string>{});
}

TEST_F(HostCallbacksTest, OfferWallCoinsAreAddedPostedAndReported) {
    loadGameData(100);
    struct Case {
        int coins;
        int added;
        const char* reported;
    } cases[] = {
        {250, 250, "250.0"},
        {0, 0, "0.0"},   // still posts and reports
        {-40, 0, "0.0"}, // a negative amount adds nothing
    };
    // Runs along with the player's coins: 100, then 350 after the first case, and still 350 after
    // 0 and -40.
    int expected = 100;
    for (const Case& c : cases) {
        PostWatch posted(HostCallbacks::kTaskFinishReward);
        deliverOfferCoins(c.coins);
        runFrame();
        expected += c.added;
        EXPECT_EQ(coins(), expected) << c.coins;
        EXPECT_EQ(coinsInFile(), expected) << c.coins;
        EXPECT_EQ(posted.posts, 1) << c.coins;
        EXPECT_EQ(posted.coinsAtPost, expected) << c.coins;
        // The reverse of a purchase, where the reports go out before the post.
        EXPECT_EQ(withoutDeliveries(posted.callsAtPost), std::vector<std::string>{}) << "reports follow the post";
        EXPECT_EQ(takeHostCalls(), (std::vector<std::string>{
                                       "uploadUMengEvent(Ljava/lang/String;)V IntegralWallEvent",
                                       std::string("uploadRewardInfo(FI)V ") + c.reported + ",3",
                                   }))
            << c.coins;
    }
}

// INT_MAX - 5 plus 100 would overflow a signed int, which is undefined in C++, so the sum must
// stop at the limit. The purchase that follows starts from the full amount and adds nothing.
TEST_F(HostCallbacksTest, CoinsStopAtTheIntMaximum) {
    loadGameData(INT_MAX - 5);
    deliverOfferCoins(100);
    runFrame();
    EXPECT_EQ(coins(), INT_MAX);
    deliverPurchase(3);
    runFrame();
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(coinsInFile(), INT_MAX);
    // A negative balance is allowed and grows normally, but a negative addition counts as 0, so 7
    // stays 7.
    EXPECT_EQ(HostCallbacks::addSaturated(-10, 4), -6);
    EXPECT_EQ(HostCallbacks::addSaturated(7, -3), 7);
}

TEST_F(HostCallbacksTest, ASignInSubmitsTheCoinsAsTheScore) {
    loadGameData(4321);
    ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod(kActivity, "deliverSignIn", "(ZZ)V", false, false));
    ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod(kActivity, "deliverIconClicked", "()V"));
    ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod(kActivity, "deliverVideoWatched", "()V"));
    // One frame runs the three deliveries together; the sign-in with false must not send a score.
    runFrame();
    EXPECT_EQ(withoutDeliveries(takeHostCalls()), std::vector<std::string>{}) << "signed out, icon, video: nothing";
    ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod(kActivity, "deliverSignIn", "(ZZ)V", true, false));
    runFrame();
    EXPECT_EQ(withoutDeliveries(takeHostCalls()), std::vector<std::string>{"submitScore(I)V 4321"});
    EXPECT_EQ(coins(), 4321);
}

TEST_F(HostCallbacksTest, CallbacksBeforeTheLoadWaitForIt) {
    // The player's file holds 700 coins from an earlier session; nothing is loaded yet.
    execInFile("update UserInfo set currCoins = 700 where userID = 0");
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    PostWatch bought(HostCallbacks::kBuySuccessed);
    PostWatch rewarded(HostCallbacks::kTaskFinishReward);
    deliverPurchase(3);
    deliverOfferCoins(50);
    // Several frames, because waiting work has to survive being looked at and put off more than
    // once.
    for (int frame = 0; frame < 3; ++frame)
        runFrame();
    EXPECT_EQ(coinsInFile(), 700) << "an unloaded record must not overwrite the stored coins";
    EXPECT_EQ(bought.posts + rewarded.posts, 0);

    data->initUserInfo();
    data->initGoodsInfo();
    // Read after the load and before the wait ends, as this test leaves the pack's coins as the
    // database has them.
    int packCoins = data->getGoodsBaseInfo(3).coinCount;
    // Runs the waiting work itself: no frame is drained between this call and the checks.
    HostCallbacks::onGameDataLoaded();
    EXPECT_EQ(coins(), 700 + packCoins + 50) << "the paid purchase and the reward both arrive, in order";
    EXPECT_EQ(coinsInFile(), 700 + packCoins + 50);
    EXPECT_EQ(bought.posts, 1);
    EXPECT_EQ(rewarded.posts, 1);
    // The 50 coins of the reward are not yet included, which proves the order; the final sum would
    // be the same either way.
    EXPECT_EQ(bought.coinsAtPost, 700 + packCoins) << "the purchase ran first";
}

TEST_F(HostCallbacksTest, ACallbackFromAnotherJavaThreadRunsOnTheMainThread) {
    loadGameData(0);
    PostWatch posted(HostCallbacks::kBuySuccessed);
    // The last argument, true, makes the host deliver from a thread of its own.
    ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod(kActivity, "deliverPurchase", "(IZ)V", 3, true));
    // Waits until the host's thread has delivered, with a limit. Draining earlier could find the
    // queue still empty and fail by chance.
    ASSERT_EQ(engine::JavaBridge::callStaticBooleanMethod(kActivity, "awaitDeliveries", "(J)Z", 10000), true);
    EXPECT_EQ(posted.posts, 0) << "nothing runs on the host's thread";
    runFrame();
    ASSERT_EQ(posted.posts, 1);
    // The test's thread acts as the main thread here, since it is the one that drains the queue.
    EXPECT_EQ(posted.thread, std::this_thread::get_id());
    std::vector<std::string> calls = posted.callsAtPost;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "deliver onGameBuySuccessed(3) on host-callback") << "the host called from its thread";
}

TEST_F(HostCallbacksTest, TheJavaHostCompletesAPurchaseTheShopStarted) {
    loadGameData(10);
    GoodsBaseInfo pack = GameDataBaseManager::getInstance()->getGoodsBaseInfo(3);
    testing_support::setHostSetting("purchase.complete", "true");
    // Tells the host which goods id to deliver for this product name, since buyItem() passes only
    // the name.
    testing_support::setHostSetting("product." + pack.goodsName, "3");
    AdsManager::getInstance()->buyItem(pack.goodsName);
    // Holds even if the host's thread has already delivered, because the credit needs a frame.
    EXPECT_EQ(coins(), 10) << "buying credits nothing by itself";
    ASSERT_EQ(engine::JavaBridge::callStaticBooleanMethod(kActivity, "awaitDeliveries", "(J)Z", 10000), true);
    runFrame();
    EXPECT_EQ(coins(), 10 + pack.coinCount);
}

TEST_F(HostCallbacksTest, LeavingTheStartUpSceneAlsoEndsTheWait) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* startUp = engine::Scene::create();
    startUp->setTag(1);
    director.runWithScene(startUp);
    director.step(engine::Director::FIXED_DT);
    deliverOfferCoins(30);
    for (int frame = 0; frame < 3; ++frame)
        director.step(engine::Director::FIXED_DT);
    // The scene with tag 1 is still running, so the reward keeps waiting.
    EXPECT_FALSE(HostCallbacks::isGameDataLoaded());

    // Loads the data without calling onGameDataLoaded(), so that only the scene change can end the
    // wait.
    data->initUserInfo();
    data->initGoodsInfo();
    // The starting amount is whatever the database holds, so the check below is relative: this
    // plus 30.
    int stored = coins();
    engine::Scene* home = engine::Scene::create();
    home->setTag(2);
    director.replaceScene(home);
    director.step(engine::Director::FIXED_DT); // the change happens at the end of this frame
    director.step(engine::Director::FIXED_DT); // the waiting work runs in this one
    EXPECT_TRUE(HostCallbacks::isGameDataLoaded());
    EXPECT_EQ(coins(), stored + 30);
    // The director is shared by the whole process; without the reset, the home scene would still
    // be running in the next test.
    director.reset();
}
