// The first run of the game, from an empty data directory, played by the real executable with a headless script
// through every tutorial: the home hub's guide, the map selection's, the loading scene, the battles of maps 0 to 4
// with their guides and the result screen with its settle guide. The script grows as it goes: each look at the
// screen runs it so far on a fresh data directory and writes a dump, and the touches that follow are made at the
// holes, pointers and targets the overlay shows in that dump. Once a guide has ended, the game's own player plays
// the player's side to the battle's end. Afterwards the stored flags and the current map are read from the data
// directory the last run left.

#include "engine/base/Geometry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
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

// Whether a node of the tag is anywhere in a dump's node tree.
bool hasTag(const rapidjson::Value& node, int tag) {
    if (node.HasMember("tag") && node["tag"].GetInt() == tag) return true;
    if (!node.HasMember("children")) return false;
    for (const auto& child : node["children"].GetArray())
        if (hasTag(child, tag)) return true;
    return false;
}

constexpr int kResultTag = 1002; // the result screen, a popup of the battle's scene
constexpr int kRateTag = 1003;   // the rate prompt before it
constexpr int kPauseTag = 1001;  // the battle's pause dialog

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
    bool ending() const { return hasGuide() && guide()["ending"].GetBool(); }
    // The hole of the name; an empty rectangle when none is shown.
    Rect hole(const std::string& holeName) const {
        if (!hasGuide()) return Rect();
        for (const auto& h : guide()["holes"].GetArray())
            if (holeName == h["name"].GetString()) return rectOf(h["box"]);
        return Rect();
    }
    size_t holeCount() const { return hasGuide() ? guide()["holes"].GetArray().Size() : 0; }
    Rect holeAt(size_t index) const { return rectOf(guide()["holes"][rapidjson::SizeType(index)]["box"]); }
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
    size_t targetCount(int kind) const {
        if (!hasGuide()) return 0;
        for (const auto& t : guide()["targets"].GetArray())
            if (t["kind"].GetInt() == kind) return t["boxes"].GetArray().Size();
        return 0;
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
    // Where the drag a battle hand or a prop hint shows leads: the arrowhead ("Head") of its pointer tree in the
    // node tree.
    bool gestureEnd(Vec2& out) const {
        const rapidjson::Value* head = doc.HasMember("nodes") ? findGestureHead(doc["nodes"], false) : nullptr;
        if (!head) return false;
        out = Vec2((*head)["position"][0].GetFloat(), (*head)["position"][1].GetFloat());
        return true;
    }
    static const rapidjson::Value* findGestureHead(const rapidjson::Value& node, bool inHand) {
        const std::string name = node.HasMember("name") ? node["name"].GetString() : "";
        if (inHand && name == "Head") return &node;
        inHand = inHand || name.rfind("yindao_battle_", 0) == 0; // a battle hand's tree or a prop's
        if (!node.HasMember("children")) return nullptr;
        for (const auto& child : node["children"].GetArray())
            if (const rapidjson::Value* found = findGestureHead(child, inHand)) return found;
        return nullptr;
    }
    const rapidjson::Value* battle() const { return doc.HasMember("battle") ? &doc["battle"] : nullptr; }
    bool battleFlag(const char* key) const { return battle() && (*battle())[key].GetBool(); }
    int winner() const { return battle() ? (*battle())["winner"].GetInt() : -2; }
    bool resultShown() const { return doc.HasMember("nodes") && hasTag(doc["nodes"], kResultTag); }
    bool rateShown() const { return doc.HasMember("nodes") && hasTag(doc["nodes"], kRateTag); }
    bool pauseShown() const { return doc.HasMember("nodes") && hasTag(doc["nodes"], kPauseTag); }
};

// One touch of a battle guide, made where the dump of the step before it shows the guide's pointer: a tap there,
// or a drag from there the way the pointer shows it (its arrowhead must stand over the target the host registered).
struct GuideTouch {
    int step;            // the step the overlay stands at before the touch
    const char* pointer; // "arrow", "click", "hand" or "prop"
    int onKind;          // the rect kind of the target (entry `onIndex`) the pointer stands in; -1: anywhere
    int onIndex;
    int toKind; // the rect kind of the target a drag ends on; -1: a tap
    int toIndex;
    int holesOn = -1; // the rect kind whose targets the step's holes lie on, one hole each; -1: none checked
};

// Rect kinds of the overlay's targets.
constexpr int kStar = 2, kPropIcon = 3, kEnemyTower = 4, kNeutralTower = 5, kOwnTower = 6, kHeroIcon = 7,
              kStopButton = 9;
constexpr int kAnywhere = -1, kTap = -1;
const Rect kWindow(0, 0, 1280, 720); // design units

// Guide 1 (map 0): the enemy's towers and the own tower shown, a drag to the enemy, the battle runs a while, a
// tap on the sending tower opens the cancel-dispatch popup, its stop button, a second drag.
const std::vector<GuideTouch> kGameGuide1 = {
    {1, "arrow", kAnywhere, 0, kTap, 0, kEnemyTower},
    {2, "arrow", kAnywhere, 0, kTap, 0, kOwnTower},
    {3, "hand", kOwnTower, 0, kEnemyTower, 0},
    {6, "hand", kOwnTower, 0, kTap, 0},
    {8, "click", kStopButton, 0, kTap, 0},
    {10, "hand", kOwnTower, 0, kEnemyTower, 0},
};

class TutorialScriptsTest : public ::testing::Test {
protected:
    // The script so far.
    void add(const std::string& lines) { script += lines; }
    void tapAt(const Vec2& p) { add("touch down " + at(p) + "\ntouch up " + at(p) + "\nframes 1\n"); }
    void dragFromTo(const Vec2& from, const Vec2& to) { add("drag " + at(from) + " " + at(to) + " 12\nframes 1\n"); }

    // Runs the script so far with a dump at its end, on a fresh data directory (a copy of the prepared one when
    // there is one), and reads the dump. The dump stays in the script, so the next run passes through it again.
    bool look(const std::string& name, Look& out) {
        add("dump " + name + "\n");
        std::filesystem::remove_all(data());
        if (!prepared.empty()) std::filesystem::copy(prepared, data(), std::filesystem::copy_options::recursive);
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

    // Lets the game run `frames` at a time, looking after each, until `done` holds of the look (at most `tries`
    // looks). False when it never did.
    template <class Done> bool waitFor(const std::string& name, Look& out, int frames, int tries, Done done) {
        for (int n = 0; n < tries; ++n) {
            add("frames " + std::to_string(frames) + "\n");
            if (!look(name + "-" + std::to_string(n), out)) return false;
            if (done(out)) return true;
        }
        return false;
    }

    // Plays the battle guide of `type`, which `out` shows at the first touch's step, by its touches; each touch is
    // made where the dump before it shows the pointer, after checking that the pointer stands in its target. Ends
    // when the overlay has gone and the battle runs on.
    void playGuide(int type, const std::vector<GuideTouch>& touches, Look& out) {
        for (size_t i = 0; i < touches.size(); ++i) {
            const GuideTouch& t = touches[i];
            std::string gestureNote;
            SCOPED_TRACE("guide " + std::to_string(type) + " step " + std::to_string(t.step));
            ASSERT_EQ(out.type(), type);
            ASSERT_EQ(out.step(), t.step);
            Vec2 from;
            ASSERT_TRUE(out.pointer(t.pointer, from)) << "no " << t.pointer << " pointer in " << out.name;
            if (t.holesOn >= 0) {
                // The holes cut over the targets the step talks about (each picture keeps its own size).
                ASSERT_EQ(out.holeCount(), out.targetCount(t.holesOn));
                for (size_t h = 0; h < out.holeCount(); ++h)
                    EXPECT_EQ(out.holeAt(h).origin, out.target(t.holesOn, h).origin) << "hole " << h;
            }
            if (t.onKind != kAnywhere) {
                const Rect on = out.target(t.onKind, size_t(t.onIndex));
                ASSERT_TRUE(on.containsPoint(from)) << "the " << t.pointer << " pointer at " << at(from)
                                                    << " is outside target " << t.onKind << "/" << t.onIndex;
            }
            // The Back key is ignored while a battle guide runs: no pause dialog comes between the guide and its
            // touches (the next look shows none).
            add("back\nframes 1\n");
            // A player can touch only what the window shows.
            ASSERT_TRUE(kWindow.containsPoint(from)) << "the " << t.pointer << " pointer is off screen at " << at(from);
            if (t.toKind == kTap) {
                tapAt(from);
            } else {
                const Rect to = out.target(t.toKind, size_t(t.toIndex));
                ASSERT_GT(to.size.width, 0.0f) << "no target " << t.toKind << "/" << t.toIndex;
                ASSERT_TRUE(kWindow.containsPoint(middle(to))) << "target " << t.toKind << " is off screen";
                Vec2 end = middle(to);
                if (std::string(t.pointer) == "hand" || std::string(t.pointer) == "prop") {
                    // A battle hand or a prop hint shows the drag itself: the player drags the way it goes, to its
                    // arrowhead.
                    ASSERT_TRUE(out.gestureEnd(end))
                        << "the " << t.pointer << " in " << out.name << " shows no arrowhead";
                    ASSERT_TRUE(kWindow.containsPoint(end)) << "the hand's drag leads off screen to " << at(end);
                    gestureNote = "the " + std::string(t.pointer) + " drags from " + at(from) + " to " + at(end) +
                                  "; the target's middle is " + at(middle(to));
                }
                dragFromTo(from, end);
            }
            const std::string name = "guide" + std::to_string(type) + "-" + std::to_string(i);
            if (i + 1 < touches.size()) {
                const int next = touches[i + 1].step;
                ASSERT_TRUE(waitFor(name, out, 60, 12, [&](const Look& l) { return l.step() != t.step || l.ending(); }))
                    << "the guide stays at step " << t.step << "; " << gestureNote;
                if (out.step() != next) { // a step the host ends at a battle event: wait for that event
                    ASSERT_TRUE(waitFor(name + "-wait", out, 60, 15, [&](const Look& l) { return l.step() == next; }))
                        << "the guide never reaches step " << next << "; it stands at " << out.step();
                }
            } else {
                ASSERT_TRUE(waitFor(name, out, 60, 6, [](const Look& l) { return !l.hasGuide(); }))
                    << "the overlay stays after the last touch, at step " << out.step() << "; " << gestureNote;
            }
            EXPECT_FALSE(out.pauseShown()) << "the Back key opened the pause dialog during the guide";
        }
        EXPECT_FALSE(out.battleFlag("guideRunning"));
        EXPECT_FALSE(out.battleFlag("paused"));
        EXPECT_FALSE(out.battleFlag("over"));
    }

    // The game's own player plays the player's side until the result screen shows. A win that first asks for a
    // rating (from map 4 on) is answered with Later, which leads on to the result.
    void playToResult(Look& out) {
        add("autoplay on\n");
        ASSERT_TRUE(waitFor("play", out, 1800, 20, [](const Look& l) { return l.resultShown() || l.rateShown(); }))
            << "no result after ten minutes of play";
        add("autoplay off\n");
        if (!out.rateShown()) return;
        add("tap ButtonNextTime\n");
        ASSERT_TRUE(waitFor("rated", out, 60, 10, [](const Look& l) { return l.resultShown(); }))
            << "no result after the rate prompt";
    }

    // A data directory as the game makes it on its first start, then as the campaign leaves it before map `mapID`:
    // the earlier maps won with three stars, the home's and the map selection's guides seen, the battle guides of
    // the first `guidedMaps` maps seen and the settle guide when `settleSeen`, and from map 4 on the first hero
    // owned, as the result screen of map 3 grants it.
    void prepareBefore(int mapID, int guidedMaps, bool settleSeen) {
        prepared = tmp.file("prepared");
        std::filesystem::remove_all(prepared);
        std::ofstream(tmp.file("start.txt")) << "frames 240\nexpect scene 2\nquit\n";
        const std::string command = "cd '" + tmp.path() + "' && '" + std::string(OSTROVEL_BUILD_DIR) +
                                    "/ostrovel' --headless --lang en --data-dir '" + prepared + "' --script '" +
                                    tmp.file("start.txt") + "' > '" + tmp.file("start-output.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(tmp.file("start-output.txt"));
        std::filesystem::remove(prepared + "/ostrovel.lock");
        {
            SQLite::Database db(prepared + "/KelvarinDB.db", SQLite::OPEN_READWRITE);
            const std::string m = std::to_string(mapID);
            db.exec("UPDATE UserInfo SET maxMapID = " + m + ", currMapID = " + m + ";");
            db.exec("UPDATE Map SET mapStatus = 1, mapStar = 3 WHERE mapID < " + m + ";");
            db.exec("UPDATE Map SET mapStatus = 1 WHERE mapID = " + m + ";");
            if (mapID >= 4)
                db.exec("UPDATE Hero SET unlockStatus = 1 WHERE heroID = 1; UPDATE UserInfo SET heroID = 1;");
        }
        std::vector<std::string> seen = {"isFinishClickBattleGuide", "isFinishClickMapItemGuide"};
        if (settleSeen) seen.push_back("isFinishSettleGuide");
        for (int map = 0; map < guidedMaps && map < 4; ++map)
            seen.push_back("isFinishGameGuide" + std::to_string(map + 1));
        engine::FileSystem& files = engine::FileSystem::getInstance();
        const std::string saved = files.getWritablePath();
        ASSERT_TRUE(files.setWritablePath(prepared));
        engine::SettingsStore::destroyInstance();
        for (const std::string& key : seen)
            engine::SettingsStore::getInstance().setBoolForKey(key.c_str(), true);
        ASSERT_TRUE(engine::SettingsStore::getInstance().flush());
        engine::SettingsStore::destroyInstance();
        if (!saved.empty()) files.setWritablePath(saved);
    }

    // A stored setting of the data directory the last run left.
    bool storedFlag(const std::string& key) {
        engine::FileSystem& files = engine::FileSystem::getInstance();
        const std::string saved = files.getWritablePath();
        files.setWritablePath(data());
        engine::SettingsStore::destroyInstance();
        const bool value = engine::SettingsStore::getInstance().getBoolForKey(key.c_str(), false);
        engine::SettingsStore::destroyInstance();
        if (!saved.empty()) files.setWritablePath(saved);
        return value;
    }
    int queryInt(const std::string& sql) {
        return SQLite::Database(data() + "/KelvarinDB.db").execAndGet(sql).getInt();
    }
    // What a reward card can give: coins, achievement (level and points) or props.
    struct Wealth {
        int coins, achieve, props;
    };
    Wealth wealth() {
        return {queryInt("SELECT currCoins FROM UserInfo"),
                queryInt("SELECT achieveLevel * 100000 + achievePoint FROM UserInfo"),
                queryInt("SELECT SUM(currCount) FROM Prop")};
    }

    std::string data() const { return tmp.file("data"); }

    testing_support::TempDir tmp;
    std::string script;
    std::string prepared; // the data directory each run starts from; empty: an empty one
    int runs = 0;
};

} // namespace

TEST_F(TutorialScriptsTest, TheFirstRunLeadsFromTheHomeHubThroughTheFirstBattleAndItsResultIntoTheSecondMap) {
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

    // Guide 1 to its end by touches, then the battle to its end.
    playGuide(2, kGameGuide1, look_);
    if (HasFatalFailure()) return;
    playToResult(look_);
    if (HasFatalFailure()) return;
    ASSERT_EQ(look_.winner(), 0) << "the first battle is won";
    // A win with three stars: the settle guide shows the four reward cards; a touch at a card's hole claims it.
    ASSERT_TRUE(look_.hasGuide());
    EXPECT_EQ(look_.type(), 7);
    EXPECT_EQ(look_.step(), 1);
    EXPECT_EQ(look_.holeCount(), 4u);
    const Rect firstCard = look_.hole("CardIconStencil_0");
    ASSERT_GT(firstCard.size.width, 0.0f);
    const Wealth before = wealth();
    tapAt(middle(firstCard));
    add("frames 420\nexpect visible Button_Next\n");
    ASSERT_TRUE(look("claimed", look_));
    EXPECT_FALSE(look_.hasGuide()) << "the settle guide ends with the claim";
    EXPECT_TRUE(storedFlag("isFinishSettleGuide"));
    EXPECT_EQ(queryInt("SELECT maxMapID FROM UserInfo"), 1);
    EXPECT_EQ(queryInt("SELECT mapStatus FROM Map WHERE mapID = 1"), 1);
    EXPECT_EQ(queryInt("SELECT mapStar FROM Map WHERE mapID = 0"), 3);
    EXPECT_EQ(queryInt("SELECT currMapID FROM UserInfo"), 0);
    const Wealth after = wealth();
    EXPECT_TRUE(after.coins > before.coins || after.achieve > before.achieve || after.props > before.props)
        << "the claimed card's reward is stored";

    // Next: the loading scene, then map 1 with guide 2 at its first step.
    add("tap Button_Next\nframes 60\nexpect scene 11\nframes 335\nexpect scene -1\n");
    ASSERT_TRUE(look("battle1", look_));
    EXPECT_EQ(queryInt("SELECT currMapID FROM UserInfo"), 1);
    ASSERT_TRUE(look_.battle());
    EXPECT_EQ((*look_.battle())["map"].GetInt(), 1);
    EXPECT_EQ(look_.type(), 3);
    EXPECT_EQ(look_.step(), 1);
    EXPECT_TRUE(storedFlag("isFinishGameGuide2"));
}

// Maps 1 to 4, each from a data directory as the maps before it leave it: the map's guide played to its end by
// touches where its pointers stand, its flag stored, the battle then played out by the game's own player and won,
// and the next map unlocked.
TEST_F(TutorialScriptsTest, EachLaterGuidedMapIsPlayedThroughItsGuideToAWonResult) {
    struct Case {
        int map;
        int type;
        const char* flag;
        std::vector<GuideTouch> touches;
    };
    const Case cases[] = {
        // Guide 2: the neutral tower, a drag to take it, the battle runs until it is taken, a drag from it.
        {1,
         3,
         "isFinishGameGuide2",
         {{1, "arrow", kAnywhere, 0, kTap, 0, kNeutralTower},
          {2, "hand", kOwnTower, 0, kNeutralTower, 0},
          {5, "hand", kOwnTower, 1, kEnemyTower, 0}}},
        // Guide 3: the stars, a drag to the first neutral tower, the battle runs a while, a drag to the second.
        {2,
         4,
         "isFinishGameGuide3",
         {{1, "arrow", kAnywhere, 0, kTap, 0, kStar},
          {2, "hand", kOwnTower, 0, kNeutralTower, 0},
          {5, "hand", kOwnTower, 0, kNeutralTower, 1}}},
        // Guide 4: a drag to the third neutral tower, then each prop carried from its icon onto its target.
        {3,
         5,
         "isFinishGameGuide4",
         {{2, "hand", kOwnTower, 0, kNeutralTower, 2},
          {5, "prop", kPropIcon, 0, kEnemyTower, 0},
          {7, "prop", kPropIcon, 1, kEnemyTower, 0},
          {9, "prop", kPropIcon, 2, kNeutralTower, 2},
          {11, "prop", kPropIcon, 3, kOwnTower, 0}}},
        // The hero guide: the hero icon, then the enemy's main city the map scrolled to.
        {4, 6, "isFinishHeroGuide", {{1, "click", kHeroIcon, 0, kTap, 0}, {3, "click", kEnemyTower, 0, kTap, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        script.clear();
        prepareBefore(c.map, c.map, true);
        if (HasFatalFailure()) return;
        Look look_;
        add("frames 2\nbattle " + std::to_string(c.map) + "\nframes 200\n");
        ASSERT_TRUE(look("map" + std::to_string(c.map), look_));
        ASSERT_EQ(look_.type(), c.type);
        EXPECT_TRUE(storedFlag(c.flag));
        playGuide(c.type, c.touches, look_);
        if (HasFatalFailure()) return;
        playToResult(look_);
        if (HasFatalFailure()) return;
        EXPECT_EQ(look_.winner(), 0);
        EXPECT_FALSE(look_.hasGuide()) << "the settle guide was seen on map 0";
        EXPECT_TRUE(storedFlag(c.flag));
        EXPECT_EQ(queryInt("SELECT maxMapID FROM UserInfo"), c.map + 1);
        EXPECT_EQ(queryInt("SELECT mapStatus FROM Map WHERE mapID = " + std::to_string(c.map + 1)), 1);
        // The cards turn by themselves; then Next stores the next map as the current one.
        add("frames 600\nexpect visible Button_Next\ntap Button_Next\nframes 60\n");
        ASSERT_TRUE(look("next" + std::to_string(c.map), look_));
        EXPECT_EQ(queryInt("SELECT currMapID FROM UserInfo"), c.map + 1);
        if (c.map == 3) {
            EXPECT_EQ(queryInt("SELECT heroID FROM UserInfo"), 1) << "map 3's result grants the first hero";
        }
    }
}

// A first battle lost, as an idle player loses map 0 once its guide is over: the result screen's settle guide for a
// loss shows once, a touch ends it and leaves Home and Again; the battle played again and lost shows no guide.
TEST_F(TutorialScriptsTest, TheFirstLossShowsTheSettleGuideOnceAndATouchLeavesAgain) {
    prepareBefore(0, 1, false);
    if (HasFatalFailure()) return;
    Look look_;
    add("frames 2\nbattle 0\nframes 300\n");
    ASSERT_TRUE(look("battle", look_));
    ASSERT_FALSE(look_.hasGuide()) << "map 0's guide was seen";
    ASSERT_TRUE(waitFor("idle", look_, 3600, 10, [](const Look& l) { return l.resultShown(); }))
        << "the idle player never loses";
    ASSERT_EQ(look_.winner(), 1);
    ASSERT_EQ(look_.type(), 8);
    ASSERT_EQ(look_.step(), 1);
    EXPECT_EQ(look_.holeCount(), 0u) << "a loss has nothing to pick";
    EXPECT_TRUE(storedFlag("isFinishSettleGuide"));
    Vec2 marker;
    ASSERT_TRUE(look_.pointer("arrow", marker));
    ASSERT_TRUE(kWindow.containsPoint(marker));
    tapAt(marker);
    add("frames 60\nexpect visible Button_Again\nexpect visible Button_Back\n");
    ASSERT_TRUE(look("touched", look_));
    EXPECT_FALSE(look_.hasGuide());
    EXPECT_EQ(queryInt("SELECT maxMapID FROM UserInfo"), 0);
    EXPECT_EQ(queryInt("SELECT mapStatus FROM Map WHERE mapID = 1"), 0);

    // Again: the same map, lost once more, and the result screen shows its buttons at once.
    add("tap Button_Again\nframes 400\nexpect scene -1\n");
    ASSERT_TRUE(waitFor("again", look_, 3600, 10, [](const Look& l) { return l.resultShown(); }))
        << "the idle player never loses the second time";
    EXPECT_EQ(look_.winner(), 1);
    EXPECT_FALSE(look_.hasGuide()) << "the settle guide shows once";
    add("frames 60\nexpect visible Button_Again\n");
    ASSERT_TRUE(look("again-buttons", look_));
    EXPECT_EQ(queryInt("SELECT currMapID FROM UserInfo"), 0);
}
