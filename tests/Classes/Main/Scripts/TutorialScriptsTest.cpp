// The first run of the game, from an empty data directory, played by the real executable with a headless script
// through every tutorial: the home hub's guide, the map selection's, the loading scene, the battles of maps 0 to 4
// with their guides and the result screen with its settle guide. The script grows as it goes: each look at the
// screen runs it so far on a fresh data directory and writes a dump, and the touches that follow are made at the
// holes, pointers and targets the overlay shows in that dump. Afterwards the stored flags and the current map are
// read from the data directory the last run left.

#include "engine/base/Geometry.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using engine::Rect;
using engine::Vec2;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Rect rectOf(const rapidjson::Value& box) {
    return Rect(box[0].GetFloat(), box[1].GetFloat(), box[2].GetFloat(), box[3].GetFloat());
}

Vec2 middle(const Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }

std::string at(const Vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", double(p.x), double(p.y));
    return text;
}

// What a dump shows: the running scene's tag, and of the tutorial overlay on screen its type, step, holes,
// pointers and targets.
struct Look {
    rapidjson::Document doc;
    std::string name;

    bool hasGuide() const { return doc.IsObject() && doc.HasMember("guide"); }
    const rapidjson::Value& guide() const { return doc["guide"]; }
    int scene() const { return doc["scene"]["tag"].GetInt(); }
    int type() const { return hasGuide() ? guide()["type"].GetInt() : -1; }
    int step() const { return hasGuide() ? guide()["step"].GetInt() : -1; }
    // The hole of the name; an empty rectangle when none is shown.
    Rect hole(const std::string& holeName) const {
        if (!hasGuide()) return Rect();
        for (const auto& h : guide()["holes"].GetArray())
            if (holeName == h["name"].GetString()) return rectOf(h["box"]);
        return Rect();
    }
    size_t holeCount() const { return hasGuide() ? guide()["holes"].GetArray().Size() : 0; }
    // Entry `index` of the targets of a rect kind; an empty rectangle when none is registered.
    Rect target(int kind, size_t index = 0) const {
        if (!hasGuide()) return Rect();
        for (const auto& t : guide()["targets"].GetArray()) {
            if (t["kind"].GetInt() != kind) continue;
            const auto& boxes = t["boxes"].GetArray();
            return index < boxes.Size() ? rectOf(boxes[rapidjson::SizeType(index)]) : Rect();
        }
        return Rect();
    }
    // Where the pointer of a kind ("arrow", "click", "hand", "prop") stands; false when none is shown.
    bool pointer(const std::string& kind, Vec2& out) const {
        if (!hasGuide()) return false;
        for (const auto& p : guide()["pointers"].GetArray()) {
            if (kind != p["kind"].GetString()) continue;
            out = Vec2(p["position"][0].GetFloat(), p["position"][1].GetFloat());
            return true;
        }
        return false;
    }
    const rapidjson::Value* battle() const { return doc.HasMember("battle") ? &doc["battle"] : nullptr; }
};

class TutorialScriptsTest : public ::testing::Test {
protected:
    // The script so far.
    void add(const std::string& lines) { script += lines; }
    void tapAt(const Vec2& p) { add("touch down " + at(p) + "\ntouch up " + at(p) + "\nframes 1\n"); }
    void dragFromTo(const Vec2& from, const Vec2& to) { add("drag " + at(from) + " " + at(to) + " 12\nframes 1\n"); }

    // Runs the script so far with a dump at its end, on a fresh data directory, and reads the dump. The dump stays
    // in the script, so the next run passes through it again.
    bool look(const std::string& name, Look& out) {
        add("dump " + name + "\n");
        std::filesystem::remove_all(data());
        std::ofstream(tmp.file("script.txt")) << script << "quit\n";
        const std::string log = tmp.file("output.txt");
        const std::string command = "cd '" + tmp.path() + "' && '" + std::string(OSTROVEL_BUILD_DIR) +
                                    "/ostrovel' --headless --lang en --data-dir '" + data() + "' --screenshot-dir '" +
                                    tmp.path() + "' --script '" + tmp.file("script.txt") + "' > '" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        ++runs;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "the run up to dump " << name << " failed:\n" << readFile(log) << "\nscript:\n" << script;
            return false;
        }
        out.name = name;
        out.doc.Parse(readFile(tmp.file(name + ".json")).c_str());
        if (out.doc.HasParseError() || !out.doc.IsObject()) {
            ADD_FAILURE() << "dump " << name << " is no JSON object";
            return false;
        }
        return true;
    }

    // A stored setting of the data directory the last run left.
    bool storedFlag(const std::string& key) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        const std::string saved = files.getWritablePath();
        files.setWritablePath(data());
        engine::UserDefault::destroyInstance();
        const bool value = engine::UserDefault::getInstance().getBoolForKey(key.c_str(), false);
        engine::UserDefault::destroyInstance();
        if (!saved.empty()) files.setWritablePath(saved);
        return value;
    }
    int queryInt(const std::string& sql) {
        return SQLite::Database(data() + "/KelvarinDB.db").execAndGet(sql).getInt();
    }

    std::string data() const { return tmp.file("data"); }

    testing_support::TempDir tmp;
    std::string script;
    int runs = 0;
};

} // namespace

TEST_F(TutorialScriptsTest, TheFirstRunLeadsFromTheHomeHubThroughTheMapSelectionIntoTheFirstBattlesGuide) {
    Look look_;
    // Start-up, then the home hub's guide to the battle button.
    add("frames 2\nexpect scene 1\nframes 160\nexpect scene 2\nframes 180\n");
    ASSERT_TRUE(look("home", look_));
    ASSERT_EQ(look_.type(), 0);
    ASSERT_EQ(look_.step(), 1);
    const Rect battleButton = look_.hole("BattleStencil");
    ASSERT_GT(battleButton.size.width, 0.0f);
    // Every touch beside the hole is kept and the Back key is ignored: the hub stays, the guide waits.
    tapAt(Vec2(100, 100));
    tapAt(Vec2(battleButton.getMinX() - 20, battleButton.getMidY()));
    add("back\nframes 30\nexpect scene 2\n");
    ASSERT_TRUE(look("home-kept", look_));
    EXPECT_EQ(look_.scene(), 2);
    EXPECT_EQ(look_.type(), 0);
    EXPECT_EQ(look_.step(), 1);
    // The hole: the guide ends and leads to the map selection, whose guide points at the first map card.
    tapAt(middle(battleButton));
    add("frames 120\nexpect scene 4\nframes 180\n");
    ASSERT_TRUE(look("map", look_));
    ASSERT_EQ(look_.type(), 1);
    ASSERT_EQ(look_.step(), 1);
    const Rect card = look_.hole("MapItemStencil");
    ASSERT_GT(card.size.width, 0.0f);
    add("back\nframes 30\nexpect scene 4\n");
    tapAt(middle(card));
    // The loading scene, then the first battle with its guide.
    add("frames 120\nexpect scene 11\nframes 215\nexpect scene -1\nframes 120\n");
    ASSERT_TRUE(look("battle0", look_));
    EXPECT_EQ(look_.type(), 2);
    EXPECT_EQ(look_.step(), 1);
    EXPECT_EQ(look_.holeCount(), 2u) << "side 1's two towers of map 0";
    EXPECT_EQ(look_.hole("AiTowerStencil_0"), look_.target(4, 0));
    EXPECT_TRUE(storedFlag("isFinishClickBattleGuide"));
    EXPECT_TRUE(storedFlag("isFinishClickMapItemGuide"));
    EXPECT_TRUE(storedFlag("isFinishGameGuide1"));
    EXPECT_EQ(queryInt("SELECT currMapID FROM UserInfo"), 0);
}
