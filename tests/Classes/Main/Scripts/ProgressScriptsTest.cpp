// The real executable walks from the home hub into each progression screen with a headless script, buys,
// learns or claims one thing there and comes back; afterwards the header's coin count on the screen (taken from
// the script's dump) equals the coins in the player's database, and the purchase is in the database.

#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using testing_support::readFile;

class ProgressScriptsTest : public ::testing::Test {
protected:
    int run(const std::string& script, std::string& output) {
        std::ofstream(tmp.file("script.txt")) << script;
        return testing_support::runProgram(tmp.path(), data(), tmp.file("script.txt"), output);
    }
    // A data directory as the game makes it on its first start, then changed: the home guide seen, every
    // login-gift day claimed (so no popup covers the home hub), and `sql` on the player's database.
    void prepare(const std::string& sql) {
        std::string output;
        ASSERT_EQ(run("frames 240\nexpect scene 2\nquit\n", output), 0) << output;
        SQLite::Database db(data() + "/KelvarinDB.db", SQLite::OPEN_READWRITE);
        db.exec("UPDATE LoginGift SET rewardFinish = 1;");
        db.exec(sql);
        engine::FileSystem& files = engine::FileSystem::getInstance();
        const std::string saved = files.getWritablePath();
        ASSERT_TRUE(files.setWritablePath(data()));
        engine::SettingsStore::destroyInstance();
        engine::SettingsStore::getInstance().setBoolForKey("isFinishClickBattleGuide", true);
        ASSERT_TRUE(engine::SettingsStore::getInstance().flush());
        engine::SettingsStore::destroyInstance();
        if (!saved.empty()) files.setWritablePath(saved);
    }
    int queryInt(const std::string& sql) {
        return SQLite::Database(data() + "/KelvarinDB.db").execAndGet(sql).getInt();
    }
    // The text of a node of a dump written by the script.
    std::string dumped(const std::string& dump, const std::string& name) {
        rapidjson::Document doc;
        doc.Parse(readFile(tmp.file(dump + ".json")).c_str());
        if (doc.HasParseError() || !doc.HasMember("nodes")) return "<no dump " + dump + ">";
        const rapidjson::Value* node = testing_support::findDumpNode(doc["nodes"], "name", name);
        return node && node->HasMember("text") ? (*node)["text"].GetString() : "<no " + name + ">";
    }
    std::string data() const { return tmp.file("data"); }

    testing_support::TempDir tmp;
};

struct Case {
    const char* screen;
    const char* prepared; // SQL on the player's database
    const char* steps;    // the script between entering the screen and the dump
    const char* button;   // the home hub's button
    int tag;
    const char* check; // SQL that answers 1 when the purchase is stored
    const char* last;  // the table the purchase writes last
};

const Case kCases[] = {
    {"tasks",
     "UPDATE UserInfo SET currCoins = 1000, achieveLevel = 3, achievePoint = 130;"
     "UPDATE TaskList1 SET currCount = 5, finishStatus = 1 WHERE taskID = 0;",
     "tap ButtonClaim\nframes 10\n", "ButtonTask", 9,
     "SELECT finishStatus = 2 AND (SELECT currCoins FROM UserInfo) = 1300 FROM TaskList1 WHERE taskID = 0", "UserInfo"},
    {"heroes", "UPDATE UserInfo SET currCoins = 3500;",
     "tap ButtonHeroIcon 2\nframes 2\ntap ButtonBuyHero\nframes 10\n", "ButtonHero", 6,
     "SELECT unlockStatus = 1 AND (SELECT heroID FROM UserInfo) = 2 FROM Hero WHERE heroID = 2", "TaskList3"},
    {"talents",
     "UPDATE UserInfo SET currCoins = 700, achieveLevel = 3; UPDATE Talent SET unlockState = 1 "
     "WHERE talentID = 3;",
     "tap HeroTalentItemButton3\nframes 2\ntap ButtonLearnItem\nframes 10\n", "ButtonTalent", 5,
     "SELECT learnState = 1 FROM Talent WHERE talentID = 3", "TaskList4"},
    {"towers", "UPDATE UserInfo SET currCoins = 450;", "tap ButtonUpgrade\nframes 10\n", "ButtonMain", 10,
     "SELECT towerLevel = 2 FROM UserInfo", "TaskList1"},
    {"props", "UPDATE UserInfo SET currCoins = 250;", "tap ButtonBuyItem\nframes 10\n", "ButtonProp", 7,
     "SELECT currCount = 1 FROM Prop WHERE propID = 0", "Prop"},
};

std::string scriptFor(const Case& c) {
    std::ostringstream script;
    script << "frames 240\nexpect scene 2\n"
           << "tap " << c.button << "\nframes 2\nexpect scene " << c.tag << "\n"
           << c.steps << "dump " << c.screen << "\n"
           << "back\nframes 2\nback\nframes 2\nexpect scene 2\nquit\n";
    return script.str();
}

} // namespace

TEST_F(ProgressScriptsTest, EachScreenIsReachedFromTheHomeHubAndAPurchaseShowsTheStoredCoins) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen);
        std::filesystem::remove_all(data());
        prepare(c.prepared);
        if (HasFatalFailure()) return;
        std::string output;
        ASSERT_EQ(run(scriptFor(c), output), 0) << scriptFor(c) << output;
        EXPECT_EQ(queryInt(c.check), 1);
        EXPECT_EQ(dumped(c.screen, "CoinCount"), std::to_string(queryInt("SELECT currCoins FROM UserInfo")));
    }
}

// A purchase whose last write is refused is not stored at all: the coins are not taken, nothing is given, and
// the screen shows the coins as they are stored.
TEST_F(ProgressScriptsTest, APurchaseWhoseLastWriteFailsChangesNothingOnScreenOrOnDisk) {
    auto content = [this] {
        std::string out;
        SQLite::Database db(data() + "/KelvarinDB.db");
        for (const char* table : {"UserInfo", "Prop", "Hero", "Talent", "TaskList1", "TaskList3", "TaskList4"}) {
            SQLite::Statement rows(db, std::string("SELECT * FROM ") + table + " ORDER BY rowid;");
            while (rows.executeStep())
                for (int i = 0; i < rows.getColumnCount(); ++i)
                    out += rows.getColumn(i).getString() + (i + 1 < rows.getColumnCount() ? "|" : "\n");
        }
        return out;
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen);
        std::filesystem::remove_all(data());
        prepare(std::string(c.prepared) + "CREATE TRIGGER refuse BEFORE UPDATE ON " + c.last +
                " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        if (HasFatalFailure()) return;
        const std::string before = content();
        const int coins = queryInt("SELECT currCoins FROM UserInfo");
        std::string output;
        ASSERT_EQ(run(scriptFor(c), output), 0) << scriptFor(c) << output;
        EXPECT_EQ(queryInt(c.check), 0);
        EXPECT_EQ(content(), before);
        EXPECT_EQ(dumped(c.screen, "CoinCount"), std::to_string(coins));
    }
}
