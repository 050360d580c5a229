// The committed pictures are exactly what the art generator makes, and carry the frame names the game asks for.
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteSheet.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(OSTROVEL_SOURCE_DIR) + "/resources/";

std::set<std::string> frameNames(const std::string& sheet) {
    SpriteSheet parsed;
    std::string error;
    EXPECT_TRUE(parseSpriteSheet(FileUtils::getInstance().getStringFromFile(kResources + sheet), sheet, parsed, &error))
        << error;
    std::set<std::string> names;
    for (const auto& frame : parsed.frames)
        names.insert(frame.name);
    return names;
}

} // namespace

TEST(Art, CommittedPicturesMatchTheGenerator) {
    testing_support::TempDir out;
    std::string command = "/usr/bin/python3 " + std::string(OSTROVEL_SOURCE_DIR) +
                          "/tools/art/make_art.py --sheets-only --jobs 4 " + out.path();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        std::string relative = fs::relative(entry.path(), out.path()).string();
        FileUtils& files = FileUtils::getInstance();
        EXPECT_EQ(files.getStringFromFile(entry.path().string()), files.getStringFromFile(kResources + relative))
            << relative << " differs from tools/art/make_art.py's output: run the tool and commit resources/";
        ++compared;
    }
    EXPECT_GT(compared, 20u);
}

TEST(Art, SheetsHoldTheFrameNamesTheGameUses) {
    const char* sides[] = {"me", "ai", "third", "fourth"};
    for (int side = 0; side < 4; ++side) {
        std::set<std::string> towers = frameNames("GameLayer/tower_" + std::to_string(side) + "0.plist");
        for (int level = 0; level <= 30; ++level) {
            char name[40];
            std::snprintf(name, sizeof name, "%stower_%02d.png", sides[side], level);
            EXPECT_TRUE(towers.count(name)) << name;
        }
    }
    // Soldier kinds: walk and death frame counts.
    const std::tuple<int, int, int> kinds[] = {{100, 2, 4}, {102, 4, 3}, {104, 3, 3}, {105, 2, 3}, {108, 2, 4}};
    for (auto [kind, walk, death] : kinds) {
        std::set<std::string> names = frameNames("GameLayer/soldier_" + std::to_string(kind) + ".plist");
        for (const char* side : sides) {
            for (const char* facing : {"face", "back"}) {
                char last[64], beyond[64];
                std::snprintf(last, sizeof last, "%ssoldier_%smove_%02d.png", side, facing, walk - 1);
                std::snprintf(beyond, sizeof beyond, "%ssoldier_%smove_%02d.png", side, facing, walk);
                EXPECT_TRUE(names.count(last)) << kind << " " << last;
                EXPECT_FALSE(names.count(beyond)) << kind << " " << beyond;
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
