/*
 * Brings the process-wide engine services to a known starting state and back to it. start() runs
 * the whole teardown first, then applies the settings, and runs the teardown again if the writable
 * path is refused, so no half-configured state remains. stopScenes() is the teardown's first step
 * and can also be called alone.
 */
#include "EngineServices.h"

#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/render/GreyEffect.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/PictureCache.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Node.h"
#include "engine/studio/ArmatureRegistry.h"
#include "engine/studio/NodeTreeLoader.h"

namespace engine {
namespace {
bool g_started = false;
} // namespace

bool EngineServices::start(const Settings& settings, std::string* error) {
    stop();
    g_started = true;
    FileSystem& files = FileSystem::getInstance();
    if (!settings.resourceRoot.empty()) files.setResourceRoot(settings.resourceRoot);
    // An empty path skips the call, so it cannot make start() fail; otherwise the message reaches
    // the caller through error.
    if (!settings.writablePath.empty() && !files.setWritablePath(settings.writablePath, error)) {
        stop();
        return false;
    }
    AudioEngine::setFactory(settings.audio);
    Director::getInstance().reset();
    return true;
}

void EngineServices::stopScenes() {
    Director& director = Director::getInstance();
    // The view and backend are still set when the reset begins; they are cleared only afterwards.
    director.reset();
    director.setView(nullptr);
    director.setBackend(nullptr);
}

void EngineServices::stop() {
    stopScenes();
    NotificationCenter::destroyInstance();
    ArmatureRegistry::destroyInstance();
    studio::NodeTreeLoader::clearCache();
    AnimationCache::destroyInstance();
    FrameCatalog::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    PictureCache::getInstance().clear();
    // The bound is set separately from clearing, so a changed one does not carry over into the
    // next start.
    PictureCache::getInstance().setBound(PictureCache::kDefaultBound);
    ImageCodec::setPixelsWanted(true);
    GreyEffect::forget();
    AudioEngine::end();
    AudioEngine::setFactory({});
    TextRasterizer::get().closeAll();
    SettingsStore::destroyInstance();
    FileSystem::getInstance().reset();
    ReleasePool::instance().drain();
    Node::resetArrivalCounter();
    g_started = false;
}

} // namespace engine
