// The game database's life: the first-run copy, opening, loading and what happens when files are bad.
#include "DataTestSupport.h"
#include "engine/base/Log.h"

#include <chrono>

using namespace data_test;

namespace {
// Built on DataTest rather than LoadedDataTest, because each test must lay out its own files
// before the first getInstance(): the manager settles at that point which player file it has.
class GameDataBaseLifeTest : public DataTest {};

// The error_code overload keeps a missing file from throwing. It yields -1, which no real size
// equals, so a player file that was not copied fails the size comparison with the shipped one.
long long fileSize(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}
} // namespace

TEST_F(GameDataBaseLifeTest, AMissingPlayerFileIsCopiedAndStampedWithTheHostVersion) {
    installShipped();
    // With the key gone, the version read back further down can only have been stored by this
    // load.
    engine::SettingsStore::getInstance().deleteValueForKey("game_versioncode");
    HostVersionCode::setSource([] { return 133051; });

    auto* manager = loadAll();
    EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    // Sizes are compared, not bytes: the copy also gets its own user_version, which SQLite keeps
    // in the file header, so the contents differ while the length stays the same.
    EXPECT_EQ(fileSize(playerDatabase()), fileSize(shippedDatabase()));
    EXPECT_EQ(GameDataManager::getInstance()->getVersionCode(), 133051);
    EXPECT_EQ(manager->getMapInfo().count, 45);
    EXPECT_EQ(queryInt("PRAGMA user_version;"), 133051) << "the file carries its own version";
    // Counting directory entries catches leftovers of any name, which a check for one particular
    // temporary file would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("data")), {}), 2)
        << "the database and the settings, no temporary file";
}

TEST_F(GameDataBaseLifeTest, RelativeResourceRootIsFoundFromTheWorkingDirectory) {
    installShipped();
    // Replaces the root given at service start with the same directory expressed relative to the
    // working directory. This must happen before loadAll(), whose getInstance() looks for the
    // shipped file.
    engine::FileSystem::getInstance().setResourceRoot(
        std::filesystem::relative(dir.file("resources"), std::filesystem::current_path()).string());
    auto* manager = loadAll();
    EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    EXPECT_EQ(fileSize(playerDatabase()), fileSize(shippedDatabase()));
}

TEST_F(GameDataBaseLifeTest, ExistingPlayerFileIsKeptAndNoVersionIsStored) {
    installShipped();
    buildFromContent(playerDatabase(), {});
    // The value 777 marks this file, so reading it back shows that no shipped copy replaced it.
    // The connection is a temporary and closes at the end of the statement, before the manager
    // opens the same file.
    SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE).exec("UPDATE UserInfo SET currCoins = 777;");

    auto* manager = GameDataBaseManager::getInstance();
    manager->initUserInfo();
    EXPECT_EQ(manager->getUserInfo().currCoins, 777);
    // Storing the version belongs to the first-run copy. With a player file already present the
    // key stays absent, even though the manager opened and read that file.
    EXPECT_FALSE(engine::SettingsStore::getInstance().hasKey("game_versioncode"));
}

TEST_F(GameDataBaseLifeTest, MissingOrBrokenShippedDatabaseIsAClearErrorAndLeavesNoPlayerFile) {
    struct Case {
        const char* name;
        std::string shippedBytes; // empty: no shipped file at all
    };
    std::string shipped = readText(shippedDatabase());
    // The overwritten range starts at 40960, which is 10 * 4096, the start of the eleventh page if
    // pages are 4096 bytes. The file keeps its length and its header, so neither a size check nor
    // a header check would notice the damage.
    std::string flipped = shipped;
    for (size_t i = 40960; i < 41260; ++i)
        flipped[i] = 'A';
    std::string withoutHeroes = dir.file("no-heroes.db");
    // This database and the next are well-formed SQLite files that lack content the game needs, so
    // they are only recognised by looking at tables and rows, not by an integrity check.
    buildFromContent(withoutHeroes, {});
    SQLite::Database(withoutHeroes, SQLite::OPEN_READWRITE).exec("DROP TABLE Hero;");
    std::string withoutPlayer = dir.file("no-player.db");
    buildFromContent(withoutPlayer, {});
    SQLite::Database(withoutPlayer, SQLite::OPEN_READWRITE).exec("DELETE FROM UserInfo;");
    const Case cases[] = {{"missing", ""},
                          {"a table without rows", readText(withoutPlayer)},
                          {"not a database", std::string(4096, 'x')},
                          {"truncated", shipped.substr(0, shipped.size() / 2)},
                          {"one page short", shipped.substr(0, shipped.size() - 4096)},
                          {"damaged pages", flipped},
                          {"without a table", readText(withoutHeroes)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's manager has to go before the shipped file is swapped; otherwise
        // getInstance() would return it together with its old load problem.
        resetSingletons();
        std::filesystem::remove(resourceDatabase());
        // The stream is a temporary, so the bytes are flushed and the file closed before the
        // manager looks at it.
        if (!c.shippedBytes.empty()) std::ofstream(resourceDatabase(), std::ios::binary) << c.shippedBytes;
        // A temporary file from an interrupted earlier copy must not matter either.
        std::ofstream(playerDatabase() + ".tmp") << "half a copy";

        // No loader has run yet when the problem is checked: getInstance() alone finds the shipped
        // file unusable.
        auto* manager = GameDataBaseManager::getInstance();
        EXPECT_EQ(manager->getLoadProblem().kind, GameDataProblem::Kind::SHIPPED_BROKEN) << manager->getLoadError();
        EXPECT_NE(manager->getLoadError().find("KelvarinDB2.db is missing or damaged"), std::string::npos)
            << manager->getLoadError();
        EXPECT_NE(manager->getLoadError().find("reinstall"), std::string::npos) << manager->getLoadError();
        // A partial player file left here would be taken for a saved game on the next start. The
        // missing version key shows likewise that the copy did not count as done.
        EXPECT_FALSE(std::filesystem::exists(playerDatabase()));
        EXPECT_FALSE(engine::SettingsStore::getInstance().hasKey("game_versioncode"));
        // Loading on without a database changes nothing and does not crash.
        loadAll();
        EXPECT_EQ(manager->getMapInfo().count, 0);
    }
}

TEST_F(GameDataBaseLifeTest, ADamagedPlayerFileIsMovedAsideIntactAndANewStartIsAFreshGame) {
    installShipped();
    buildFromContent(dir.file("good.db"), {});
    std::string good = readText(dir.file("good.db"));
    // The same 300 bytes as in the shipped-file test are overwritten, but here in the player's
    // file, where the expected outcome is a move aside instead of a request to reinstall.
    std::string flipped = good;
    for (size_t i = 40960; i < 41260; ++i)
        flipped[i] = 'A';
    std::string withoutMaps = dir.file("no-maps.db");
    buildFromContent(withoutMaps, {});
    SQLite::Database(withoutMaps, SQLite::OPEN_READWRITE).exec("DROP TABLE Map;");
    std::string withoutColumn = dir.file("no-column.db");
    buildFromContent(withoutColumn, {});
    // The table itself remains, so a check of table names alone would pass this file; the columns
    // have to be looked at too.
    SQLite::Database(withoutColumn, SQLite::OPEN_READWRITE).exec("ALTER TABLE Talent DROP COLUMN learnState;");
    std::string withoutPlayer = dir.file("no-player.db");
    buildFromContent(withoutPlayer, {});
    SQLite::Database(withoutPlayer, SQLite::OPEN_READWRITE).exec("DELETE FROM UserInfo;");
    // The game never writes an empty saved game (a new one is made whole under another name first), and a saved
    // game without its player holds no progress to go on from: both are damage, not a new game.
    const std::pair<const char*, std::string> cases[] = {
        {"empty (0 bytes)", ""},
        {"no player row", readText(withoutPlayer)},
        {"not a database", std::string(8192, '\x5a')},
        {"truncated", good.substr(0, good.size() / 2)},
        {"damaged pages", flipped},
        {"a table missing", readText(withoutMaps)},
        {"a column missing", readText(withoutColumn)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        resetSingletons();
        // Wiping the directory removes the file the previous case moved aside, so whatever is
        // found there afterwards comes from this case.
        std::filesystem::remove_all(dir.file("data"));
        std::filesystem::create_directories(dir.file("data"));
        std::ofstream(playerDatabase(), std::ios::binary) << bytes;
        // Set after resetSingletons(), which drops the GameDataManager instance, and after the
        // wipe of the data directory, so that neither undoes it before the load.
        GameDataManager::getInstance()->setVersionCode(153051);

        auto* manager = loadAll();
        const GameDataProblem& problem = manager->getLoadProblem();
        ASSERT_EQ(problem.kind, GameDataProblem::Kind::DAMAGED) << manager->getLoadError();
        EXPECT_EQ(problem.path, playerDatabase());
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test. The rest of the name after ".damaged-" is left open.
        EXPECT_EQ(problem.movedTo.rfind(playerDatabase() + ".damaged-", 0), 0u) << problem.movedTo;
        // Comparing inside EXPECT_TRUE keeps the whole binary file out of the failure message,
        // where EXPECT_EQ would print both sides.
        EXPECT_TRUE(readText(problem.movedTo) == bytes) << "kept byte for byte";
        EXPECT_FALSE(std::filesystem::exists(playerDatabase())) << "nothing in its place yet";
        EXPECT_NE(manager->getLoadError().find(problem.movedTo), std::string::npos) << manager->getLoadError();

        // A new start before the player chose asks again, about the same file.
        std::string movedTo = problem.movedTo;
        // Only the manager is released; the settings store stays. The path was copied into a
        // string first, so the comparison below does not depend on the problem record of the
        // manager that is going away.
        GameDataBaseManager::releaseInstance();
        manager = loadAll();
        // The player file is absent now, just as on a first run, yet no shipped copy may be made:
        // the unanswered question outlives the manager that raised it.
        EXPECT_EQ(manager->getLoadProblem().kind, GameDataProblem::Kind::DAMAGED);
        EXPECT_EQ(manager->getLoadProblem().movedTo, movedTo);
        EXPECT_FALSE(std::filesystem::exists(playerDatabase()));

        // The player chose a fresh game: the next manager starts from the shipped copy.
        GameDataBaseManager::releaseInstance();
        // The order matters: the old manager is released first, then the choice is recorded, and
        // only then does loadAll() create the manager that acts on it. A manager that already
        // exists would keep its DAMAGED problem.
        GameDataBaseManager::chooseFreshGame();
        manager = loadAll();
        EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        EXPECT_EQ(manager->getMapInfo().count, 45);
        EXPECT_TRUE(readText(movedTo) == bytes);
    }
}

TEST_F(GameDataBaseLifeTest, ProblemsThatAreNotDamageLeaveThePlayersFileWhereItIs) {
    installShipped();
    std::filesystem::create_directories(playerDatabase()); // a directory where the file belongs
    auto* manager = loadAll();
    EXPECT_EQ(manager->getLoadProblem().kind, GameDataProblem::Kind::NOT_A_FILE) << manager->getLoadError();
    EXPECT_TRUE(std::filesystem::is_directory(playerDatabase()));

    // Another program holds the file: the game waits for it the player's few seconds, then says so.
    GameDatabase::setBusyTimeoutMs(GameDatabase::kBusyTimeoutMs);
    // SetUp shortened the busy timeout to 20 ms, so the full value was restored just above for
    // this part. The manager is then dropped so that the next load opens the file anew.
    resetSingletons();
    // The path is still a directory here. remove() deletes a directory only when it is empty and
    // throws otherwise, so this also shows that the failed load put nothing inside it.
    std::filesystem::remove(playerDatabase());
    buildFromContent(playerDatabase(), {});
    std::string before = readText(playerDatabase());
    SQLite::Database holder(playerDatabase(), SQLite::OPEN_READWRITE);
    // An exclusive transaction keeps out readers as well as writers in SQLite's rollback-journal
    // mode, so the load cannot even read. The update stays uncommitted, which lets the ROLLBACK
    // below restore the earlier state.
    holder.exec("BEGIN EXCLUSIVE; UPDATE UserInfo SET currCoins = 1;");
    auto started = std::chrono::steady_clock::now();
    manager = loadAll();
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(manager->getLoadProblem().kind, GameDataProblem::Kind::LOCKED) << manager->getLoadError();
    // The factor 0.9 allows for timer tolerance: a timeout of 2000 ms, for example, would require
    // at least 1.8 seconds. A load that gave up at the first refusal would fall far short.
    EXPECT_GE(waited, GameDatabase::kBusyTimeoutMs / 1000.0 * 0.9) << "the busy timeout is waited out";
    EXPECT_NE(manager->getLoadError().find("another program is using"), std::string::npos);
    holder.exec("ROLLBACK;");
    // Read only after the rollback, so any difference from the earlier bytes would be a write by
    // the game.
    EXPECT_EQ(readText(playerDatabase()), before);

    // A link to a saved game that is not there (a drive not mounted): reported with its target; nothing is
    // written through it or over it.
    resetSingletons();
    std::filesystem::remove(playerDatabase());
    // The parent directory is never created, so the link is certain to dangle, and the directory
    // turning up later would betray a write through the link.
    std::string target = dir.file("elsewhere/KelvarinDB.db");
    std::filesystem::create_symlink(target, playerDatabase());
    manager = loadAll();
    EXPECT_EQ(manager->getLoadProblem().kind, GameDataProblem::Kind::BROKEN_LINK) << manager->getLoadError();
    EXPECT_NE(manager->getLoadError().find("is a link to " + target + ", which does not exist"), std::string::npos)
        << manager->getLoadError();
    // is_symlink examines the link itself. exists() would follow it to the absent target and
    // report false even with the link in place.
    EXPECT_TRUE(std::filesystem::is_symlink(playerDatabase()));
    EXPECT_EQ(std::filesystem::read_symlink(playerDatabase()), target);
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
}

TEST_F(GameDataBaseLifeTest, ALoginGiftTableMissingFromAnOldDatabaseLoadsEmpty) {
    // Before the login gift existed a database had no such tables, and a host of that time leaves it so.
    installShipped();
    // The content scripts create the complete schema, so the old layout is made by dropping a
    // single table from it. The stored version and the host version are then both set to 113051,
    // so they agree.
    buildFromContent(playerDatabase(), {});
    SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE).exec("DROP TABLE LoginGift;");
    GameDataManager::getInstance()->setVersionCode(113051);
    HostVersionCode::setSource([] { return 113051; });
    DebugCapture debug;

    auto* manager = loadAll();
    EXPECT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    EXPECT_TRUE(manager->getLoginGiftInfo().empty());
    // The reward table is still there and loads its 7 rows: one absent gift table affects neither
    // its neighbour nor the load as a whole.
    EXPECT_EQ(manager->getLoginGiftRewardInfo().size(), 7u);
    EXPECT_TRUE(debug.has("Error: the table LoginGift is missing from the game database; it loads empty"));
}

TEST_F(GameDataBaseLifeTest, LoadersStopAtTheCapacityAndDoNotDuplicateRowsWhenRunTwice) {
    installShipped();
    buildFromContent(playerDatabase(), {fixture("too_many_rows.sql")});
    DebugCapture debug;
    auto* manager = loadAll();
    // Taken after the first load as the reference. Loaders that appended instead of starting over
    // would make the second digest differ, even where a count is capped.
    std::string first = digest(*manager);
    manager->initGoodsInfo();
    manager->initMapInfo();
    manager->initTaskInfo();
    manager->initLoginGiftInfo();

    EXPECT_EQ(manager->getGoodsInfo().count, 5);
    EXPECT_EQ(manager->getMapInfo().count, 45);
    // With a capacity of 45 the valid positions are 0 to 44, so 45 is where a 46th row would have
    // landed. The lookup answers with a mapID of 0 there.
    EXPECT_EQ(manager->getMapBaseInfo(45).mapID, 0) << "the extra row is ignored";
    EXPECT_EQ(manager->getTaskInfo().size(), 9u);
    EXPECT_EQ(manager->getLoginGiftInfo().size(), 7u);
    EXPECT_EQ(digest(*manager), first);
    EXPECT_TRUE(debug.has("Error: the Goods table holds 1 rows more than its capacity of 5; they are ignored"));
    EXPECT_TRUE(debug.has("Error: the Map table holds 1 rows more than its capacity of 45; they are ignored"));
}

TEST_F(GameDataBaseLifeTest, EveryLoaderQueryGoesToTheDebugHookInStartUpOrder) {
    installShipped();
    DebugCapture debug;
    loadAll();
    std::vector<std::string> queries;
    for (const auto& line : debug.lines()) {
        // Both spellings are accepted because some loaders write their query in lower case. Other
        // debug lines are skipped, so only whole-table reads are compared.
        if (line.rfind("SELECT * FROM ", 0) == 0 || line.rfind("select * from ", 0) == 0) queries.push_back(line);
    }
    // The vectors are compared as a whole, so an extra, missing or reordered query fails. Only the
    // task lists name a sort order; a change to any query text or to the loading order has to be
    // repeated here.
    const std::vector<std::string> expected = {"SELECT * FROM UserInfo;",
                                               "SELECT * FROM Goods;",
                                               "SELECT * FROM Prop;",
                                               "SELECT * FROM TaskList0 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList1 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList2 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList3 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList4 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList5 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList6 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList7 ORDER BY taskID ASC;",
                                               "SELECT * FROM TaskList8 ORDER BY taskID ASC;",
                                               "SELECT * FROM Achieve;",
                                               "SELECT * FROM Talent;",
                                               "SELECT * FROM Skill;",
                                               "SELECT * FROM SkillLevel;",
                                               "SELECT * FROM Soldier;",
                                               "select * from SoldierLevel;",
                                               "select * from Hero;",
                                               "select * from HeroLevel;",
                                               "SELECT * FROM Tower;",
                                               "SELECT * FROM TowerLevel;",
                                               "select * from MapConfig;",
                                               "SELECT * FROM Map;",
                                               "SELECT * FROM LoginGiftReward;",
                                               "SELECT * FROM LoginGift;"};
    EXPECT_EQ(queries, expected);
}

TEST_F(GameDataBaseLifeTest, FailedStatementLeavesMemoryAndFileAlikeAndALaterOneSucceeds) {
    installShipped();
    auto* manager = loadAll();
    int coins = manager->getUserInfo().currCoins;
    DebugCapture debug;
    // Two captures run side by side: the first takes the debug lines with the SQLite error, this
    // one is set to WARNING, so its line count is the number of messages the player sees.
    testing_support::LogCapture told(engine::LogLevel::WARNING);
    {
        // Another connection holds the write lock, so every write of the game fails.
        SQLite::Database other(playerDatabase(), SQLite::OPEN_READWRITE);
        // The exclusive lock makes each of the three setters below fail after the 20 ms timeout
        // from SetUp. They cover three tables, two integer fields and one list given as text.
        other.exec("BEGIN EXCLUSIVE;");
        manager->setUserInfo(0, "currCoins", coins + 100);
        manager->setPropBaseInfo(0, "currCount", 5);
        manager->setMapBaseInfo(0, "propTime", std::string("5,6"));
        other.exec("ROLLBACK;");
    }
    EXPECT_EQ(manager->getUserInfo().currCoins, coins);
    EXPECT_EQ(manager->getPropBaseInfo(0).currCount, 0);
    // Had the text "5,6" been applied in memory before the write failed, the list would no longer
    // have its single entry.
    EXPECT_EQ(manager->getMapBaseInfo(0).propTimes.size(), 1u);
    const std::vector<std::string> warnings = told.lines();
    EXPECT_FALSE(debug.starting("Error: database is locked").empty()) << "the failure is reported";
    // One warning for each of the three refused setters. This is an ASSERT because the next check
    // indexes warnings[0], which must exist.
    ASSERT_EQ(warnings.size(), 3u) << "and the player is told, once per lost change";
    EXPECT_NE(warnings[0].find("a change to the saved game " + playerDatabase() + " could not be written"),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo WHERE userID = 0;"), coins);

    // The very same change is repeated once the lock is gone, showing that a refused write leaves
    // the manager's connection usable.
    manager->setUserInfo(0, "currCoins", coins + 100);
    EXPECT_EQ(manager->getUserInfo().currCoins, coins + 100);
    EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo WHERE userID = 0;"), coins + 100);
}

TEST_F(GameDataBaseLifeTest, ReleaseClosesTheFileAndANewInstanceStartsEmpty) {
    installShipped();
    loadAll()->setUserInfo(0, "currCoins", 1234);
    GameDataBaseManager::releaseInstance();
    auto* fresh = GameDataBaseManager::getInstance();
    // A new instance opens the file but holds zeros until a loader runs. The 1234 appearing after
    // initUserInfo() therefore comes from the file, not from memory kept across the release.
    EXPECT_EQ(fresh->getUserInfo().currCoins, 0);
    EXPECT_EQ(fresh->getMapInfo().count, 0);
    fresh->initUserInfo();
    EXPECT_EQ(fresh->getUserInfo().currCoins, 1234);
}

// A copy's checked schema stands only until a statement that may change it runs: then it is looked at again.
TEST_F(GameDataBaseLifeTest, ACheckedSchemaIsForgottenAtAnyStatementThatMayChangeIt) {
    installShipped();
    std::filesystem::copy_file(shippedDatabase(), playerDatabase());
    struct Case {
        const char* sql;
        bool keeps;
    };
    // The cases run in this order on one open database, so COMMIT has the transaction from BEGIN
    // to end. UPDATE leaves the schema alone but is still expected to drop the remembered one: the
    // rule is cautious and spares only the transaction statements here.
    const Case cases[] = {
        {"BEGIN;", true},
        {"COMMIT;", true},
        {"CREATE TABLE Extra (a INTEGER);", false},
        {"DROP TABLE Map;", false},
        {"UPDATE UserInfo SET currCoins = 5;", false},
    };
    GameDatabase db;
    ASSERT_TRUE(db.open(playerDatabase())) << db.lastError();
    for (const Case& c : cases) {
        // Remembered afresh for every case, since the statement before may have cleared it;
        // without this, a false result could be left over from an earlier case.
        db.rememberCheckedSchema({"Map", "UserInfo"});
        ASSERT_TRUE(db.executeUnlogged(c.sql)) << c.sql << ": " << db.lastError();
        EXPECT_EQ(db.schemaChecked(), c.keeps) << c.sql;
    }
    db.rememberCheckedSchema({"UserInfo"});
    EXPECT_TRUE(db.schemaChecked());
    EXPECT_FALSE(db.tableExists("Map")) << "the tables given stand for the schema";
    db.close();
    // The remembered schema belongs to the open file, so closing must drop it; otherwise the next
    // file opened with this object would be judged by the tables of the last one.
    EXPECT_FALSE(db.schemaChecked());
}
