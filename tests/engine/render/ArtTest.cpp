// The committed sheets carry the frame names the game asks for.
#include "engine/files/FileSystem.h"
#include "engine/scene/SpriteSheet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace engine;

namespace {

// The path is fixed at build time, so the test does not depend on the directory it is started
// from.
const std::string kResources = std::string(OSTROVEL_SOURCE_DIR) + "/resources/";

// Returns the frame names of one sheet. A sheet that cannot be parsed fails here with the parser's
// message, and the caller still gets a set, so its own lookups go on and report what is absent.
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::set<std::string> frameNames(const std::string& sheet) {
    SpriteSheet parsed;
    std::string error;
    EXPECT_TRUE(
        parseSpriteSheet(FileSystem::getInstance().getStringFromFile(kResources + sheet), sheet, parsed, &error))
        << error;
    // A set makes each lookup cheap and folds repeated names into one.
    std::set<std::string> names;
    for (const auto& frame : parsed.frames)
        names.insert(frame.name);
    return names;
}

} // namespace

TEST(Art, SheetsHoldTheFrameNamesTheGameUses) {
    const char* sides[] = {"me", "ai", "third", "fourth"};
    for (int side = 0; side < 4; ++side) {
        // The side's index picks the sheet and its word starts the frame names: side 2 reads
        // tower_20.plist and expects, at level 7, thirdtower_07.png.
        std::set<std::string> towers = frameNames("GameLayer/tower_" + std::to_string(side) + "0.plist");
        for (int level = 0; level <= 30; ++level) {
            char name[40];
            std::snprintf(name, sizeof name, "%stower_%02d.png", sides[side], level);
            EXPECT_TRUE(towers.count(name)) << name;
        }
    }
    // Soldier kinds: walk and death frame counts.
    const std::tuple<int, int, int> kinds[] = {{100, 2, 4}, {102, 4, 3}, {104, 3, 3}, {105, 2, 3}, {108, 2, 4}};
    // Frames count from 00, so a count of n ends at n - 1: kind 102 with 4 walk frames must have
    // move_03 and must not have move_04. One sheet holds all four sides in both facings.
    for (auto [kind, walk, death] : kinds) {
        std::set<std::string> names = frameNames("GameLayer/soldier_" + std::to_string(kind) + ".plist");
        for (const char* side : sides) {
            for (const char* facing : {"face", "back"}) {
                char last[64], beyond[64];
                std::snprintf(last, sizeof last, "%ssoldier_%smove_%02d.png", side, facing, walk - 1);
                std::snprintf(beyond, sizeof beyond, "%ssoldier_%smove_%02d.png", side, facing, walk);
                EXPECT_TRUE(names.count(last)) << kind << " " << last;
                EXPECT_FALSE(names.count(beyond)) << kind << " " << beyond;
                // The buffer is used again for the death clip: kind 100 with 4 death frames needs
                // dead_03.
                std::snprintf(last, sizeof last, "%ssoldier_%sdead_%02d.png", side, facing, death - 1);
                EXPECT_TRUE(names.count(last)) << kind << " " << last;
            }
        }
    }
    std::set<std::string> battle = frameNames("GameLayer/gamelayer.plist");
    for (const char* name :
         {"gamelayer_heroshadow.png", "gamelayer_soldiercountbg.png", "gamelayer_star03.png",
          "gamelayer_attackrange3.png", "gamelayer_propicon3_select.png", "gamelayer_heroicon_00.png"})
        EXPECT_TRUE(battle.count(name)) << name;
}

// The frames the battle's node trees are written against (listed for the battle developers with the art).
TEST(Art, BattleSheetsHoldTheFramesOfTheHeroClipsAndEffects) {
    struct Sequence {
        std::string sheet;
        std::string base; // frames base + "_00.png" .. base + "_<count - 1>.png", and no more
        int count;
    };
    const std::string props = "GameEffect/Images/effect_prop.plist", hero = "GameEffect/Images/effect_hero.plist";
    // One base may begin another, as prop_ice does prop_ice_exp, but the number follows the base
    // directly, so prop_ice_00.png and prop_ice_exp_00.png are not mixed up.
    std::vector<Sequence> sequences = {
        {"GameEffect/Images/effect1.plist", "effect1_hit", 8},
        {"GameEffect/Images/effect1.plist", "effect1_gem_blue", 6},
        {"GameEffect/Images/effect1.plist", "effect1_gem_red", 6},
        {props, "prop_fire_fly", 4},
        {props, "prop_fire_exp", 8},
        {props, "prop_ice", 6},
        {props, "prop_ice_exp", 6},
        {props, "prop_lightning_flash", 4},
        {props, "prop_lightning_strike", 8},
        {props, "prop_horn", 6},
        {hero, "qishi_att_1", 5},
        {hero, "qishi_skill_2_di", 6},
        {hero, "kuangzhanshi_skill_1", 8},
        {hero, "cike_skill_1_di", 6},
    };
    // Every clip of the three hero skeletons, front (z) and back (b).
    const std::pair<const char*, int> clips[] = {{"stood_1", 4}, {"stood_2", 6}, {"run", 6},
                                                 {"att_1", 5},   {"att_2", 5},   {"skill_1", 8},
                                                 {"skill_2", 6}, {"injury", 3},  {"dle", 5}};
    // Adds 3 heroes x 2 facings x 9 clips = 54 sequences to the 14 above. The hero cike seen from
    // the back and running, for example, becomes cike_b_run with frames _00 to _05 in
    // GameAnimation/cike.plist.
    for (const std::string word : {"qishi", "kuangzhanshi", "cike"})
        for (const std::string facing : {"z", "b"})
            for (const auto& [clip, count] : clips)
                sequences.push_back({"GameAnimation/" + word + ".plist", word + "_" + facing + "_" + clip, count});

    // Parsed sheets by path. The 68 sequences share six sheets, so each is read once and a broken
    // one reports its parse error once.
    std::map<std::string, std::set<std::string>> loaded;
    for (const Sequence& sequence : sequences) {
        if (!loaded.count(sequence.sheet)) loaded[sequence.sheet] = frameNames(sequence.sheet);
        const std::set<std::string>& names = loaded[sequence.sheet];
        // Goes one past the end on purpose: for a count of 4, frames 0 to 3 must exist and frame 4
        // must not. A clip that has grown is caught as well as one that has lost pictures.
        for (int i = 0; i <= sequence.count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "_%02d.png", i);
            const std::string name = sequence.base + number;
            if (i < sequence.count)
                EXPECT_TRUE(names.count(name)) << sequence.sheet << ": " << name;
            else
                EXPECT_FALSE(names.count(name)) << sequence.sheet << ": " << name << " is one picture too many";
        }
    }
    // These pictures carry no frame number, so they do not fit a Sequence. The hero sheet is
    // already loaded, because sequences above name it; for a path not loaded, the lookup would
    // silently create an empty set.
    for (const char* single : {"kuangzhanshi_skill_2.png", "cike_skill_2_smoke.png"})
        EXPECT_TRUE(loaded[hero].count(single)) << single;
    // This sheet is not part of any sequence, so it is read here on its own.
    std::set<std::string> battle = frameNames("GameLayer/gamelayer.plist");
    for (const char* name : {"gamelayer_heroselected.png", "gamelayer_star01.png", "gamelayer_star02.png",
                             "gamelayer_attackrange0.png", "gamelayer_attackarrow1.png", "gamelayer_flag.png",
                             "gamelayer_unknow.png", "gamelayer_heroicon_03.png", "gamelayer_propicon0_disable.png"})
        EXPECT_TRUE(battle.count(name)) << name;
}
