#pragma once

#include "engine/base/Ref.h"
#include "engine/studio/ArmatureRegistry.h"

#include <string>

namespace engine {
class Action;
}

// Skeletal-animation data and flip-book animations cut from a numbered sprite sheet. The application teardown
// releases it, which destroys the engine's skeletal-animation data registry with every description loaded.
// Main thread only.
class GameAnimManager : public engine::Ref {
public:
    static GameAnimManager* getInstance();
    static void releaseInstance();

    // Registers a skeletal-animation description, now or (with a callback) as an asynchronous load that
    // reports on the main thread; the three-argument forms also add the texture's sprite sheet.
    bool preLoadRes(const std::string& configFile);
    void preLoadRes(const std::string& configFile, engine::ArmatureRegistry::LoadedCallback loaded);
    bool preLoadRes(const std::string& imagePath, const std::string& plistPath, const std::string& configFile);
    void preLoadRes(const std::string& imagePath, const std::string& plistPath, const std::string& configFile,
                    engine::ArmatureRegistry::LoadedCallback loaded);
    void releaseLoadRes(const std::string& configFile);

    // A flip-book action from the sheet `path` + ".plist" (picture `path` + ".png"): the frames
    // "<base>_1.png" to "<base>_<count>.png", where base is the part of `path` after its last '/', each shown
    // `delay` seconds, the sprite returning to its earlier frame after each pass; repeated `repeat` times, or
    // forever when `repeat` is negative. The sheet's frames leave the cache again (the animation keeps its
    // own). Null when the sheet gives no frames.
    engine::Action* createActionByFrames(const std::string& path, float delay, int count, int repeat);

    ~GameAnimManager() override;

private:
    GameAnimManager() = default;
    static GameAnimManager* m_pGameAnimManager;
};
