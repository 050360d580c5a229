#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/NodeHost.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ActionManager;
class Backend;
class EventDispatcher;
class MainThreadQueue;
class Scene;
class Scheduler;
class View;

// Runs the scenes and the frames. One frame, step(dt), is advance(dt) and then render():
//   advance(dt), the game's step of dt seconds, in this order:
//     1. the main-thread queue is drained (work posted by other threads);
//     2. queued input (touches, keys) is delivered;
//     3. unless paused: the actions of all nodes, then per-frame updates, then timers (see Scheduler);
//     4. the pending scene change, if any, is applied (the safe point);
//     5. the release pool is drained (objects nobody kept are destroyed);
//   render(): the running scene is drawn when the backend draws.
// dt is seconds of game time: tests, headless runs and the window all pass the fixed 1/60 s (the window's
// FrameLoop runs as many steps as the wall clock asks before it renders once).
//
// Scene changes are deferred to step 4 of the current (or next) frame, so code after replaceScene() still runs
// in the old scene. One change per frame: the first request wins, later ones in the same frame are dropped
// (logged). Callback order:
//   replace: old exit-started, old exit (recursive), old clean-up and release; new enter, new entry-finished.
//   push:    covered exit-started and exit (no clean-up; it stays on the stack); new enter, entry-finished.
//   pop:     popped exit-started, exit, clean-up and release; uncovered enter and entry-finished again.
//            A pop with one scene left is ignored.
class Director : public NodeHost {
public:
    static constexpr float FIXED_DT = 1.0f / 60.0f;

    static Director& getInstance();

    // --- Scenes -------------------------------------------------------------------------------------------
    // The first scene (a later call acts as replaceScene).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    size_t getSceneCount() const { return m_stack.size(); }
    bool hasPendingSceneChange() const { return m_pending.kind != ChangeKind::NONE; }

    // --- Frame loop -----------------------------------------------------------------------------------------
    // One whole frame: advance(dt), then render().
    void step(float dt);
    // The game's step of dt seconds (steps 1 to 5 above); nothing while the loop is stopped.
    void advance(float dt);
    // Draws the running scene through the backend; nothing while the loop is stopped or nothing draws.
    void render();
    // Whole-game pause: no actions, updates or timers run; input, drawing and scene changes go on.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Stops the frame loop (the application went to the background): the main loop runs no frames.
    void stopAnimation();
    // Restarts it; the first frame after a restart gets dt = 0, whatever the clock says.
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    // Asks the main loop to end after this frame.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }

    // Exits and releases every scene, drops all actions, timers, listeners, queued input and queued work, and
    // drains the release pool. The director is then as new (the view and backend stay). Tests call it between
    // cases; the game calls it at shutdown.
    void reset();

    // --- Window -------------------------------------------------------------------------------------------
    void setView(View* view);
    View* getView() const { return m_view.get(); }
    // The design size (1280 x 720 until a view says otherwise).
    Size getWinSize() const;
    // Not owned; null means nothing is drawn. Where nothing is drawn (no backend, or one without a renderer) the
    // pictures loaded from then on are read for their sizes alone (ImageCodec::setPixelsWanted).
    void setBackend(Backend* backend);
    Backend* getBackend() const { return m_backend; }
    // Writes the last drawn frame as a PNG file through the backend. False with a message when nothing can be
    // saved (no backend, or one that draws nothing).
    bool saveScreenshot(const std::string& path, std::string& error);

    // --- Services -----------------------------------------------------------------------------------------
    Scheduler& getScheduler() override { return *m_scheduler; }
    ActionManager& getActionManager() override { return *m_actionManager; }
    EventDispatcher& getEventDispatcher() override { return *m_eventDispatcher; }
    MainThreadQueue& getMainThreadQueue() { return *m_mainThreadQueue; }
    Size getDesignSize() const override { return getWinSize(); }
    // Drops the node's event listeners and the notification observers it is the target of.
    void forgetNode(const Node* node) override;

private:
    Director();
    ~Director() = delete; // lives for the whole process; nodes may still be released at exit

    enum class ChangeKind { NONE, REPLACE, PUSH, POP };
    struct PendingChange {
        ChangeKind kind = ChangeKind::NONE;
        RefPtr<Scene> scene;
    };
    void request(ChangeKind kind, Scene* scene);
    void applyPendingSceneChange();
    void enterScene(Scene* scene);
    void exitScene(Scene* scene, bool cleanup);

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<MainThreadQueue> m_mainThreadQueue;
    std::vector<RefPtr<Scene>> m_stack; // back() is running
    PendingChange m_pending;
    RefPtr<View> m_view;
    Backend* m_backend = nullptr;
    bool m_paused = false;
    bool m_animating = true;
    bool m_nextDeltaZero = false;
    bool m_endRequested = false;
};

} // namespace engine
