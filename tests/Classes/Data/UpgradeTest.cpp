// The upgrade chain on player databases of every old version, built from the shipped content and the fixtures.
#include "DataTestSupport.h"

using namespace data_test;

namespace {
int s_currentVersion = 153051;
int currentVersion() { return s_currentVersion; }

// The rows of one table as text, in row order.
std::string tableRows(SQLite::Database& db, const std::string& table) {
    std::string out;
    SQLite::Statement rows(db, "SELECT * FROM \"" + table + "\" ORDER BY rowid;");
    while (rows.executeStep()) {
        for (int i = 0; i < rows.getColumnCount(); ++i)
            out += rows.getColumn(i).getString() + "|";
        out += "\n";
    }
    return out;
}

// Every table of a database file, in name order, with its CREATE statement and its rows.
std::string dumpDatabase(const std::string& path) {
    SQLite::Database db(path);
    std::string out;
    SQLite::Statement list(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name;");
    while (list.executeStep()) {
        std::string table = list.getColumn(0).getString();
        out += "[" + table + "] " + list.getColumn(1).getString() + "\n" + tableRows(db, table);
    }
    return out;
}

class UpgradeTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        s_currentVersion = 153051;
        HostVersionCode::setSource(currentVersion);
    }

    // A player database of the given version with a player in the middle of the campaign.
    void preparePlayer(int version) {
        std::vector<std::string> extra = {fixture("old_player.sql")};
        if (version >= 123051) extra.push_back(fixture("login_gift_tables.sql"));
        buildFromContent(playerDatabase(), extra);
        GameDataManager::getInstance()->setVersionCode(version);
    }

    // Whether a value of the player's file equals the same value in the shipped database.
    bool asShipped(const std::string& sql) {
        return queryText(sql) == SQLite::Database(shippedDatabase()).execAndGet(sql).getString();
    }
    bool tableExists(const std::string& name) {
        return queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name + "';") == 1;
    }
    bool userInfoHasKey() {
        return queryInt("SELECT pk FROM pragma_table_info('UserInfo') WHERE name = 'userID';") == 1;
    }
    bool guideFlagsSet() {
        for (const char* key : {"isFinishGameGuide1", "isFinishGameGuide2", "isFinishGameGuide3", "isFinishGameGuide4",
                                "isFinishHeroGuide", "isFinishSettleGuide"}) {
            if (!GameDataManager::getInstance()->getBoolForKey(key, false)) return false;
        }
        return true;
    }
    void expectProgressKept() {
        EXPECT_EQ(queryText("SELECT userID||','||maxMapID||','||currMapID||','||currCoins||','||achievePoint||','||"
                            "achieveLevel||','||towerID||','||towerLevel||','||heroID||','||heroLevel FROM UserInfo;"),
                  "0,12,11,4321,250,5,1,7,2,3");
        EXPECT_EQ(queryInt("SELECT count(*) FROM UserInfo;"), 1);
        EXPECT_EQ(queryInt("SELECT currCount FROM Prop WHERE propID = 1;"), 3);
        EXPECT_EQ(queryInt("SELECT learnState FROM Talent WHERE talentID = 1;"), 1);
        EXPECT_EQ(queryInt("SELECT unlockStatus FROM Hero WHERE heroID = 2;"), 1);
        EXPECT_EQ(queryInt("SELECT mapStar FROM Map WHERE mapID = 12;"), 3);
        EXPECT_EQ(queryInt("SELECT currCount FROM TaskList7 WHERE taskID = 0;"), 150);
    }
};
} // namespace

// What each step leaves behind: the step to 113051 maps 0-7's prop lists (the step to 153051 too), the step to
// 123051 maps 14-20's prop lists and the login-gift tables, the step to 133051 map 9's prop times, the step to
// 153051 maps 0-7's reward ranges, the rebuilt MapConfig and the keyed UserInfo.
TEST_F(UpgradeTest, EveryStoredAndCurrentPairRunsExactlyItsSteps) {
    struct Case {
        int stored, current, expectedVersion;
        bool maps0to7, maps14to20, map9, last;
    };
    const Case cases[] = {
        {103038, 153051, 153051, true, true, true, true},
        {103038, 113051, 113051, true, false, false, false},
        {103038, 123051, 123051, true, true, false, false},
        {103038, 133051, 133051, true, true, true, false},
        {113051, 123051, 123051, false, true, false, false},
        {113051, 133051, 133051, false, true, true, false},
        {113051, 153051, 153051, true, true, true, true},
        {123051, 133051, 133051, false, false, true, false},
        {123051, 153051, 153051, true, false, true, true},
        {133051, 153051, 153051, true, false, false, true},
        // Nothing to do: the same version, an older one, a stored version no driver knows.
        {123051, 123051, 123051, false, false, false, false},
        {123051, 113051, 123051, false, false, false, false},
        {153051, 163000, 153051, false, false, false, false},
        {140000, 153051, 140000, false, false, false, false},
        // An application newer than every known version upgrades to the newest known one; one between two
        // known versions to the one below it.
        {133051, 163000, 153051, true, false, false, true},
        {103038, 125000, 123051, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(c.current));
        resetSingletons();
        std::filesystem::remove_all(dir.file("data"));
        ASSERT_TRUE(engine::FileSystem::getInstance().setWritablePath(dir.file("data")));
        std::filesystem::remove(resourceDatabase());
        installShipped();
        preparePlayer(c.stored);
        s_currentVersion = c.current;
        DebugCapture debug;

        auto* manager = GameDataBaseManager::getInstance();
        manager->updateDB();

        EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), c.expectedVersion);
        bool ranAnything = c.expectedVersion != c.stored;
        EXPECT_EQ(debug.starting("upgrade: reads the shipped database").size(), ranAnything ? 1u : 0u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("data")), {}), 2)
            << "the database and the settings: the shipped database is read where it lies";
        EXPECT_EQ(asShipped("SELECT propTime||propMinRate FROM Map WHERE mapID = 0;"), c.maps0to7);
        EXPECT_EQ(asShipped("SELECT propTime||propMinRate FROM Map WHERE mapID = 15;"), c.maps14to20);
        EXPECT_EQ(asShipped("SELECT propTime FROM Map WHERE mapID = 9;"), c.map9);
        EXPECT_EQ(asShipped("SELECT rewardMinRate FROM Map WHERE mapID = 3;"), c.last);
        EXPECT_EQ(userInfoHasKey(), c.last);
        EXPECT_EQ(queryInt("SELECT count(*) FROM MapConfig;") == 90, c.last);
        EXPECT_EQ(guideFlagsSet(), c.last);
        EXPECT_EQ(tableExists("LoginGift"), c.stored >= 123051 || c.maps14to20);
        EXPECT_EQ(asShipped("SELECT soldierRecruitSpeed FROM MapConfig WHERE mapID = 14 AND userID = 1;"),
                  c.maps14to20 || c.map9 || c.last);
        EXPECT_FALSE(tableExists("UserInfoTemp"));
        expectProgressKept();

        // The game then loads whatever was done.
        loadAll();
        EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        EXPECT_EQ(manager->getUserInfo().currCoins, 4321);
    }
}

TEST_F(UpgradeTest, LastStepLeavesMapConfigAndTowerLevelEqualToTheShippedTables) {
    installShipped();
    preparePlayer(103038);
    GameDataBaseManager::getInstance()->updateDB();
    SQLite::Database player(playerDatabase());
    SQLite::Database shipped(shippedDatabase());
    for (const char* table : {"MapConfig", "TowerLevel", "LoginGift", "LoginGiftReward"}) {
        EXPECT_EQ(tableRows(player, table), tableRows(shipped, table)) << table;
    }
    EXPECT_EQ(queryText("SELECT sql FROM sqlite_master WHERE name = 'UserInfo';"),
              "CREATE TABLE 'UserInfo' ( 'userID'  INTEGER NOT NULL, 'maxMapID'  INTEGER, 'currMapID'  INTEGER, "
              "'currCoins'  INTEGER, 'achievePoint'  INTEGER, 'achieveLevel'  INTEGER, 'towerID'  INTEGER, "
              "'towerLevel'  INTEGER, 'heroID'  INTEGER, 'heroLevel'  INTEGER, PRIMARY KEY('userID' ASC) )");
}

TEST_F(UpgradeTest, CopiedIntervalsAreWrittenWithTwoDecimals) {
    buildFromContent(resourceDatabase(), {});
    SQLite::Database(resourceDatabase(), SQLite::OPEN_READWRITE)
        .exec(
            "UPDATE MapConfig SET soldierRecruitSpeed = 1.257, soldierDispatchSpeed = 0.333 WHERE mapID = 21 AND "
            "userID = 1;");
    preparePlayer(123051);
    s_currentVersion = 133051;
    DebugCapture debug;
    GameDataBaseManager::getInstance()->updateDB();
    EXPECT_TRUE(
        debug.has("update MapConfig set soldierRecruitSpeed=1.26, soldierDispatchSpeed=0.33 "
                  "where mapID=21 and userID=1;"));
    EXPECT_DOUBLE_EQ(queryReal("SELECT soldierRecruitSpeed FROM MapConfig WHERE mapID = 21 AND userID = 1;"), 1.26);
}

TEST_F(UpgradeTest, FailureInsideAStepLeavesEverythingAsItWasAndTheGameStillLoads) {
    // The shipped MapConfig has a column more than the game's: the last step fails at its copy, after it has
    // already dropped and rebuilt MapConfig.
    buildFromContent(resourceDatabase(), {fixture("shipped_with_a_wider_map_config.sql")});
    preparePlayer(103038);
    std::string before = dumpDatabase(playerDatabase());
    DebugCapture debug;

    auto* manager = GameDataBaseManager::getInstance();
    manager->updateDB();

    EXPECT_EQ(dumpDatabase(playerDatabase()), before);
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 103038);
    EXPECT_EQ(queryInt("PRAGMA user_version;"), 0) << "the version rolls back with the steps";
    EXPECT_FALSE(guideFlagsSet()) << "the tutorial flags roll back with them";
    resetSingletons();
    EXPECT_FALSE(guideFlagsSet()) << "and nothing of them was saved";
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 103038);
    EXPECT_TRUE(debug.has("Error: the upgrade from 103038 to 153051 failed; the game database keeps version 103038"));

    manager = loadAll();
    EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    EXPECT_EQ(manager->getUserInfo().currCoins, 4321);
    EXPECT_TRUE(manager->getLoginGiftInfo().empty());
    EXPECT_EQ(manager->getTowerLevelInfo().count, 30);

    // With a sound shipped database the next start upgrades.
    resetSingletons();
    std::filesystem::remove(resourceDatabase());
    installShipped();
    GameDataBaseManager::getInstance()->updateDB();
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 153051);
    expectProgressKept();
}

// A shipped database that a new game would refuse is refused by the upgrade too, before anything changes: the
// player's file stays as it was and the warning names the shipped file.
TEST_F(UpgradeTest, AShippedDatabaseWithAnEmptyOrMissingTableIsRefusedAndNothingChanges) {
    const struct {
        const char* name;
        const char* sql;
        const char* says;
    } cases[] = {
        {"empty MapConfig", "DELETE FROM MapConfig;", "it has no rows in MapConfig"},
        {"empty TowerLevel", "DELETE FROM TowerLevel;", "it has no rows in TowerLevel"},
        {"no TowerLevel", "DROP TABLE TowerLevel;", "it lacks the tables TowerLevel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSingletons();
        std::filesystem::remove(playerDatabase());
        buildFromContent(resourceDatabase(), {});
        SQLite::Database(resourceDatabase(), SQLite::OPEN_READWRITE).exec(c.sql);
        preparePlayer(103038);
        std::string before = dumpDatabase(playerDatabase());
        WarningCapture log;

        auto* manager = loadAll();
        EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        EXPECT_EQ(dumpDatabase(playerDatabase()), before);
        EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 103038);
        EXPECT_FALSE(guideFlagsSet());
        EXPECT_EQ(manager->getUserInfo().currCoins, 4321);
        EXPECT_TRUE(log.contains("the game's own database " + resourceDatabase() + " is broken (" + c.says))
            << log.text();
    }
}

TEST_F(UpgradeTest, QuotesAndUriCharactersInThePathsDoNotBreakTheAttach) {
    ASSERT_TRUE(engine::FileSystem::getInstance().setWritablePath(dir.file("player's \"data\"")));
    // The shipped file is attached by a URI: '?', '#' and '%' in its path must not cut it short.
    std::string resources = dir.file("res?ources #1 100%");
    std::filesystem::create_directories(resources);
    engine::FileSystem::getInstance().setResourceRoot(resources);
    std::filesystem::copy_file(shippedDatabase(), resources + "/KelvarinDB2.db");
    preparePlayer(113051);
    GameDataBaseManager::getInstance()->updateDB();
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 153051);
    EXPECT_TRUE(userInfoHasKey());
    expectProgressKept();
}

TEST_F(UpgradeTest, RebuildOfThePlayerTableFinishesAfterAnEarlierInterruption) {
    installShipped();
    preparePlayer(133051);
    SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE).exec("ALTER TABLE UserInfo RENAME TO UserInfoTemp;");
    GameDataBaseManager::getInstance()->updateDB();
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 153051);
    EXPECT_TRUE(userInfoHasKey());
    EXPECT_FALSE(tableExists("UserInfoTemp"));
    expectProgressKept();
}

TEST_F(UpgradeTest, TheDatabasesOwnVersionDecidesSoLostOrStaleSettingsNeverUpgradeItAgain) {
    installShipped();
    struct Case {
        const char* name;
        bool settingsLost; // else stale: an older version than the database's
    };
    for (const Case& c : {Case{"settings lost", true}, Case{"settings stale", false}}) {
        SCOPED_TRACE(c.name);
        resetSingletons();
        std::filesystem::remove(playerDatabase());
        // A database at the current version with progress the upgrade would undo.
        preparePlayer(153051);
        SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE)
            .exec("PRAGMA user_version = 153051; UPDATE LoginGift SET rewardFinish = 1 WHERE giftID = 0;");
        if (c.settingsLost) {
            engine::SettingsStore::getInstance().deleteValueForKey("game_versioncode");
        } else {
            GameDataManager::getInstance()->setVersionCode(113051);
        }
        engine::SettingsStore::getInstance().flush();
        resetSingletons();
        DebugCapture debug;

        auto* manager = loadAll();
        ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        EXPECT_TRUE(debug.starting("copyFile").empty()) << "no upgrade ran";
        EXPECT_FALSE(guideFlagsSet()) << "the tutorial flags are left alone";
        EXPECT_EQ(queryInt("SELECT rewardFinish FROM LoginGift WHERE giftID = 0;"), 1) << "login-gift progress kept";
        EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 153051) << "the setting follows the database";
    }
}

TEST_F(UpgradeTest, TheVersionGoesIntoTheFileWithTheUpgradeAndOnAnOlderFileAtItsFirstLoad) {
    installShipped();
    preparePlayer(103038);
    loadAll();
    EXPECT_EQ(queryInt("PRAGMA user_version;"), 153051);
    expectProgressKept();

    // A file from before the database carried its version, already at the current one.
    resetSingletons();
    std::filesystem::remove(playerDatabase());
    preparePlayer(153051);
    ASSERT_EQ(queryInt("PRAGMA user_version;"), 0);
    auto* manager = loadAll();
    ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    EXPECT_EQ(queryInt("PRAGMA user_version;"), 153051);
}

// The upgrade stores the tutorial flags and the version with its own transaction: a crash after the database's
// commit, before the settings file was written, still ends with both at the next start (from the database's
// settings journal), and no second upgrade runs.
TEST_F(UpgradeTest, TheTutorialFlagsFollowAnUpgradeCutShortAfterItsCommit) {
    installShipped();
    preparePlayer(103038);
    engine::SettingsStore::getInstance().flush();
    const std::string settingsPath = engine::SettingsStore::getInstance().filePath();
    const std::string before = readText(settingsPath);
    loadAll();
    ASSERT_TRUE(guideFlagsSet());

    resetSingletons();
    std::ofstream(settingsPath) << before; // the settings file as the kill left it
    DebugCapture debug;
    auto* manager = loadAll();
    ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    EXPECT_TRUE(guideFlagsSet());
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 153051);
    EXPECT_TRUE(debug.starting("upgrade: reads the shipped database").empty()) << "no second upgrade";
    expectProgressKept();
}
