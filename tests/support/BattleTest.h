#pragma once

#include "support/GameTest.h"
#include "support/TempDir.h"

#include "engine/base/Geometry.h"

#include <map>
#include <string>
#include <vector>

class GameLayer;
class Tower;
namespace engine {
class RecordingAudioEngine;
}

namespace testing_support {

// The map id that tests give their own maps: the shipped database has a configuration row for each of the
// computer sides 1 to 3 there, which setSide() rewrites (the table holds no more rows than it ships with).
constexpr int kFixtureMap = 24;

// A battle map written for a test: road nodes in design units (y up) with their links, and towers standing on
// nodes. Each side's hit box is the generator's (every box holds its tower's node).
struct FixtureMap {
    struct Node {
        int id;
        float x, y;
        std::string links; // "1|2"
        int order = 0;     // 0: 10 + id
    };
    struct Tower {
        int id;   // the node it stands on
        int side; // starting side
        int stars = 0;
        bool mainCity = false;
    };
    int width = 1280; // design units; the height is always 720
    std::vector<Node> nodes;
    std::vector<Tower> towers;
    // The TMX text.
    std::string text() const;
    // Towers of the given sides in a row, `gap` apart at y = 360 from x = 160, each linked to its neighbours;
    // the first tower of each side is its main city. Node and tower ids are 1, 2, ...
    static FixtureMap line(const std::vector<int>& sides, float gap = 300.0f);
};

// Whether every count the battle keeps agrees with its active towers, their badges and the soldiers walking:
// a description of the first disagreement, "" when all agree.
std::string countsDisagreement(const GameLayer& battle);

// A battle on the real resources, the shipped database and a fresh data directory, on the null backend and
// stepped frame by frame. A test may write its own maps: they take the place of the map files of the ids it
// names (the other resources stay the build's), and the database row of the player says which map is played.
class BattleTest : public GameTest {
protected:
    // The game's services on the test's own resource root (the build's resources, its maps replaceable) and a
    // fresh writable directory.
    GameServices::Settings services() override;
    void SetUp() override;
    void TearDown() override;

    // Writes the map as "GameLayer/tiledmaps/tiledmap_%03d.tmx" of the id in the test's resources.
    void installMap(int mapId, const FixtureMap& map);
    // A computer side's configuration on a map (tower level, soldiers, speeds, a hero of that kind when above
    // 0), written into the player's database over the row the map has; the game data are read again before the
    // next use. The row must exist (kFixtureMap has all three).
    void setSide(int mapId, int side, int towerLevel, int soldierInitial, int soldierTotal, float recruit,
                 float dispatch, int soldierAttack = 1, int soldierBlood = 1, float soldierSpeed = 60.0f,
                 int heroID = 0);
    // One column of the player's record.
    void setUser(const std::string& column, int value);
    // Learns a talent with a value.
    void learnTalent(int talentID, int value);
    // Runs a new battle of the stored map (or of `mapId` when given) and steps once: the battle is on stage and
    // its entry has finished. Unless `holdAtBanner`, the level banner that holds the start is ended at once (its
    // callback runs and it goes, no time passing), so the battle runs from that frame on as if the banner had
    // just closed. Null when the battle could not be made.
    GameLayer* startBattle(int mapId = -1, bool holdAtBanner = false);
    GameLayer* battle() const { return m_battle; }
    Tower* tower(int side, int id) const;
    // The map node point of a road node of the running battle's map.
    engine::Vec2 nodePosition(int nodeId) const;
    // How often the effect file "Sound/<name>.mp3" was played since the test began (the game's sounds are
    // registered as the start-up screen registers them).
    int played(const std::string& name) const;
    // Steps until `seconds` of game time have passed.
    static void run(float seconds);

    testing_support::TempDir dir;
    engine::RecordingAudioEngine* audio = nullptr;
    std::string resources; // the test's resource root (ends with '/')

    void reloadIfChanged();

private:
    void overlayResources();
    GameLayer* m_battle = nullptr;
    bool m_reload = false;
};

} // namespace testing_support
