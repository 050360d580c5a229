// The real executable plays a battle through its headless script: a drag from a player tower of map 6 to a linked
// enemy tower (both read from the map file, placed on the window by the map's scroll as the dump shows it) streams
// soldiers down that road; the Back key opens the pause dialog and, while it is open, does nothing more. With
// `autoplay on` the game's own player plays a battle to its end, and a won battle leads through the result screen
// to the next map.

#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using testing_support::findDumpNode;
using testing_support::readFile;

struct Point {
    float x = 0, y = 0;
};

// A tower of a battle map file: its side, its road node's position (design units, y up) and its links.
struct MapTower {
    int side = -1;
    Point at;
    std::string links;
};

// The towers of "GameLayer/tiledmaps/tiledmap_%03d.tmx", by id, as the file gives them: a tower stands on the
// road node of its id, and a point object's y counts down from the map's top.
std::map<int, MapTower> readMap(int mapId) {
    char name[64];
    std::snprintf(name, sizeof name, "/GameLayer/tiledmaps/tiledmap_%03d.tmx", mapId);
    tinyxml2::XMLDocument doc;
    std::map<int, MapTower> towers;
    if (doc.LoadFile((std::string(OSTROVEL_RESOURCES_DIR) + name).c_str()) != tinyxml2::XML_SUCCESS) return towers;
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    const float height = map->FloatAttribute("height") * map->FloatAttribute("tileheight");
    auto property = [](const tinyxml2::XMLElement* object, const char* key) -> std::string {
        const tinyxml2::XMLElement* properties = object->FirstChildElement("properties");
        for (const tinyxml2::XMLElement* p = properties ? properties->FirstChildElement("property") : nullptr; p;
             p = p->NextSiblingElement("property")) {
            if (std::string(p->Attribute("name")) == key) return p->Attribute("value");
        }
        return "";
    };
    std::map<int, std::pair<Point, std::string>> nodes;
    for (const tinyxml2::XMLElement* group = map->FirstChildElement("objectgroup"); group;
         group = group->NextSiblingElement("objectgroup")) {
        const std::string groupName = group->Attribute("name");
        for (const tinyxml2::XMLElement* o = group->FirstChildElement("object"); o;
             o = o->NextSiblingElement("object")) {
            const int id = std::atoi(property(o, "strId").c_str());
            if (groupName == "nodeLayer")
                nodes[id] = {Point{o->FloatAttribute("x"), height - o->FloatAttribute("y")}, property(o, "strConnId")};
            else if (groupName == "towerLayer")
                towers[id].side = std::atoi(property(o, "strUserId").c_str());
        }
    }
    for (auto& [id, tower] : towers) {
        tower.at = nodes[id].first;
        tower.links = "|" + nodes[id].second + "|";
    }
    return towers;
}

class BattleScriptsTest : public ::testing::Test {
protected:
    int run(const std::string& script, std::string& output) {
        std::ofstream(tmp.file("script.txt")) << script;
        return testing_support::runProgram(tmp.path(), tmp.file("data"), tmp.file("script.txt"), output);
    }
    // A dump written by the script, parsed; a failed parse leaves it empty.
    rapidjson::Document dump(const std::string& name) {
        rapidjson::Document doc;
        doc.Parse(readFile(tmp.file(name + ".json")).c_str());
        if (doc.HasParseError()) doc.SetObject();
        return doc;
    }
    int queryInt(const std::string& sql) {
        return SQLite::Database(tmp.file("data") + "/KelvarinDB.db").execAndGet(sql).getInt();
    }
    testing_support::TempDir tmp;
};

// The text of the first node named `name` in a dump, "" when there is none.
std::string textOf(const rapidjson::Value& nodes, const std::string& name) {
    const rapidjson::Value* node = findDumpNode(nodes, "name", name);
    return node && node->HasMember("text") ? (*node)["text"].GetString() : "";
}

bool shown(const rapidjson::Value& nodes, const std::string& name) {
    const rapidjson::Value* node = findDumpNode(nodes, "name", name);
    return node && (*node)["visible"].GetBool();
}

} // namespace

TEST_F(BattleScriptsTest, ADragFromAPlayerTowerStreamsSoldiersDownTheRoadAndBackOpensThePauseDialog) {
    // The player's tower and a linked enemy tower, from the map file.
    const std::map<int, MapTower> towers = readMap(6);
    int from = -1, to = -1;
    for (const auto& [id, tower] : towers) {
        if (tower.side != 0 || from >= 0) continue;
        for (const auto& [other, target] : towers) {
            if (target.side == 1 && tower.links.find("|" + std::to_string(other) + "|") != std::string::npos) {
                from = id;
                to = other;
                break;
            }
        }
    }
    ASSERT_GE(from, 0) << "map 6 has a player tower linked to an enemy tower";
    // Where the map stands on the window once the battle runs.
    std::string output;
    ASSERT_EQ(run("battle 6\nframes 150\ndump start\nquit\n", output), 0) << output;
    rapidjson::Document start = dump("start");
    ASSERT_TRUE(start.HasMember("nodes"));
    const rapidjson::Value* mapLayer = findDumpNode(start["nodes"], "name", "MapLayer");
    ASSERT_NE(mapLayer, nullptr);
    const float scrollX = (*mapLayer)["position"][0].GetFloat();
    const Point a = towers.at(from).at, b = towers.at(to).at;

    std::ostringstream script;
    script << "battle 6\nframes 150\n"
           << "drag " << a.x + scrollX << " " << a.y << " " << b.x + scrollX << " " << b.y << " 12\n"
           << "frames 150\ndump stream\n"
           << "back\nframes 30\ndump paused\n"
           << "back\nframes 5\ndump stillPaused\n"
           << "tap ButtonPlay\nframes 5\ndump resumed\n"
           << "autoplay on\nframes 6000\ndump end\nquit\n";
    ASSERT_EQ(run(script.str(), output), 0) << script.str() << output;

    rapidjson::Document stream = dump("stream");
    ASSERT_TRUE(stream.HasMember("battle")) << output;
    bool sending = false;
    for (const auto& tower : stream["battle"]["towers"].GetArray()) {
        if (tower["id"].GetInt() == from) sending = tower["sendsTo"].GetInt() == to;
    }
    EXPECT_TRUE(sending) << "tower " << from << " streams to tower " << to;
    int onTheRoad = 0;
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    for (const auto& soldier : stream["battle"]["soldiers"].GetArray()) {
        if (soldier["side"].GetInt() != 0 || soldier["from"].GetInt() != from) continue;
        EXPECT_NEAR(soldier["target"][0].GetFloat(), b.x, 0.01f);
        EXPECT_NEAR(soldier["target"][1].GetFloat(), b.y, 0.01f);
        const float x = soldier["position"][0].GetFloat() - a.x, y = soldier["position"][1].GetFloat() - a.y;
        const float along = (x * (b.x - a.x) + y * (b.y - a.y)) / length;
        const float off = std::fabs(x * (b.y - a.y) - y * (b.x - a.x)) / length;
        if (along > 0 && along < length && off < 1.0f) ++onTheRoad;
    }
    EXPECT_GE(onTheRoad, 2) << "the player's soldiers walk the road from " << from << " to " << to;

    for (const char* name : {"paused", "stillPaused"}) {
        rapidjson::Document paused = dump(name);
        ASSERT_TRUE(paused.HasMember("nodes")) << name;
        const rapidjson::Value* dialog = findDumpNode(paused["nodes"], "tag", "1001");
        ASSERT_NE(dialog, nullptr) << name << ": the pause dialog is open";
        EXPECT_STREQ((*dialog)["kind"].GetString(), "PauseLayer");
        EXPECT_TRUE(paused["battle"]["paused"].GetBool());
    }
    EXPECT_EQ(dump("paused")["battle"]["clock"].GetFloat(), dump("stillPaused")["battle"]["clock"].GetFloat());
    rapidjson::Document resumed = dump("resumed");
    EXPECT_EQ(findDumpNode(resumed["nodes"], "tag", "1001"), nullptr) << "Play closed the dialog";
    EXPECT_FALSE(resumed["battle"]["paused"].GetBool());
    // The game's own player takes over from there and wins.
    rapidjson::Document end = dump("end");
    ASSERT_TRUE(end.HasMember("battle")) << output;
    EXPECT_TRUE(end["battle"]["over"].GetBool());
    EXPECT_EQ(end["battle"]["winner"].GetInt(), 0);
}

TEST_F(BattleScriptsTest, AutoplayWinsABattleWhoseResultScreenPaysItsCoinsAndLeadsOnToTheNextMap) {
    // A fresh player's coins, before any battle.
    std::string output;
    ASSERT_EQ(run("frames 30\nquit\n", output), 0) << output;
    const int coinsBefore = queryInt("SELECT currCoins FROM UserInfo");

    // Map 7, played by the game's own player from the banner's end. A first win there asks for a rating first
    // (every third map from map 4 on, until the player has rated); Later leads to the result screen.
    const std::string script =
        "battle 7\nframes 150\nautoplay on\nframes 2400\ndump won\n"
        "tap ButtonNextTime\nframes 300\ndump result\n"
        "tap Button_RewardCard2\nframes 780\ndump card\n"
        "tap Button_Next\nframes 300\ndump next\nquit\n";
    ASSERT_EQ(run(script, output), 0) << output;
    rapidjson::Document won = dump("won");
    ASSERT_TRUE(won.HasMember("battle")) << output;
    EXPECT_TRUE(won["battle"]["over"].GetBool());
    EXPECT_EQ(won["battle"]["winner"].GetInt(), 0) << "the player's side won";
    EXPECT_NE(findDumpNode(won["nodes"], "tag", "1003"), nullptr) << "the rate prompt";

    rapidjson::Document result = dump("result");
    ASSERT_TRUE(result.HasMember("nodes"));
    const rapidjson::Value* screen = findDumpNode(result["nodes"], "tag", "1002");
    ASSERT_NE(screen, nullptr) << "the result screen is open";
    EXPECT_STREQ((*screen)["kind"].GetString(), "ResultLayer");
    const int starCoins = std::atoi(textOf(result["nodes"], "AtlasLabel_CoinNum").c_str());
    EXPECT_GT(starCoins, 0);

    // The flipped card shows "+N" (coins or achievement points) or "xN" (a prop); the roll follows the clock.
    rapidjson::Document card = dump("card");
    ASSERT_TRUE(card.HasMember("nodes"));
    int cardPlus = 0;
    if (shown(card["nodes"], "AtlasLabel_RewardNum22"))
        cardPlus = std::atoi(textOf(card["nodes"], "AtlasLabel_RewardNum22").c_str() + 1);
    else
        EXPECT_TRUE(shown(card["nodes"], "AtlasLabel_RewardNum21")) << "the card shows what it gave";
    EXPECT_TRUE(shown(card["nodes"], "Button_Next"));

    // Next: the battle of map 8.
    rapidjson::Document next = dump("next");
    ASSERT_TRUE(next.HasMember("battle")) << output;
    EXPECT_EQ(next["battle"]["map"].GetInt(), 8);
    EXPECT_FALSE(next["battle"]["over"].GetBool());

    EXPECT_EQ(queryInt("SELECT mapStar FROM Map WHERE mapID = 7"), 3);
    EXPECT_EQ(queryInt("SELECT currMapID FROM UserInfo"), 8);
    // The star coins, and the card's "+N" when it paid coins.
    const int beyondStars = queryInt("SELECT currCoins FROM UserInfo") - coinsBefore - starCoins;
    EXPECT_TRUE(beyondStars == 0 || (cardPlus > 0 && beyondStars == cardPlus)) << beyondStars << ", card +" << cardPlus;
}

TEST_F(BattleScriptsTest, AutoplayWaitsWhileTheBattleIsPausedThenPlaysItOut) {
    std::string output;
    ASSERT_EQ(run("battle 5\nframes 150\nback\nframes 30\nautoplay on\nframes 600\ndump paused\n"
                  "tap ButtonPlay\nframes 9000\ndump end\nquit\n",
                  output),
              0)
        << output;
    auto sending = [](const rapidjson::Document& d) {
        int towers = 0;
        for (const auto& tower : d["battle"]["towers"].GetArray())
            if (tower["side"].GetInt() == 0 && tower["sendsTo"].GetInt() >= 0) ++towers;
        return towers;
    };
    rapidjson::Document paused = dump("paused");
    ASSERT_TRUE(paused.HasMember("battle")) << output;
    EXPECT_TRUE(paused["battle"]["paused"].GetBool());
    EXPECT_EQ(sending(paused), 0) << "no order while the pause dialog is open";
    rapidjson::Document end = dump("end");
    ASSERT_TRUE(end.HasMember("battle")) << output;
    EXPECT_TRUE(end["battle"]["over"].GetBool()) << "map 5 played out";
    EXPECT_EQ(end["battle"]["winner"].GetInt(), 0);
}
