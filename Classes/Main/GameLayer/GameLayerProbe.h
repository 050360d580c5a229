#pragma once

#include "Main/GameLayer/BattleAutoPlayer.h"
#include "engine/base/Ref.h"

#include <memory>
#include <string>

class GameLayer;

// What the headless script's battle commands and the checks of whole battles ask of the battle: starting one on a
// map, finding the running one, and its state as JSON (docs/script-dump.md).
class GameLayerProbe {
public:
    GameLayerProbe() = delete;

    // Stores the map as the player's current map and asks for a new battle scene of it in place of the running
    // scene (taking effect at the end of the next frame, as every scene change does). When the start-up screen
    // has not loaded the game data yet, its loading step runs first. False with a message when the map has no
    // file or the game data cannot be loaded.
    static bool startBattle(int mapID, std::string& error);
    // The battle layer of the running scene, or null.
    static GameLayer* runningBattle();
    // The state of the battle as a JSON object: map, clock, whether it is over, the towers on the field with their
    // counts, each side's soldiers in play, limit and soldiers walking, and the heroes.
    static std::string describe(const GameLayer& layer);
    // describe() of the running battle, "" when none runs.
    static std::string describeRunning();
};

// The headless script's `autoplay on|off`: while on, the player's side of every battle that runs is played by the
// game's own player (BattleAutoPlayer), which looks at the field before each frame and gives its orders through
// the drag path a finger uses. It waits while the battle is paused or a guide leads the player, as a finger
// would have to; a new battle gets a new player.
class BattleAutoplay {
public:
    void setOn(bool on);
    bool isOn() const { return m_on; }
    // Runs before every frame of the script.
    void beforeFrame();

private:
    bool m_on = false;
    engine::WeakRef<GameLayer> m_layer;
    std::unique_ptr<BattleAutoPlayer> m_player;
};
