#pragma once

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/EngineServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// Collects lines of what happened, for order checks.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    void clear() { lines.clear(); }
};

// A test on the engine's services as a new process has them (EngineServices): no scenes, timers, actions,
// listeners, caches, settings or roots left from an earlier test. A fixture with roots of its own overrides
// services(); one that needs more (the game's services) overrides startServices() and stopServices().
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(startServices(error)) << error;
    }
    void TearDown() override { stopServices(); }

    // The roots and audio the services start with (none by default).
    virtual engine::EngineServices::Settings services() { return {}; }
    virtual bool startServices(std::string& error) { return engine::EngineServices::start(services(), &error); }
    virtual void stopServices() { engine::EngineServices::stop(); }

    static engine::Director& director() { return engine::Director::getInstance(); }
    // Steps `frames` frames of 1/60 s.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director().step(engine::Director::FIXED_DT);
    }
    // Runs a new empty scene and steps once so it is on stage.
    static engine::Scene* runEmptyScene(int tag = 0) {
        engine::Scene* scene = engine::Scene::create();
        scene->setTag(tag);
        director().runWithScene(scene);
        step();
        return scene;
    }

    // A tap (touch 0 down and up) at a design point, delivered in the next frame, which is stepped.
    static void tap(const engine::Vec2& at) {
        director().getEventDispatcher().queueTouch(engine::TouchPhase::BEGAN, at);
        director().getEventDispatcher().queueTouch(engine::TouchPhase::ENDED, at);
        step();
    }
    // The Back key pressed and released, in the next frame, which is stepped.
    static void pressBack() {
        director().getEventDispatcher().queueKey(engine::KeyCode::BACK, true);
        director().getEventDispatcher().queueKey(engine::KeyCode::BACK, false);
        step();
    }

    // Outlives the scenes: they are released in TearDown and may still log there.
    Journal journal;
};

} // namespace testing_support
