/*
 * Turns the platform's launch, background, foreground and shutdown calls into calls on the
 * director, the audio engine and the game's services. At launch the order matters: the design size
 * is set on a view, so one must exist first, and the first scene is made only once that size is in
 * place. Background and foreground mirror each other and leave the scene itself alone.
 */
#include "GameApplication.h"

#include "GameServices.h"
#include "Main/InitLayer/InitLayer.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"

namespace {

// The size every screen's layout fractions refer to.
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;
constexpr const char* kWindowTitle = "Ostrovel";

// The start hook of the platform layer; it has nothing to do on the desktop.
int startHook() { return 0; }

} // namespace

// stop() does not ask whether anything was started, so the full teardown runs here even if start()
// was never called.
GameApplication::~GameApplication() { GameServices::stop(); }

void GameApplication::initSurfaceAttributes() { engine::Application::setSurfaceAttributes({8, 8, 8, 8, 24, 8}); }

bool GameApplication::onLaunched() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getView()) director.setView(engine::View::create(kWindowTitle));
    director.getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
    startHook();
    director.runWithScene(InitLayer::createScene());
    return true;
}

void GameApplication::onEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    // Without an audio engine there is nothing to pause, and the check keeps this hook from asking
    // for one.
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameApplication::onEnterForeground() {
    engine::Director::getInstance().startAnimation();
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
