/*
 * Checks when the director changes scenes and in which order a frame does its work. Scenes and
 * nodes write a line to the fixture's journal at each event, and the tests compare the whole list,
 * so an extra, missing or misplaced event fails. A scene change is only requested by the call; it
 * happens inside the next `step`. Tests therefore set up, clear the journal of setup lines,
 * request, step and compare.
 */
#include "support/CountingBackend.h"
#include "support/EngineTest.h"

#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"

#include <thread>

using namespace engine;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

// A scene that logs "<name> <event>" for its life cycle, clean-up and destruction.
class LoggingScene : public Scene {
public:
    // The "init" line is written here, when the scene is made, so it comes before the lines of the
    // change that is requested with it.
    static LoggingScene* create(Journal* journal, const std::string& name) {
        auto* scene = createObject<LoggingScene>();
        scene->m_journal = journal;
        scene->setName(name);
        journal->add(name + " init");
        return scene;
    }
    // The name can still be read here because the base class part is destroyed after this body.
    // The journal must outlive the scene.
    ~LoggingScene() override { m_journal->add(getName() + " destroyed"); }
    void onEnter() override {
        // The base class runs first in each of these overrides, so a line means that the event has
        // been handled, not that it is about to be.
        Scene::onEnter();
        m_journal->add(getName() + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_journal->add(getName() + " finished");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        m_journal->add(getName() + " exit-start");
    }
    void onExit() override {
        Scene::onExit();
        m_journal->add(getName() + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        m_journal->add(getName() + " cleanup");
    }

private:
    Journal* m_journal = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(EngineTest, ReplaceIsDeferredToTheSafePointWithExitBeforeEnter) {
    director().runWithScene(LoggingScene::create(&journal, "A"));
    // The first scene is deferred like any other change: nothing runs until a step has been made.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    step();
    Scene* a = director().getRunningScene();
    ASSERT_NE(a, nullptr);
    journal.clear();

    bool codeAfterRanInOldScene = false;
    // A zero delay fires the timer during the next step, which places the request in the middle of
    // a frame.
    a->scheduleOnce(
        [&](float) {
            director().replaceScene(LoggingScene::create(&journal, "B"));
            codeAfterRanInOldScene = director().getRunningScene() == a;
        },
        0.0f, "go");
    step();
    EXPECT_TRUE(codeAfterRanInOldScene);
    // A is gone completely, destruction included, before B enters.
    EXPECT_EQ(journal.lines,
              (Lines{"B init", "A exit-start", "A exit", "A cleanup", "A destroyed", "B enter", "B finished"}));
    EXPECT_EQ(director().getRunningScene()->getName(), "B");
}

TEST_F(EngineTest, OnlyTheFirstSceneChangeOfAFrameIsKept) {
    runEmptyScene(1);
    director().replaceScene(LoggingScene::create(&journal, "first"));
    director().pushScene(LoggingScene::create(&journal, "second"));
    director().replaceScene(LoggingScene::create(&journal, "third"));
    step();
    EXPECT_EQ(director().getRunningScene()->getName(), "first");
    // A count of 1 shows that the push was dropped as well; had it been carried out, two scenes
    // would be on the stack.
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(EngineTest, PushKeepsTheCoveredSceneAndPopEntersItAgain) {
    director().runWithScene(LoggingScene::create(&journal, "home"));
    step();
    Node* pulse = Node::create();
    director().getRunningScene()->addChild(pulse);
    // The move makes 1 unit a frame for 600 frames, so it is still under way throughout the test
    // and a single frame of progress would show.
    pulse->runAction(MoveBy::create(10.0f, Vec2(600, 0)));
    step();
    journal.clear();

    director().pushScene(LoggingScene::create(&journal, "shop"));
    step();
    // There is no "home cleanup" line: a covered scene exits but keeps its actions, which is why
    // the move can go on after the pop.
    EXPECT_EQ(journal.lines, (Lines{"shop init", "home exit-start", "home exit", "shop enter", "shop finished"}));
    float x = pulse->getPositionX();
    step(10);
    EXPECT_EQ(pulse->getPositionX(), x); // covered: held

    journal.clear();
    director().popScene();
    step();
    EXPECT_EQ(journal.lines,
              (Lines{"shop exit-start", "shop exit", "shop cleanup", "shop destroyed", "home enter", "home finished"}));
    step();
    EXPECT_GT(pulse->getPositionX(), x); // resumed on re-entry

    journal.clear();
    director().popScene(); // the last scene: ignored
    step();
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(director().getRunningScene()->getName(), "home");
}

TEST_F(EngineTest, PauseStopsActionsUpdatesAndTimersButNotInputOrSceneChanges) {
    Scene* scene = runEmptyScene(1);
    Node* node = Node::create();
    scene->addChild(node);
    int timer = 0, touches = 0;
    node->schedule([&](float) { ++timer; }, "t");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);

    director().pause();
    // Queued while paused; the touch is delivered by the steps that follow, although timers and
    // actions stand still in them.
    director().getEventDispatcher().queueTouch(TouchPhase::BEGAN, Vec2(10, 10));
    step(5);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(touches, 1);

    Scene* next = Scene::create();
    next->setTag(2);
    director().replaceScene(next); // the pause dialog's Return resumes first; a change works paused too
    director().resume();
    step();
    EXPECT_EQ(director().getRunningScene()->getTag(), 2);
}

TEST_F(EngineTest, StoppedLoopRunsNoFramesAndTheFirstFrameAfterARestartHasZeroDt) {
    Scene* scene = runEmptyScene();
    std::vector<float> dts;
    scene->schedule([&](float dt) { dts.push_back(dt); }, "dt");
    step();
    director().stopAnimation();
    step(3);
    director().startAnimation();
    step(2);
    // One frame before the stop, none from the three steps while stopped, two after the restart.
    // The zero in the middle keeps the time spent stopped from reaching the timers as a jump.
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_FLOAT_EQ(dts[0], Director::FIXED_DT);
    EXPECT_FLOAT_EQ(dts[1], 0.0f);
    EXPECT_FLOAT_EQ(dts[2], Director::FIXED_DT);
}

TEST_F(EngineTest, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    Scene* scene = runEmptyScene();
    scene->scheduleUpdate();
    scene->schedule([&](float) { journal.add("timer"); }, "t");
    std::thread host([&] {
        director().getMainThreadQueue().post([&] {
            journal.add("host task");
            // A task posted while the queue is being drained waits for the next frame, so a task
            // that posts itself again cannot hold up the current one.
            director().getMainThreadQueue().post([&] { journal.add("posted while draining"); });
        });
    });
    // Joining first makes sure that the task is queued before the frame starts, and that the other
    // thread is done with the test's locals.
    host.join();
    step();
    EXPECT_EQ(journal.lines, (Lines{"host task", "timer"}));
    step();
    EXPECT_EQ(journal.lines, (Lines{"host task", "timer", "posted while draining", "timer"}));
}

TEST_F(EngineTest, ResetExitsAndReleasesEverything) {
    director().runWithScene(LoggingScene::create(&journal, "A"));
    step();
    director().pushScene(LoggingScene::create(&journal, "B"));
    step();
    journal.clear();
    director().reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    // A already exited when B was pushed over it, so it has only clean-up and destruction left.
    // The top scene goes first.
    EXPECT_EQ(journal.lines, (Lines{"B exit-start", "B exit", "B cleanup", "B destroyed", "A cleanup", "A destroyed"}));
}

namespace {

// Logs what it does to a journal: its update, its drawing, its destruction.
class TracingNode : public Node {
public:
    static TracingNode* create(Journal* journal) {
        auto* node = createObject<TracingNode>();
        node->m_journal = journal;
        return node;
    }
    ~TracingNode() override {
        if (m_journal) m_journal->add("released");
    }
    void update(float) override { m_journal->add("update"); }
    void draw(Renderer&, const AffineTransform&) override { m_journal->add("draw"); }

private:
    Journal* m_journal = nullptr;
};

} // namespace

// The order of one frame's work, as docs/frame-loop.md gives it: work posted from other threads, input, actions,
// per-frame updates, timers, the scene change, the release pool, drawing.
TEST_F(EngineTest, OneFrameDoesItsWorkInOneOrder) {
    testing_support::CountingBackend backend;
    // The backend is a local, so the director has to let go of it before the test returns; the
    // last line does that.
    director().setBackend(&backend);
    Scene* first = runEmptyScene();
    TracingNode* actor = TracingNode::create(&journal);
    first->addChild(actor);
    // The work is set up in another order than it is expected to run in, so the journal shows the
    // frame's order and not that of registration.
    actor->scheduleUpdate();
    actor->runAction(Invoke::create([&] { journal.add("action"); }));
    actor->scheduleOnce([&](float) { journal.add("timer"); }, 0.0f, "timer");
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        journal.add("input");
        return false;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, actor);
    director().getEventDispatcher().queueTouch(TouchPhase::BEGAN, Vec2(10, 10));
    director().getMainThreadQueue().post([&] { journal.add("posted work"); });
    LoggingScene* shown = LoggingScene::create(&journal, "next");
    shown->addChild(TracingNode::create(&journal)); // drawn once the change is made
    director().replaceScene(shown);
    // Drops the "next init" line, which creating the scene has just written.
    journal.clear();

    step();
    // The actor, made this frame, left with the old scene: the release pool lets it go after the change.
    EXPECT_EQ(journal.lines, (Lines{"posted work", "input", "action", "update", "timer", "next enter", "next finished",
                                    "released", "draw"}));
    director().setBackend(nullptr);
}
