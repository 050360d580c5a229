/*
 * Tests the daily login bookkeeping and the saved settings of GameDataManager across simulated
 * restarts. startAt() drops the manager and the store, sets the clock and creates the manager
 * again, which does its bookkeeping on creation. Tests then compare the manager's getters with the
 * stored keys or the file itself. Whatever has to survive a restart must have reached the file,
 * since nothing in memory is carried over.
 */
#include "SDK/Common/GameDataManager.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using engine::SettingsStore;

namespace {

// The keys that a start must leave in the store, even while it removes obsolete ones.
const char* const kBookkeepingKeys[] = {"logintime",      "currlogintime",    "currvideotime",
                                        "lastlogin_year", "lastlogin_month",  "lastlogin_day",
                                        "lastlogin_hour", "lastlogin_minute", "lastlogin_second"};

// Returns the exact bytes, so two reads can be compared to prove that nothing was written. A file
// that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test is a player's device: one writable directory whose store survives "restarts" (a new process is a
// released manager plus a store that reads its file again).
class GameDataManagerTest : public testing_support::GameTest {
protected:
    // The test framework builds a new fixture for each test, so each gets its own directory and no
    // settings from another.
    GameServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, dir.path(), {}}; }
    // A process start at the given local time.
    GameDataManager* startAt(LoginTime when) {
        // The clock is set before getInstance(), because creating the manager compares the date
        // with the stored one.
        GameDataManager::releaseInstance();
        SettingsStore::destroyInstance();
        GameDataManager::setClock(when);
        return GameDataManager::getInstance();
    }
    // Fetched anew at each use: a reference kept across startAt() would point to a destroyed
    // store.
    SettingsStore& store() { return SettingsStore::getInstance(); }
    testing_support::TempDir dir;
};

} // namespace

TEST_F(GameDataManagerTest, FirstStartEver) {
    GameDataManager* data = startAt({2026, 12, 26, 7, 45, 12});
    // The default is the opposite of the expected value, so a key that was never written fails.
    // The -1 below does the same for counters whose real value may be 0.
    EXPECT_FALSE(store().getBoolForKey("isFirstLoginTime", true));
    EXPECT_EQ(store().getIntegerForKey("logintime", -1), 1);
    EXPECT_EQ(store().getIntegerForKey("currlogintime", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("currvideotime", -1), 5);
    EXPECT_EQ(store().getIntegerForKey("lastlogin_year", 0), 2026);
    EXPECT_EQ(store().getIntegerForKey("lastlogin_month", 0), 12);
    EXPECT_EQ(store().getIntegerForKey("lastlogin_day", 0), 26);
    EXPECT_EQ(store().getIntegerForKey("lastlogin_hour", 0), 7);
    EXPECT_EQ(store().getIntegerForKey("lastlogin_minute", 0), 45);
    EXPECT_EQ(store().getIntegerForKey("lastlogin_second", 0), 12);
    EXPECT_EQ(data->getLoginTime(), 1);
    EXPECT_EQ(data->getCurrLoginTime(), 0);
    EXPECT_EQ(data->getCurrVideoTime(), 5);
    EXPECT_EQ(data->getVersionCode(), 103038);
}

TEST_F(GameDataManagerTest, SameDayChangesNothingEvenAfterVideosWereUsed) {
    // Lowered from 5 to 2, so that a wrong daily reset would be visible.
    startAt({2026, 12, 26, 7, 0, 0})->setCurrVideoTime(2);
    std::string before = readFile(store().filePath());

    GameDataManager* data = startAt({2026, 12, 26, 23, 59, 59});
    EXPECT_EQ(readFile(store().filePath()), before) << "a second start on the same day writes nothing";
    EXPECT_EQ(data->getCurrVideoTime(), 2);
    EXPECT_EQ(data->getLoginTime(), 1);
    EXPECT_EQ(data->getLastLoginTime().hour, 7) << "the day's first start stays the recorded one";
}

TEST_F(GameDataManagerTest, EveryOtherDateCountsAsANewDay) {
    struct Case {
        const char* what;
        LoginTime when;
    };
    // Each date is compared with the one before it, not with the first start. The third case
    // differs from the second only in the year and the fourth from the third only in the month, so
    // all parts of the date must count.
    const Case cases[] = {
        {"next day", {2026, 12, 27, 0, 0, 1}},
        {"clock set back", {2026, 12, 20, 12, 0, 0}},
        {"same date a year later", {2027, 12, 20, 12, 0, 0}},
        {"same day of another month", {2027, 11, 20, 12, 0, 0}},
    };
    startAt({2026, 12, 26, 9, 0, 0})->setCurrVideoTime(0);
    int expectedDays = 1;
    for (const Case& c : cases) {
        GameDataManager* data = startAt(c.when);
        // The counter runs 2, 3, 4, 5 over the cases, and getCurrLoginTime() stays one behind with
        // 1, 2, 3, 4.
        ++expectedDays;
        EXPECT_EQ(data->getLoginTime(), expectedDays) << c.what;
        EXPECT_EQ(data->getCurrLoginTime(), expectedDays - 1) << c.what;
        EXPECT_EQ(data->getCurrVideoTime(), 5) << c.what;
        EXPECT_EQ(store().getIntegerForKey("lastlogin_year", 0), c.when.year) << c.what;
        EXPECT_EQ(store().getIntegerForKey("lastlogin_day", 0), c.when.day) << c.what;
        // Moves the counter away from 5, so the next case shows that the new day restored it.
        data->setCurrVideoTime(1);
    }
    // Each counted day is written to the file, not only kept in memory.
    SettingsStore::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("logintime", 0), expectedDays);
    EXPECT_EQ(store().getIntegerForKey("currvideotime", 0), 1);
}

TEST_F(GameDataManagerTest, ObsoleteKeysGoAtEveryStart) {
    const char* obsolete[] = {"login_first",          "playvideo_times",    "videoplaytime_second",
                              "videoplaytime_minute", "videoplaytime_hour", "videoplaytime_day",
                              "videoplaytime_month",  "videoplaytime_year", "game_language"};
    startAt({2026, 1, 1, 0, 0, 0});
    for (const char* key : obsolete)
        store().setStringForKey(key, "old");
    // Replaces one "old" text with a number, so removal is tested for an integer value too.
    store().setIntegerForKey("playvideo_times", 3);
    // The next start reads the file again, so the obsolete keys must be on disk for it to find
    // them.
    store().flush();

    // Still the same day, which shows that the clean-up does not depend on a new day.
    startAt({2026, 1, 1, 1, 0, 0});
    SettingsStore::destroyInstance(); // read back what the start left on disk
    for (const char* key : obsolete)
        EXPECT_FALSE(store().hasKey(key)) << key;
    for (const char* key : kBookkeepingKeys)
        EXPECT_TRUE(store().hasKey(key)) << key;
}

TEST_F(GameDataManagerTest, DefaultsAndValuesSurviveARestart) {
    GameDataManager* data = startAt({2026, 6, 1, 8, 0, 0});
    EXPECT_FALSE(data->getBoolForKey("isRated", false));
    EXPECT_TRUE(data->getBoolForKey("isOpenMusicSwitch", true));
    EXPECT_EQ(data->getIntegerForKey("UseCoinCount", 0), 0);
    EXPECT_TRUE(data->getGameMusicVoice());

    data->setBoolForKey("isFinishGameGuide1", true);
    data->setIntegerForKey("UseCoinCount", 2500);
    data->setVersionCode(153051);
    // Lasts only because the next start is on the same date; a new day would change this counter.
    data->setCurrLoginTime(4);
    data->setStringForKey("note", "a b");
    data->setFloatForKey("f", 1.25f);
    // 0.1 has no exact binary form, so the equality check after the restart fails if digits are
    // lost in the file. The float 1.25 is exact.
    data->setDoubleForKey("d", 0.1);
    data->setGameShock(false);

    // No flush comes before this, so the setters' values must reach the file without the caller's
    // help.
    data = startAt({2026, 6, 1, 9, 0, 0});
    EXPECT_TRUE(data->getBoolForKey("isFinishGameGuide1", false));
    EXPECT_EQ(data->getIntegerForKey("UseCoinCount", 0), 2500);
    EXPECT_EQ(data->getVersionCode(), 153051);
    EXPECT_EQ(data->getCurrLoginTime(), 4);
    EXPECT_EQ(data->getStringForKey("note", ""), "a b");
    EXPECT_EQ(data->getFloatForKey("f", 0.0f), 1.25f);
    EXPECT_EQ(data->getDoubleForKey("d", 0.0), 0.1);
    EXPECT_EQ(data->getDoubleForKey("absent", 2.5), 2.5);
    EXPECT_FALSE(data->getGameShock());
}
