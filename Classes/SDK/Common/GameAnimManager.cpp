/*
 * Gives the game one shared access point to the engine's armature registry and builds flip-book
 * actions from sprite sheets. The loading methods pass straight through to the registry and keep
 * no record here, while createActionByFrames() uses the frame catalog only for the length of the
 * call.
 */
#include "SDK/Common/GameAnimManager.h"

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/FrameCatalog.h"

#include <vector>

GameAnimManager* GameAnimManager::m_pGameAnimManager = nullptr;

GameAnimManager* GameAnimManager::getInstance() {
    if (!m_pGameAnimManager) m_pGameAnimManager = new GameAnimManager();
    return m_pGameAnimManager;
}

// The static pointer is cleared before the reference is given up, so it never refers to a
// destroyed manager; a later getInstance() creates a new one.
void GameAnimManager::releaseInstance() {
    if (!m_pGameAnimManager) return;
    GameAnimManager* manager = m_pGameAnimManager;
    m_pGameAnimManager = nullptr;
    manager->release();
}

GameAnimManager::~GameAnimManager() { engine::ArmatureRegistry::destroyInstance(); }

bool GameAnimManager::preLoadRes(const std::string& configFile) {
    return engine::ArmatureRegistry::getInstance()->addArmatureFileInfo(configFile);
}

void GameAnimManager::preLoadRes(const std::string& configFile, engine::ArmatureRegistry::LoadedCallback loaded) {
    engine::ArmatureRegistry::getInstance()->addArmatureFileInfoAsync(configFile, std::move(loaded));
}

bool GameAnimManager::preLoadRes(const std::string& imagePath, const std::string& plistPath,
                                 const std::string& configFile) {
    return engine::ArmatureRegistry::getInstance()->addArmatureFileInfo(imagePath, plistPath, configFile);
}

void GameAnimManager::preLoadRes(const std::string& imagePath, const std::string& plistPath,
                                 const std::string& configFile, engine::ArmatureRegistry::LoadedCallback loaded) {
    engine::ArmatureRegistry::getInstance()->addArmatureFileInfoAsync(imagePath, plistPath, configFile,
                                                                      std::move(loaded));
}

void GameAnimManager::releaseLoadRes(const std::string& configFile) {
    engine::ArmatureRegistry::getInstance()->removeArmatureFileInfo(configFile);
}

engine::Action* GameAnimManager::createActionByFrames(const std::string& path, float delay, int count, int repeat) {
    auto& cache = engine::FrameCatalog::getInstance();
    cache.addSpriteFramesWithFile(path + ".plist", path + ".png");
    // For the path "anim/boom" the sheet is "anim/boom.plist", but its frames are looked up as
    // "boom_1.png", "boom_2.png" and so on; a path without a slash is used whole.
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        engine::SpriteFrame* frame = cache.getSpriteFrameByName(base + "_" + std::to_string(i) + ".png");
        // A missing number is skipped, not treated as the end: with frames 1 and 3 of 3 present,
        // the animation has two frames and a pass is shorter.
        if (frame) frames.push_back(frame);
    }
    engine::Animation* animation =
        frames.empty() ? nullptr : engine::Animation::createWithSpriteFrames(frames, delay, 1);
    engine::Action* action = nullptr;
    if (animation) {
        animation->setRestoreOriginalFrame(true);
        engine::Animate* animate = engine::Animate::create(animation);
        // Negative counts are handled before the cast, which would turn -1 into a huge unsigned
        // number of passes.
        if (repeat < 0)
            action = engine::RepeatForever::create(animate);
        else
            action = engine::Repeat::create(animate, static_cast<unsigned>(repeat));
    } else {
        engine::logWarning("GameAnimManager: no frames %s_1.png.. in %s.plist", base.c_str(), path.c_str());
    }
    // Reached with or without frames, so the sheet is removed in both cases. It has to follow the
    // creation of the animation, since `frames` holds plain pointers obtained from the catalog.
    cache.removeSpriteFramesFromFile(path + ".plist");
    return action;
}
