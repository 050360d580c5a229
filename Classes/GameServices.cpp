/*
 * Begins and ends the game's services on top of the engine's, with the teardown order held in a
 * table of named steps that stop() walks from top to bottom. start() first tears down whatever an
 * earlier run left, then passes the settings to the engine and raises the started flag only if
 * that succeeds. Scenes end before the table is walked and the engine's services after it, because
 * the steps themselves still call engine code.
 */
#include "GameServices.h"

#include "Data/GameDataBaseManager.h"
#include "Data/HostVersionCode.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "SDK/Common/GameAnimManager.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "SDK/Common/JsonUtils.h"
#include "engine/base/Log.h"
#include "engine/notify/NotificationCenter.h"

namespace {

// Only reported through isStarted(); neither start() nor stop() decides anything by it.
bool g_started = false;

void releaseAnimations() {
    // Made if needed so that its release takes the engine's armature registry with it.
    GameAnimManager::getInstance();
    GameAnimManager::releaseInstance();
}

struct TeardownStep {
    const char* name;
    void (*run)();
};

// The notification centre goes first, so that no observer hears anything while the singletons go.
const TeardownStep kTeardown[] = {
    {"NotificationCenter", [] { engine::NotificationCenter::destroyInstance(); }},
    {"AdsManager", [] { AdsManager::releaseInstance(); }},
    {"GameDataManager", [] { GameDataManager::releaseInstance(); }},
    {"GameConfigManager", [] { GameConfigManager::releaseInstance(); }},
    {"GameDataBaseManager", [] { GameDataBaseManager::releaseInstance(); }},
    {"GameAnimManager", releaseAnimations},
    {"GameSoundManager", [] { GameSoundManager::releaseInstance(); }},
    {"JsonUtils", [] { JsonUtils::deleteInstance(); }},
    {"HostCallbacks", [] { HostCallbacks::reset(); }},
    {"GameUtils",
     [] {
         GameUtils::resetState();
         // A default-made Clock and a null source replace whatever was set, so a hook from one run
         // does not reach the next.
         GameDataManager::setClock(GameDataManager::Clock());
         HostVersionCode::setSource(nullptr);
     }},
};

} // namespace

bool GameServices::start(const Settings& settings, std::string* error) {
    // Comes before the engine is tried, so a failed start still leaves the earlier services gone
    // and isStarted() false.
    stop();
    if (!engine::EngineServices::start(settings, error)) return false;
    g_started = true;
    return true;
}

void GameServices::stop() {
    engine::EngineServices::stopScenes();
    for (const TeardownStep& step : kTeardown) {
        // Logged before the step runs, so if a step crashes, the last teardown line names it.
        engine::logDebug("teardown: %s", step.name);
        step.run();
    }
    engine::EngineServices::stop();
    g_started = false;
}

bool GameServices::isStarted() { return g_started; }
