// The real executable plays battle 8 with the headless script tools/props/props_battle.txt: the four props dragged
// from their buttons onto the field, then the shop opened from the empty fire and one fire bought. The player's
// database and the script's dumps afterwards hold what the casts and the purchase did.

#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>

namespace {

using testing_support::readFile;

class PropsScriptTest : public ::testing::Test {
protected:
    int run(const std::string& script, std::string& output) {
        return testing_support::runProgram(tmp.path(), data(), script, output);
    }
    std::string data() const { return tmp.file("data"); }
    int query(const std::string& sql) const {
        return SQLite::Database(data() + "/KelvarinDB.db").execAndGet(sql).getInt();
    }
    bool load(const std::string& dump, rapidjson::Document& doc) const {
        doc.Parse(readFile(tmp.file(dump + ".json")).c_str());
        return !doc.HasParseError() && doc.HasMember("battle") && doc.HasMember("nodes");
    }

    testing_support::TempDir tmp;
};

} // namespace

TEST_F(PropsScriptTest, EachPropDraggedFromItsButtonIsCastAndTheShopSellsOneToAnEmptyProp) {
    // A data directory as a first start makes it, then one of each prop.
    std::ofstream(tmp.file("start.txt")) << "frames 60\nquit\n";
    std::string output;
    ASSERT_EQ(run(tmp.file("start.txt"), output), 0) << output;
    {
        SQLite::Database db(data() + "/KelvarinDB.db", SQLite::OPEN_READWRITE);
        db.exec("UPDATE Prop SET currCount = 1;");
    }
    const int coins = query("SELECT currCoins FROM UserInfo");
    const int used = query("SELECT currCount FROM TaskList5 WHERE taskID = 0");

    ASSERT_EQ(run(std::string(OSTROVEL_SOURCE_DIR) + "/tools/props/props_battle.txt", output), 0) << output;

    // Every prop spent by its cast, one fire bought back for its price, four casts on the props-used task.
    EXPECT_EQ(query("SELECT currCount FROM Prop WHERE propID = 0"), 1);
    EXPECT_EQ(query("SELECT SUM(currCount) FROM Prop WHERE propID > 0"), 0);
    EXPECT_EQ(query("SELECT currCoins FROM UserInfo"), coins - query("SELECT salePrice FROM Prop WHERE propID = 0"));
    EXPECT_EQ(query("SELECT currCount FROM TaskList5 WHERE taskID = 0"), used + 4);

    rapidjson::Document cast, bought, closed;
    ASSERT_TRUE(load("props_cast", cast));
    for (const auto& prop : cast["battle"]["props"].GetArray()) {
        SCOPED_TRACE(prop["id"].GetInt());
        EXPECT_EQ(prop["count"].GetInt(), 0);
        EXPECT_TRUE(prop["coolDown"].GetBool());
    }
    EXPECT_FALSE(cast["battle"]["paused"].GetBool());
    // While the shop is open the battle stands; closed, it runs on without the shop.
    ASSERT_TRUE(load("props_bought", bought));
    EXPECT_TRUE(bought["battle"]["paused"].GetBool());
    EXPECT_EQ(bought["battle"]["props"][0]["count"].GetInt(), 1);
    EXPECT_TRUE((testing_support::findDumpNode(bought["nodes"], "name", "ButtonBuyItem") != nullptr));
    ASSERT_TRUE(load("props_closed", closed));
    EXPECT_FALSE(closed["battle"]["paused"].GetBool());
    EXPECT_FALSE((testing_support::findDumpNode(closed["nodes"], "name", "ButtonBuyItem") != nullptr));
    EXPECT_GT(closed["battle"]["clock"].GetFloat(), bought["battle"]["clock"].GetFloat());
}
