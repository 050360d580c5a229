#pragma once

#include "engine/services/EngineServices.h"

#include <string>

// The game's process-wide services over the engine's, begun and ended in one place and one order. The program
// starts them before its first scene and GameApplication stops them when it is destroyed; every test fixture that
// runs game code starts them in its set-up and stops them in its tear-down, so each test begins as a new process.
//
// The game's singletons (GameDataBaseManager, GameDataManager, GameConfigManager, GameSoundManager,
// GameAnimManager, AdsManager, JsonUtils) are still made at their first getInstance(), as the game's code
// expects; start() makes sure none is left from before.
//
// stop() goes in this order: the director's scenes end while everything still stands; the notification centre;
// AdsManager, GameDataManager, GameConfigManager, GameDataBaseManager, GameAnimManager (with the armature
// registry), GameSoundManager (with the audio engine); JsonUtils; the host callbacks' state; the game's
// process-wide state in GameUtils (the screenshot count) and the test hooks (GameDataManager's clock,
// HostVersionCode's source); then the engine's services (EngineServices::stop()). The debug hook hears
// "teardown: <name>" as each game step begins.
class GameServices {
public:
    using Settings = engine::EngineServices::Settings;

    static bool start(const Settings& settings, std::string* error = nullptr);
    static void stop();
    static bool isStarted();
};
