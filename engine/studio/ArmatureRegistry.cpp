/*
 * Keeps one map, made on first use, from armature file name to the sprite sheet added with it.
 * Every add ends in the synchronous three-argument addArmatureFileInfo(), the Async ones included,
 * so the map and the sprite-frame cache have changed before the call returns. A sheet's path is
 * stored only when the cache took the sheet, and that stored path is what removal and
 * destroyInstance() use to take the frames out again.
 */
#include "engine/studio/ArmatureRegistry.h"

#include "engine/app/Director.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<ArmatureRegistry>& instance() {
    static std::unique_ptr<ArmatureRegistry> registry;
    return registry;
}
} // namespace

ArmatureRegistry* ArmatureRegistry::getInstance() {
    if (!instance()) instance().reset(new ArmatureRegistry());
    return instance().get();
}

void ArmatureRegistry::destroyInstance() {
    if (!instance()) return;
    // The frames go while the map still holds their sheet paths; after the reset nothing here
    // could name them.
    for (auto& [file, entry] : instance()->m_files)
        if (!entry.plistPath.empty()) FrameCatalog::getInstance().removeSpriteFramesFromFile(entry.plistPath);
    instance().reset();
}

bool ArmatureRegistry::hasInstance() { return instance() != nullptr; }

// The sheets go in destroyInstance(), not here: at process exit the sprite-frame cache may be gone already.
ArmatureRegistry::~ArmatureRegistry() = default;

bool ArmatureRegistry::addArmatureFileInfo(const std::string& configFile) {
    return addArmatureFileInfo("", "", configFile);
}

bool ArmatureRegistry::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                           const std::string& configFile) {
    if (FileSystem::getInstance().getStringFromFile(configFile).empty()) {
        logWarning("ArmatureRegistry: cannot read the armature file %s", configFile.c_str());
        return false;
    }
    // The entry is made even when the sheet cannot be added, and the answer is still true: only a
    // file that reads as empty refuses the registration.
    Entry& entry = m_files[configFile];
    if (!plistPath.empty() && FrameCatalog::getInstance().addSpriteFramesWithFile(plistPath, imagePath))
        entry.plistPath = plistPath;
    return true;
}

void ArmatureRegistry::addArmatureFileInfoAsync(const std::string& configFile, LoadedCallback loaded) {
    addArmatureFileInfoAsync("", "", configFile, std::move(loaded));
}

void ArmatureRegistry::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                const std::string& configFile, LoadedCallback loaded) {
    // The work is done before this returns; only the callback waits in the queue, with its own
    // copies of the function and the result.
    float progress = addArmatureFileInfo(imagePath, plistPath, configFile) ? 1.0f : 0.0f;
    if (loaded) Director::getInstance().getMainThreadQueue().post([loaded, progress] { loaded(progress); });
}

void ArmatureRegistry::removeArmatureFileInfo(const std::string& configFile) {
    auto it = m_files.find(configFile);
    if (it == m_files.end()) return;
    if (!it->second.plistPath.empty()) FrameCatalog::getInstance().removeSpriteFramesFromFile(it->second.plistPath);
    m_files.erase(it);
}

} // namespace engine
