/*
 * Drives a frame loop with a hand-set clock and a counting backend to check how wall-clock time
 * turns into fixed game steps. The fixture puts a self-counting node into the running scene, so
 * the loop's step counter can be held against the node's updates and the backend's draws. Time
 * moves only when frame() adds to the clock before calling the loop, so the results do not depend
 * on how fast the machine is.
 */
#include "support/CountingBackend.h"
#include "support/EngineTest.h"

#include "engine/app/FrameLoop.h"

#include <vector>

using namespace engine;

namespace {

// Sums the game time its update sees.
class Stopwatch : public Node {
public:
    static Stopwatch* create() { return createObject<Stopwatch>(); }
    void update(float dt) override {
        seconds += dt;
        ++updates;
    }
    double seconds = 0.0;
    int updates = 0;
};

class FrameLoopTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().setBackend(&backend);
        Scene* scene = Scene::create();
        watch = Stopwatch::create();
        scene->addChild(watch);
        watch->scheduleUpdate();
        director().runWithScene(scene);
    }
    // Runs one shown frame that took `seconds` of wall-clock time since the one before; answers the steps it ran.
    int frame(FrameLoop& loop, double seconds) {
        now += seconds;
        // The counter runs over the loop's whole life, so the steps of this one frame are the
        // difference.
        unsigned long before = loop.getStepsRun();
        loop.runFrame();
        return int(loop.getStepsRun() - before);
    }
    // The clock callback captures this, so the loop must not outlive the fixture. The last
    // callback does nothing, so no real time passes in it.
    FrameLoop newLoop() {
        return FrameLoop(
            director(), backend, [this] { return now; }, [](double) {});
    }

    testing_support::CountingBackend backend;
    double now = 100.0;
    Stopwatch* watch = nullptr;
};

} // namespace

TEST_F(FrameLoopTest, SlowFramesRunSeveralFixedStepsAndFastOnesGatherTimeForTheNext) {
    struct Case {
        const char* what;
        double frameSeconds;
        // For the 1.5-step frame: 1.5 runs 1 and keeps 0.5, then 0.5 + 1.5 = 2 runs 2 and keeps
        // nothing, hence 1, 2, 1, 2.
        std::vector<int> steps; // per shown frame
    } cases[] = {
        {"one step a frame at 60 frames a second", 1.0 / 60, {1, 1, 1, 1}},
        {"two at 30", 1.0 / 30, {2, 2, 2}},
        {"one every other frame at 120", 1.0 / 120, {0, 1, 0, 1}},
        {"a 1.5-step frame carries half a step over", 1.5 / 60, {1, 2, 1, 2}},
        {"a stall runs the cap, the rest is dropped",
         0.5,
         {FrameLoop::kMaxStepsPerFrame, FrameLoop::kMaxStepsPerFrame}},
    };
    // Each case has a new loop, but the backend and the node count on through all of them, so
    // their totals are compared with sums over the loops.
    unsigned long shown = 0, stepsRun = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameLoop loop = newLoop();
        EXPECT_EQ(frame(loop, 0.0), 1) << "the first frame runs one step";
        std::vector<int> steps;
        for (size_t i = 0; i < c.steps.size(); ++i)
            steps.push_back(frame(loop, c.frameSeconds));
        EXPECT_EQ(steps, c.steps);
        shown += loop.getFramesShown();
        stepsRun += loop.getStepsRun();
    }
    EXPECT_EQ(backend.drawn, int(shown)) << "every shown frame draws once, whatever its steps";
    EXPECT_EQ(watch->updates, int(stepsRun) - 1) << "the scene entered in the first step";
    EXPECT_DOUBLE_EQ(watch->seconds, watch->updates * double(Director::FIXED_DT)) << "every step is 1/60 s of game";
}

TEST_F(FrameLoopTest, NeitherAStallNorTheBackgroundIsCaughtUpAndAClosedWindowEndsTheLoop) {
    FrameLoop loop = newLoop();
    frame(loop, 1.0 / 60);
    EXPECT_EQ(frame(loop, 0.5), FrameLoop::kMaxStepsPerFrame);
    EXPECT_EQ(frame(loop, 1.0 / 60), 1) << "the rest of a stall is dropped, not caught up";
    director().stopAnimation();
    EXPECT_EQ(frame(loop, 5.0), 0);
    int drawnWhileStopped = backend.drawn;
    EXPECT_EQ(frame(loop, 5.0), 0);
    EXPECT_EQ(backend.drawn, drawnWhileStopped) << "nothing is drawn in the background";
    director().startAnimation();
    EXPECT_EQ(frame(loop, 1.0 / 60), 1) << "ten seconds in the background are not caught up";

    backend.open = false;
    loop.run(0);
    EXPECT_FALSE(loop.runFrame());
    // Reopened so that only end() can be the reason for the last false.
    backend.open = true;
    director().end();
    EXPECT_FALSE(loop.runFrame()) << "the game asked to end";
}
