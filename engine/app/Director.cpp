/*
 * Keeps a stack of scenes and drives the frame over it. The scene calls only record a request in
 * m_pending; advance() applies it near its end, leaving the old scene through exitScene() and
 * starting the new one through enterScene(), which also points the event dispatcher at it.
 * render() then draws whatever is on top of the stack. reset() takes the stack and the services
 * down by hand, because the single instance is never destroyed.
 */
#include "Director.h"

#include "engine/app/Backend.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/ActionManager.h"
#include "engine/time/Scheduler.h"

namespace engine {
namespace {
const char* changeName(int kind) {
    // Indexed by the numeric value of ChangeKind, so the order must follow that enum.
    static const char* const names[] = {"none", "replace", "push", "pop"};
    return names[kind];
}
} // namespace

Director& Director::getInstance() {
    static Director* instance = new Director();
    return *instance;
}

NodeHost& NodeHost::get() { return Director::getInstance(); }

void Director::forgetNode(const Node* node) {
    m_eventDispatcher->removeEventListenersForTarget(node);
    if (NotificationCenter::hasInstance()) NotificationCenter::getInstance().removeAllObservers(node);
}

bool Director::saveScreenshot(const std::string& path, std::string& error) {
    if (!m_backend) {
        error = "no backend draws, so there is no frame to save (" + path + ")";
        return false;
    }
    return m_backend->saveScreenshot(path, error);
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()), m_mainThreadQueue(std::make_unique<MainThreadQueue>()) {}

// --- Scenes -----------------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) { request(ChangeKind::REPLACE, scene); }

void Director::replaceScene(Scene* scene) { request(ChangeKind::REPLACE, scene); }

void Director::pushScene(Scene* scene) { request(ChangeKind::PUSH, scene); }

void Director::popScene() {
    // With a change already pending, the pop goes on to request(), which logs it as dropped. The
    // stack size decides here only when nothing is pending.
    if (m_stack.size() <= 1 && m_pending.kind == ChangeKind::NONE) {
        logWarning("Director: pop with %zu scene(s) on the stack ignored", m_stack.size());
        return;
    }
    request(ChangeKind::POP, nullptr);
}

void Director::request(ChangeKind kind, Scene* scene) {
    if (kind != ChangeKind::POP && !scene) {
        logWarning("Director: %s with a null scene ignored", changeName(static_cast<int>(kind)));
        return;
    }
    if (m_pending.kind != ChangeKind::NONE) {
        logWarning("Director: a %s is already pending this frame; the %s asked for later is dropped",
                   changeName(static_cast<int>(m_pending.kind)), changeName(static_cast<int>(kind)));
        return;
    }
    // The RefPtr in m_pending holds the scene until the change is applied, so the caller need not
    // keep it.
    m_pending.kind = kind;
    m_pending.scene = scene;
}

Scene* Director::getRunningScene() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }

void Director::enterScene(Scene* scene) {
    // The root is set first, so the dispatcher already points at this scene while its enter
    // callbacks run. Entry-finished follows at once, as no transition plays between the two.
    m_eventDispatcher->setSceneRoot(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene, bool cleanup) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup) scene->cleanup();
}

void Director::applyPendingSceneChange() {
    if (m_pending.kind == ChangeKind::NONE) return;
    // The request is taken out and m_pending cleared before any scene callback runs. A change
    // asked for in onEnter or onExit is thus stored for the next frame instead of being dropped as
    // a second one. The move alone would leave kind set, hence the explicit reset.
    PendingChange change = std::move(m_pending);
    m_pending = PendingChange();
    switch (change.kind) {
    case ChangeKind::REPLACE: {
        if (!m_stack.empty()) {
            // This reference keeps the old scene alive through its exit callbacks once it is off
            // the stack, and lets go before the new scene enters. Only the top is replaced: with A
            // below B, replacing B by C leaves A, C.
            RefPtr<Scene> old = m_stack.back();
            m_stack.pop_back();
            m_eventDispatcher->setSceneRoot(nullptr);
            exitScene(old.get(), true);
        }
        m_stack.push_back(change.scene);
        enterScene(change.scene.get());
        break;
    }
    case ChangeKind::PUSH:
        // The covered scene is still on top of the stack and still the event root during its exit;
        // enterScene() moves the root afterwards.
        if (!m_stack.empty()) exitScene(m_stack.back().get(), false);
        m_stack.push_back(change.scene);
        enterScene(change.scene.get());
        break;
    case ChangeKind::POP: {
        if (m_stack.size() <= 1) {
            logWarning("Director: pop with %zu scene(s) on the stack ignored", m_stack.size());
            break;
        }
        RefPtr<Scene> popped = m_stack.back();
        m_stack.pop_back();
        m_eventDispatcher->setSceneRoot(nullptr);
        exitScene(popped.get(), true);
        // Dropped before the uncovered scene enters, so the popped scene is already gone by then
        // unless something else holds it.
        popped.reset();
        enterScene(m_stack.back().get());
        break;
    }
    case ChangeKind::NONE:
        break;
    }
}

// --- Frame loop -------------------------------------------------------------------------------------------

void Director::step(float dt) {
    advance(dt);
    render();
}

void Director::advance(float dt) {
    if (!m_animating) return;
    if (m_nextDeltaZero) {
        dt = 0.0f;
        m_nextDeltaZero = false;
    }
    m_mainThreadQueue->drain();
    m_eventDispatcher->deliverQueuedEvents();
    if (!m_paused) {
        m_actionManager->update(dt);
        m_scheduler->update(dt);
    }
    // Applied once the tasks, input handlers, actions and timers of this step have returned, so no
    // scene is torn down beneath its own running callback. It comes before the pool is drained, so
    // objects the change leaves in the pool go in the same step.
    applyPendingSceneChange();
    ReleasePool::instance().drain();
}

void Director::render() {
    Scene* scene = getRunningScene();
    Renderer* renderer = m_backend ? m_backend->renderer() : nullptr;
    if (!m_animating || !scene || !renderer) return;
    m_backend->beginFrame();
    scene->visit(*renderer, AffineTransform::identity());
    m_backend->endFrame();
}

void Director::pause() { m_paused = true; }

void Director::resume() { m_paused = false; }

void Director::stopAnimation() { m_animating = false; }

void Director::startAnimation() {
    // Only a real restart arms the zero step; a call while the loop is running leaves the next dt
    // alone.
    if (!m_animating) m_nextDeltaZero = true;
    m_animating = true;
}

void Director::reset() {
    m_pending = PendingChange();
    m_eventDispatcher->setSceneRoot(nullptr);
    while (!m_stack.empty()) {
        RefPtr<Scene> scene = m_stack.back();
        m_stack.pop_back();
        // Covered scenes had their exit callbacks when another scene was pushed over them, so they
        // only need the clean-up. With A under B, B gets exit and clean-up, then A clean-up alone.
        if (scene->isRunning())
            exitScene(scene.get(), true);
        else
            scene->cleanup();
    }
    // The services are emptied after the scenes have left, so whatever the exit and clean-up
    // callbacks scheduled, listened for or posted is dropped too.
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_eventDispatcher->removeAllEventListeners();
    m_eventDispatcher->resetInput();
    m_mainThreadQueue->clear();
    ReleasePool::instance().drain();
    m_paused = false;
    m_animating = true;
    m_nextDeltaZero = false;
    m_endRequested = false;
}

// --- Window -----------------------------------------------------------------------------------------------

void Director::setView(View* view) { m_view = view; }

// render() and saveScreenshot() use this pointer for as long as it is set, so pass null before
// destroying the backend.
void Director::setBackend(Backend* backend) {
    m_backend = backend;
    ImageCodec::setPixelsWanted(backend && backend->renderer());
}

Size Director::getWinSize() const {
    if (m_view) return m_view->getDesignResolutionSize();
    return Size(1280.0f, 720.0f);
}

} // namespace engine
