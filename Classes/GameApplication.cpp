#include "GameApplication.h"

#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"

namespace {
// The size every screen's layout fractions refer to.
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;
constexpr int kStartUpSceneTag = 1;
} // namespace

GameApplication::~GameApplication() {
    engine::NotificationCenter::destroyInstance();
}

void GameApplication::initSurfaceAttributes() {
    engine::Application::setSurfaceAttributes({8, 8, 8, 8, 24, 8});
}

bool GameApplication::onLaunched() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getView()) director.setView(engine::View::create("Ostrovel"));
    director.getView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
    // Until the start-up screen exists the game opens on an empty scene with the start-up screen's tag.
    engine::Scene* first = engine::Scene::create();
    first->setTag(kStartUpSceneTag);
    director.runWithScene(first);
    return true;
}

void GameApplication::onEnterBackground() { engine::Director::getInstance().stopAnimation(); }

void GameApplication::onEnterForeground() { engine::Director::getInstance().startAnimation(); }
