// Costs that grow with the number of units and screens, logic only (null backend):
// - removing N units that each run an action and hold a touch listener, in a scattered order, as a battle's
//   dead soldiers go (it must grow linearly with N);
// - moving N units' z-orders every frame, as units sorted by their height on the map do;
// - labels whose text, font and size are set several times in a frame, as a HUD's counters are;
// - making a screen's node tree and its timeline from its file, as every screen does when it opens.

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/EngineServices.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace engine;

bool startServices(benchmark::State& state) {
    if (EngineServices::start({OSTROVEL_RESOURCES_DIR, "", {}})) return true;
    state.SkipWithError("no services");
    return false;
}

// N units under one map node, each walking (an action) and touchable (a listener).
std::vector<Node*> addUnits(Node* map, int count) {
    std::vector<Node*> units;
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    for (int i = 0; i < count; ++i) {
        Node* unit = Node::create();
        unit->setPosition(float(i % 1280), float(i % 720));
        unit->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.0f, Vec2(20, 0)), MoveBy::create(1.0f, Vec2(-20, 0))})));
        auto* listener = TouchListener::create();
        listener->onTouchBegan = [](Touch*, Event*) { return false; };
        dispatcher.addEventListenerWithSceneGraphPriority(listener, unit);
        map->addChild(unit);
        units.push_back(unit);
    }
    return units;
}

void BM_RemoveUnitsWithActionsAndListeners(benchmark::State& state) {
    if (!startServices(state)) return;
    const int count = int(state.range(0));
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    director.step(Director::FIXED_DT);
    std::mt19937 shuffle(7);
    for (auto _ : state) {
        state.PauseTiming();
        Node* map = Node::create();
        scene->addChild(map);
        std::vector<Node*> units = addUnits(map, count);
        director.step(Director::FIXED_DT);
        std::shuffle(units.begin(), units.end(), shuffle);
        state.ResumeTiming();
        for (Node* unit : units)
            unit->removeFromParent();
        state.PauseTiming();
        map->removeFromParent();
        director.step(Director::FIXED_DT); // the pool lets them go
        state.ResumeTiming();
    }
    state.counters["units"] = count;
    EngineServices::stop();
}

void BM_ReorderUnitsEveryFrame(benchmark::State& state) {
    if (!startServices(state)) return;
    const int count = int(state.range(0));
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    Node* map = Node::create();
    scene->addChild(map);
    std::vector<Node*> units;
    for (int i = 0; i < count; ++i) {
        Node* unit = Node::create();
        map->addChild(unit, i % 720);
        units.push_back(unit);
    }
    director.runWithScene(scene);
    director.step(Director::FIXED_DT);
    int frame = 0;
    for (auto _ : state) {
        // Every unit walks a little; its z-order is its height on the map (lower ones in front).
        ++frame;
        for (size_t i = 0; i < units.size(); ++i)
            units[i]->setLocalZOrder(720 - int((i * 37 + size_t(frame) * (1 + i % 3)) % 720));
        // The frame's drawing walks the children in their new order.
        benchmark::DoNotOptimize(map->getChildren().front());
    }
    state.counters["units"] = count;
    EngineServices::stop();
}

void BM_LabelsChangedSeveralTimesAFrame(benchmark::State& state) {
    if (!startServices(state)) return;
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    std::vector<Label*> labels;
    for (int i = 0; i < 20; ++i) {
        Label* label = Label::createWithTTF("0", "fonts/English.ttf", 20);
        label->enableOutline(Color4B::BLACK, 1);
        scene->addChild(label);
        labels.push_back(label);
    }
    director.runWithScene(scene);
    director.step(Director::FIXED_DT);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i) {
            Label* label = labels[i];
            // A counter's screen sets its text, then its font and size as a layout would, every frame; only a
            // third of the counters change their value.
            label->setString(std::to_string(i % 3 ? int(i) : frame));
            label->setFontFile("fonts/English.ttf");
            label->setFontSize(20);
            label->setString(label->getString());
        }
        director.step(Director::FIXED_DT);
    }
    EngineServices::stop();
}

void BM_MakeAScreensNodeTreeAndTimeline(benchmark::State& state) {
    if (!startServices(state)) return;
    for (const char* sheet : {"GameLayer/gamescene.plist", "GameLayer/gamelayer.plist"})
        FrameCatalog::getInstance().addSpriteFramesWithFile(sheet);
    for (auto _ : state) {
        RefPtr<Node> tree = studio::NodeTreeLoader::createNode("GameScene.csb");
        RefPtr<studio::Timeline> timeline = studio::NodeTreeLoader::createTimeline("GameScene.csb");
        benchmark::DoNotOptimize(tree.get());
        benchmark::DoNotOptimize(timeline.get());
    }
    EngineServices::stop();
}

} // namespace

BENCHMARK(BM_RemoveUnitsWithActionsAndListeners)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReorderUnitsEveryFrame)->Arg(300)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsChangedSeveralTimesAFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeAScreensNodeTreeAndTimeline)->Unit(benchmark::kMicrosecond);
