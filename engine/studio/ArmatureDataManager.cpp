/*
 * Keeps the text of armature files in memory, keyed by config path, along with the sprite sheet
 * each one brought in. Adding a file reads its text and may load a sheet; removing it, or
 * destroying the single instance, gives that sheet's frames back to the sprite-frame cache. The
 * asynchronous forms run the same load and defer only the callback.
 */
#include "engine/studio/ArmatureDataManager.h"

#include "engine/app/Director.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<ArmatureDataManager>& instance() {
    static std::unique_ptr<ArmatureDataManager> registry;
    return registry;
}
} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!instance()) instance().reset(new ArmatureDataManager());
    return instance().get();
}

void ArmatureDataManager::destroyInstance() {
    if (!instance()) return;
    // The sheet paths live in the instance's own entries, so this loop has to finish before the
    // reset below.
    for (auto& [file, entry] : instance()->m_files)
        if (!entry.plistPath.empty()) SpriteFrameCache::getInstance().removeSpriteFramesFromFile(entry.plistPath);
    instance().reset();
}

bool ArmatureDataManager::hasInstance() { return instance() != nullptr; }

// The sheets go in destroyInstance(), not here: at process exit the sprite-frame cache may be gone already.
ArmatureDataManager::~ArmatureDataManager() = default;

bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFile) {
    return addArmatureFileInfo("", "", configFile);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFile) {
    std::string data = FileUtils::getInstance().getStringFromFile(configFile);
    // An empty file counts as unreadable, and an entry already stored under this path keeps its
    // old text.
    if (data.empty()) {
        log("ArmatureDataManager: cannot read the armature file %s", configFile.c_str());
        return false;
    }
    Entry& entry = m_files[configFile];
    entry.data = std::move(data);
    // The sheet is recorded only once loaded, so removal touches no frames for one that failed;
    // the call still returns true, since the armature text was stored.
    if (!plistPath.empty() && SpriteFrameCache::getInstance().addSpriteFramesWithFile(plistPath, imagePath))
        entry.plistPath = plistPath;
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFile, LoadedCallback loaded) {
    addArmatureFileInfoAsync("", "", configFile, std::move(loaded));
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFile, LoadedCallback loaded) {
    // The file is read before this returns; the queued callback gets 1.0 for success or 0.0 for
    // failure.
    float progress = addArmatureFileInfo(imagePath, plistPath, configFile) ? 1.0f : 0.0f;
    if (loaded) Director::getInstance().getMainThreadQueue().post([loaded, progress] { loaded(progress); });
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFile) {
    auto it = m_files.find(configFile);
    if (it == m_files.end()) return;
    if (!it->second.plistPath.empty()) SpriteFrameCache::getInstance().removeSpriteFramesFromFile(it->second.plistPath);
    m_files.erase(it);
}

// The reference points into the stored entry, so it must not be kept past that file's removal or
// destroyInstance().
const std::string& ArmatureDataManager::getFileData(const std::string& configFile) const {
    static const std::string none;
    auto it = m_files.find(configFile);
    return it == m_files.end() ? none : it->second.data;
}

} // namespace engine
