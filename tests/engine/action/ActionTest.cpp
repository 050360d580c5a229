/*
 * Runs actions on a node in a live scene and checks, at chosen frames, where the node stands and
 * which actions are still running. Tests start actions on the fixture's node, advance time with
 * `step`, and read back position, scale, opacity, visibility or a counter raised by a callback. A
 * frame lasts 1/60 s, so the step counts follow from the durations: 0.5 s is 30 frames. Values in
 * mid-flight are compared with a tolerance, while most end values must match exactly.
 */
#include "support/EngineTest.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/ActionManager.h"

#include <cmath>

using namespace engine;
using testing_support::EngineTest;

namespace {

// Both pointers are borrowed: the running scene keeps `node` alive as its child. Once a test
// removes the node from its parent, `node` dangles after that frame's pool has been released.
class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

} // namespace

TEST_F(ActionTest, DelayThenCallFiresOnTheFirstFrameReachingTheDelay) {
    struct Case {
        float delay;
        int frame; // frame (1-based, after runAction) in which the call runs
    };
    // The expected frame is the delay times 60, but at least 1, since even a zero delay needs a
    // frame to run in. For 0.1 s that is frame 6; rounding in the summed frame times must not push
    // the call to frame 7.
    const Case cases[] = {{0.0f, 1}, {1.0f / 60.0f, 1}, {0.1f, 6}, {0.2f, 12}, {0.5f, 30}, {2.0f, 120}};
    for (const Case& c : cases) {
        int calledAt = 0, frame = 0;
        node->runAction(Sequence::create({Wait::create(c.delay), Invoke::create([&] { calledAt = frame; })}));
        // The callback reads `frame` by reference and so records the number of the step in
        // progress. The limit of 200 lies above the longest case, 120, and ends the loop if the
        // call does not come.
        for (frame = 1; frame <= 200 && calledAt == 0; ++frame)
            step();
        EXPECT_EQ(calledAt, c.frame) << "delay " << c.delay;
        // The sequence must end in the same step as its last callback, which also leaves the node
        // empty for the next case.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    // Null entries are left out, of a list as of a vector: the call comes on the same frame.
    for (bool fromList : {true, false}) {
        int calledAt = 0, frame = 0;
        Wait* wait = Wait::create(0.1f);
        Invoke* call = Invoke::create([&] { calledAt = frame; });
        Sequence* sequence = fromList ? Sequence::create({nullptr, wait, nullptr, call})
                                      : Sequence::create(std::vector<TimedAction*>{nullptr, wait, nullptr, call});
        EXPECT_FLOAT_EQ(sequence->getDuration(), 0.1f);
        node->runAction(sequence);
        for (frame = 1; frame <= 20 && calledAt == 0; ++frame)
            step();
        EXPECT_EQ(calledAt, 6) << (fromList ? "list" : "vector");
    }
}

TEST_F(ActionTest, IntervalActionsReachTheirTargetsExactly) {
    node->setPosition(10, 10);
    node->runAction(MoveTo::create(0.5f, Vec2(110, 60)));
    node->runAction(ScaleTo::create(0.5f, 2.0f, 3.0f));
    node->runAction(RotateTo::create(0.5f, 540.0f));
    node->setOpacity(100);
    node->runAction(FadeIn::create(0.5f));
    // Half of the 30 frames: x is 10 + 100 * 0.5 = 60, and the rotation is 540 * 0.5 = 270.
    step(15);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3);
    EXPECT_NEAR(node->getRotation(), 270.0f, 1e-2); // no shortest-way folding
    step(15);
    // Exact equality is meant: the last step has to land on the targets themselves, without a rest
    // from rounding.
    EXPECT_EQ(node->getPosition(), Vec2(110, 60));
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getRotation(), 540.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A zero duration leaves no progress to divide by, yet one step must still reach the target.
    node->runAction(MoveTo::create(0.0f, Vec2(1, 2)));
    node->runAction(FadeOut::create(0.0f));
    step();
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, SequenceStartsEachStepFromWhereThePreviousLeftIt) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)),
                                      Invoke::create([this] { node->setPosition(node->getPositionX(), 50); }),
                                      MoveTo::create(0.5f, Vec2(100, 150))}));
    // Frame 30 ends the first move and runs the instant callback too, so y is already 50 here.
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    step(15);
    // Halfway from 50 to 150 is 100. Had the second move taken its start when the sequence was
    // created, with y at 0, this would be 75.
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-3); // from 50, not from 0
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 150));
}

TEST_F(ActionTest, RepeatSpawnAndRepeatForeverKeepTheirPeriods) {
    int calls = 0;
    // Each round is a call followed by a 0.5 s wait, so the calls fall on frames 1, 30, 60, 90,
    // 120 and 150, and the sixth wait ends on frame 180.
    node->runAction(Repeat::create(Sequence::create({Invoke::create([&] { ++calls; }), Wait::create(0.5f)}), 6));
    int spins = 0;
    node->runAction(RepeatForever::create(Sequence::create({Wait::create(0.25f), Invoke::create([&] { ++spins; })})));
    node->runAction(Spawn::create({MoveTo::create(1.0f, Vec2(60, 0)), ScaleTo::create(0.5f, 2.0f)}));
    step();
    EXPECT_EQ(calls, 1);
    step(28);
    EXPECT_EQ(calls, 1);
    step(1); // 0.5 s: the second round starts with its call
    EXPECT_EQ(calls, 2);
    // Frame 30 of the spawn: the shorter scaling is done while the move, twice as long, goes on to
    // frame 60.
    EXPECT_EQ(node->getScale(), 2.0f);
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));
    step(120);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(spins, 12); // 180 frames = 3 s = 12 periods of 0.25 s
    // Only the endless repeat is left; the counted repeat and the spawn have ended.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibilityWhenDoneOrStopped) {
    // Two blinks in 60 frames give 30 frames each, 15 hidden and 15 shown. `seen[35]` is frame 36,
    // in the hidden half of the second blink.
    node->runAction(Blink::create(1.0f, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 60; ++i) {
        step();
        seen.push_back(node->isVisible());
    }
    EXPECT_FALSE(seen[5]); // first half of the first blink: hidden
    EXPECT_TRUE(seen[20]); // second half: shown
    EXPECT_FALSE(seen[35]);
    EXPECT_TRUE(node->isVisible());

    // Starting hidden tells restoring apart from merely showing: a blink stopped midway has to put
    // back the state it found.
    node->setVisible(false);
    node->runAction(Blink::create(1.0f, 3))->setTag(7);
    step(25);
    node->stopActionByTag(7);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, SineEasingShapesProgress) {
    struct Case {
        const char* name;
        GradualAction* (*make)(GradualAction*);
        float quarter; // position after a quarter of the time, moving 0 -> 100
    };
    // The quarter values are 100 times the sine curves at t = 0.25: 1 - cos(pi/8) = 0.07612,
    // sin(pi/8) = 0.38268 and (1 - cos(pi/4)) / 2 = 0.14645. The lambdas capture nothing, so they
    // convert to the plain function pointer in the table.
    const Case cases[] = {
        {"in", [](GradualAction* a) -> GradualAction* { return EaseSineIn::create(a); }, 7.612f},
        {"out", [](GradualAction* a) -> GradualAction* { return EaseSineOut::create(a); }, 38.268f},
        {"in-out", [](GradualAction* a) -> GradualAction* { return EaseSineInOut::create(a); }, 14.645f},
    };
    for (const Case& c : cases) {
        node->setPosition(0, 0);
        node->runAction(c.make(MoveTo::create(1.0f, Vec2(100, 0))));
        step(15);
        EXPECT_NEAR(node->getPositionX(), c.quarter, 0.01f) << c.name;
        step(45);
        EXPECT_EQ(node->getPositionX(), 100.0f) << c.name;
    }
}

TEST_F(ActionTest, TagsFindAndStopActionsAndFinishedOnesAreGone) {
    Action* move = MoveBy::create(1.0f, Vec2(10, 0));
    move->setTag(7);
    node->runAction(move);
    Action* wait = Wait::create(0.1f);
    wait->setTag(8);
    node->runAction(wait);
    EXPECT_EQ(node->getActionByTag(7), move);
    ActionManager& actions = director().getActionManager();
    EXPECT_EQ(actions.getActionsOf(node), (std::vector<Action*>{move, wait})) << "in the order they were run";
    // Six frames are 0.1 s, which ends the wait and leaves the one-second move running.
    step(6);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    EXPECT_EQ(actions.getActionsOf(node), (std::vector<Action*>{move})) << "a finished one is gone";
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_TRUE(actions.getActionsOf(node).empty());
    // The move has covered about 1 of its 10 units. Stopping must leave the node there, neither
    // finishing the move nor undoing it.
    float x = node->getPositionX();
    step(5);
    EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(ActionTest, ActionsWaitUntilTheNodeIsOnStage) {
    // The node has no parent yet, so this reference is what keeps it alive through the frames
    // before it is added.
    RefPtr<Node> offstage = Node::create();
    offstage->runAction(MoveTo::create(0.0f, Vec2(5, 5)));
    step(3);
    EXPECT_EQ(offstage->getPosition(), Vec2::ZERO);
    scene->addChild(offstage.get());
    step();
    EXPECT_EQ(offstage->getPosition(), Vec2(5, 5));
}

TEST_F(ActionTest, ACallbackMayRemoveItsNodeAndTheRestOfTheSequenceNeverRuns) {
    bool after = false;
    WeakRef<Node> weak(node);
    node->runAction(Sequence::create({Wait::create(0.1f), Invoke::create([this] { node->removeFromParent(); }),
                                      Invoke::create([&] { after = true; })}));
    // The wait ends on frame 6 and the removal runs in that same frame. The last callback is
    // instant and would have run there too, had the sequence gone on.
    step(6);
    EXPECT_FALSE(after);
    EXPECT_FALSE(weak); // released with the frame's pool, after the callback returned
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, RemoveFromParentInsideASequenceAndActionsStartedFromCallbacks) {
    Node* other = Node::create();
    scene->addChild(other);
    WeakRef<Node> weak(other);
    int started = 0;
    // Both steps are instant, so one frame runs the callback and removes `other`. The action it
    // starts belongs to `node` and therefore outlives that removal.
    other->runAction(Sequence::create({Invoke::create([&] {
                                           // Started mid-step: advances from the next frame on.
                                           node->runAction(Invoke::create([&] { ++started; }));
                                       }),
                                       RemoveFromParent::create()}));
    step();
    EXPECT_FALSE(weak);
    EXPECT_EQ(started, 0);
    step();
    EXPECT_EQ(started, 1);
}

TEST_F(ActionTest, ACallbackStoppingItsOwnActionStopsIt) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create({Wait::create(0.05f), Invoke::create([&] {
                                                                ++calls;
                                                                node->stopActionByTag(9);
                                                            })})))
        ->setTag(9);
    // The period is 3 frames, so without the stop there would be 10 calls in 30 frames. The tag is
    // set before the first step, which lets the callback find its own action.
    step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneActionRunsOnOneNodeAtATime) {
    Node* other = Node::create();
    other->setName("other");
    node->setName("first");
    scene->addChild(other);
    std::vector<std::string> logged;
    auto sink = setLogSink([&](const std::string& line) { logged.push_back(line); });
    // Holding a reference keeps the action alive after it finishes on the first node, so that it
    // can be run again below.
    RefPtr<Action> move = MoveBy::create(0.1f, Vec2(60, 0));
    EXPECT_EQ(node->runAction(move.get()), move.get());
    EXPECT_EQ(other->runAction(move.get()), nullptr) << "refused while it runs on the first";
    EXPECT_EQ(node->runAction(move.get()), nullptr) << "and twice on the same node";
    // The old sink goes back before the ASSERT, which leaves the test on failure; the temporary
    // sink refers to the local `logged`.
    setLogSink(sink);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("'other'"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("already running on node 'first'"), std::string::npos) << logged[0];
    step(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f) << "the first node moved once, not twice as fast";
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);

    EXPECT_EQ(other->runAction(move.get()), move.get()) << "once it has ended it may run again elsewhere";
    step(6);
    EXPECT_FLOAT_EQ(other->getPositionX(), 60.0f);
}

TEST_F(ActionTest, ATargetsOneActionHoldsWhilePausedAndEndsInTheStepThatGivesItsNodeAnother) {
    // A node with one action is stepped from the manager's order alone; pausing, resuming and an action added in
    // a step must still reach it.
    node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    step(3);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    node->pause();
    step(3);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f) << "held while paused";
    node->resume();
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // The last step of the only action gives the node a second one: the first ends in that step all the same,
    // the second advances from the next frame on.
    node->runAction(Sequence::create({MoveBy::create(0.05f, Vec2(10, 0)), Invoke::create([this] {
                                          node->runAction(MoveBy::create(0.05f, Vec2(0, 10)));
                                      })}));
    // Three frames are 0.05 s: the move ends at x = 60 + 10 = 70 and the callback runs in the same
    // step. If the new action advanced in that step as well, y would already be above 0.
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 70.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "the sequence ended in the step that ran its callback";
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    step(3);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
