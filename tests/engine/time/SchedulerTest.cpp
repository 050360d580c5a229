/*
 * Runs nodes in a live scene and checks when the scheduler calls their updates, timers and
 * actions. A test adds Ticker nodes, schedules work on them, advances frames with step(), then
 * compares the shared journal or its own counters with the expected result. The journal keeps call
 * order across nodes, while counters and frame lists show how often and when a callback ran.
 * Expected frame numbers rest on step() advancing 1/60 s, so a 0.2 s delay ends on frame 12.
 */
#include "support/EngineTest.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Node.h"
#include "engine/time/Scheduler.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

class Ticker : public Node {
public:
    static Ticker* create(Journal* journal, const std::string& name) {
        auto* node = createObject<Ticker>();
        node->journal = journal;
        node->setName(name);
        return node;
    }
    // The line is written before the hook runs, so a hook that looks at the journal already finds
    // its own update in it.
    void update(float dt) override {
        journal->add(getName() + " update");
        if (onUpdate) onUpdate();
    }
    // Set by create() and used unchecked in update(), so a Ticker has to be made through create().
    Journal* journal = nullptr;
    std::function<void()> onUpdate;
};

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
    }
    Ticker* addTicker(const std::string& name) {
        Ticker* t = Ticker::create(&journal, name);
        scene->addChild(t);
        return t;
    }
    Scene* scene = nullptr;
};

} // namespace

// The calls are made in a different order from the expected one: the timer is set first and the
// action last, so call order alone cannot produce the result. a and b share the default priority
// and run in the order they were scheduled; c's -1 puts it ahead of both.
TEST_F(SchedulerTest, OneFrameRunsActionsThenUpdatesByPriorityThenTimers) {
    Ticker* a = addTicker("a");
    Ticker* b = addTicker("b");
    Ticker* c = addTicker("c");
    b->schedule([&](float) { journal.add("b timer"); }, "t");
    a->scheduleUpdate();
    b->scheduleUpdate();
    c->scheduleUpdateWithPriority(-1);
    a->runAction(Invoke::create([&] { journal.add("a action"); }));
    step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a action", "c update", "a update", "b update", "b timer"}));
}

TEST_F(SchedulerTest, TimersFireAfterDelayThenEveryIntervalForTheirRepeatCount) {
    Ticker* t = addTicker("t");
    std::vector<int> onceAt, repeatAt, everyAt;
    int frame = 0;
    t->scheduleOnce([&](float) { onceAt.push_back(frame); }, 0.2f, "once");
    // The count of 2 means two firings after the first: 0.5 s is frame 30, then every 0.1 s (6
    // frames) gives 36 and 42.
    t->schedule([&](float) { repeatAt.push_back(frame); }, 0.1f, 2, 0.5f, "repeat");
    t->schedule([&](float) { everyAt.push_back(frame); }, 0.25f, "every");
    // The callbacks capture frame by reference, so the first step is recorded as frame 1.
    for (frame = 1; frame <= 60; ++frame)
        step();
    EXPECT_EQ(onceAt, (std::vector<int>{12}));
    EXPECT_EQ(repeatAt, (std::vector<int>{30, 36, 42}));
    EXPECT_EQ(everyAt, (std::vector<int>{15, 30, 45, 60}));
    EXPECT_FALSE(t->isScheduled("once"));
    EXPECT_FALSE(t->isScheduled("repeat"));
    EXPECT_TRUE(t->isScheduled("every"));
}

TEST_F(SchedulerTest, ARepeatingTimerKeepsTheTimeItOvershotItsDueMoment) {
    // A 0.25 s timer stepped by 0.1 s is due at 0.25, 0.5, 0.75 and 1.0; it fires at the first step on or after
    // each (0.3, 0.5, 0.8, 1.0), not 0.25 s after the step that fired it (0.3, 0.6, 0.9).
    Ticker* t = addTicker("t");
    std::vector<int> firedAt; // in tenths of a second
    std::vector<float> sinceLast;
    int tenth = 0;
    t->schedule(
        [&](float dt) {
            firedAt.push_back(tenth);
            sinceLast.push_back(dt);
        },
        0.25f, "quarter");
    // Steps the director by 0.1 s directly, because the fixture's 1/60 s frames divide 0.25 s
    // evenly and would leave no overshoot to keep.
    for (tenth = 1; tenth <= 10; ++tenth)
        director().step(0.1f);
    EXPECT_EQ(firedAt, (std::vector<int>{3, 5, 8, 10}));
    ASSERT_EQ(sinceLast.size(), 4u);
    EXPECT_NEAR(sinceLast[0], 0.3f, 1e-4) << "the first firing reports the time since scheduling";
}

TEST_F(SchedulerTest, EntriesAddedDuringAStepStartNextFrameAndRemovedOnesNeverFire) {
    Ticker* a = addTicker("a");
    Ticker* b = addTicker("b");
    int bTimer = 0, lateTimer = 0;
    b->schedule([&](float) { ++bTimer; }, "b");
    a->scheduleUpdate();
    a->onUpdate = [&] {
        // True only in a's first update, so the changes below are made once. Updates run before
        // timers, so b's timer is still to come in this step when it is removed.
        if (journal.lines.size() == 1) {
            b->unschedule("b"); // later in this same step: must not fire
            a->schedule([&](float) { ++lateTimer; }, "late");
            b->scheduleUpdate();
        }
    };
    step();
    EXPECT_EQ(bTimer, 0);
    EXPECT_EQ(lateTimer, 0);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a update"}));
    step();
    EXPECT_EQ(lateTimer, 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a update", "a update", "b update"}));
}

TEST_F(SchedulerTest, PauseHoldsOnlyWhatExistedAtThePause) {
    // The battle's end: the layer is paused, then the 0.2 s result timer and a 0.2 s wait action are set on it
    // and must still fire; an older timer (the luck box's) stays held until resume.
    Ticker* battle = addTicker("battle");
    int oldTimer = 0, resultTimer = 0, waitDone = 0;
    battle->scheduleOnce([&](float) { ++oldTimer; }, 0.1f, "luckbox");
    battle->scheduleUpdate();
    battle->pause();
    battle->scheduleOnce([&](float) { ++resultTimer; }, 0.2f, "gameover");
    // Waiting 0.2 s takes all 12 frames stepped below, so the Invoke has to run in the same frame
    // in which the wait ends.
    battle->runAction(Sequence::create({Wait::create(0.2f), Invoke::create([&] { ++waitDone; })}));
    step(12);
    EXPECT_EQ(resultTimer, 1);
    EXPECT_EQ(waitDone, 1);
    EXPECT_EQ(oldTimer, 0);
    EXPECT_TRUE(journal.lines.empty()); // the update existed at the pause

    // A later pause holds what was added in between.
    battle->scheduleOnce([&](float) { ++resultTimer; }, 0.1f, "second");
    // "second" needs 6 frames and gets 12, so a count still at 1 shows that it is held.
    battle->pause();
    step(12);
    EXPECT_EQ(resultTimer, 1);

    battle->resume(); // releases everything; pauses are not counted
    // Both held timers still need their full 0.1 s, which is these 6 frames; the update adds one
    // line in each.
    step(6);
    EXPECT_EQ(oldTimer, 1);
    EXPECT_EQ(resultTimer, 2);
    EXPECT_EQ(journal.lines.size(), 6u);
}

TEST_F(SchedulerTest, PauseIsNotPassedToChildren) {
    Ticker* parent = addTicker("parent");
    Ticker* child = Ticker::create(&journal, "child");
    parent->addChild(child);
    parent->scheduleUpdate();
    child->scheduleUpdate();
    parent->pause();
    step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child update"}));
}

TEST_F(SchedulerTest, ANodeMayRemoveItselfInsideItsOwnUpdateOrTimer) {
    Ticker* a = addTicker("a");
    Ticker* b = addTicker("b");
    // Weak references show when the nodes are destroyed without keeping them alive.
    WeakRef<Node> weakA(a), weakB(b);
    a->scheduleUpdate();
    a->onUpdate = [&] {
        a->removeFromParent();
        a->setTag(5); // still alive while its update runs
    };
    b->scheduleOnce(
        [&](float) {
            b->removeFromParent();
            b->setTag(6);
        },
        0.0f, "bye");
    step();
    EXPECT_FALSE(weakA);
    EXPECT_FALSE(weakB);
    step(3);
    EXPECT_EQ(journal.lines.size(), 1u);
}

TEST_F(SchedulerTest, RescheduledKeyReplacesTheTimerAndReschedulingInsideTheCallbackWorks) {
    Ticker* t = addTicker("t");
    int fired = 0;
    // The function captures itself by reference to pass itself on, so it must outlive the timers.
    // Firings at frames 6, 12 and 18 fill the 18 steps below.
    std::function<void(float)> again = [&](float) {
        ++fired;
        if (fired < 3) t->scheduleOnce(again, 0.1f, "chain");
    };
    t->scheduleOnce(again, 0.1f, "chain");
    step(18);
    EXPECT_EQ(fired, 3);
    t->scheduleOnce([&](float) { fired += 10; }, 1.0f, "x");
    // Replaces the 1.0 s timer under the same key. Sixty frames would let both fire, giving 113
    // instead of 103.
    t->scheduleOnce([&](float) { fired += 100; }, 0.1f, "x");
    step(60);
    EXPECT_EQ(fired, 103);
}
