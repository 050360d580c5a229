// One frame step of the director over a scene of 2,000 nodes, every one running an action (a pulse of scale
// steps or a back-and-forth move), a quarter of them with a per-frame update and a timer. Null backend: this is
// the logic cost of a frame, without drawing.

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

class Unit : public Node {
public:
    void update(float dt) override { m_clock += dt; }

private:
    float m_clock = 0.0f;
};

constexpr int kGroups = 40;
constexpr int kPerGroup = 49; // 40 groups + 40 * 49 units = 2,000 nodes

void buildScene(Director& director) {
    Scene* scene = Scene::create();
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.0f, Vec2(10, 0)), MoveBy::create(1.0f, Vec2(-10, 0))})));
        scene->addChild(group, g);
        for (int i = 0; i < kPerGroup; ++i) {
            Unit* unit = createObject<Unit>();
            unit->setPosition(static_cast<float>(i * 20), static_cast<float>(g * 15));
            if (i % 2 == 0) {
                unit->runAction(RepeatForever::create(Sequence::create(
                    {Wait::create(0.5f), ScaleTo::create(0.05f, 1.1f), ScaleTo::create(0.05f, 1.0f)})));
            } else {
                unit->runAction(RepeatForever::create(Sequence::create(
                    {EaseSineInOut::create(MoveBy::create(0.7f, Vec2(0, 30))), MoveBy::create(0.7f, Vec2(0, -30))})));
            }
            if (i % 4 == 0) {
                unit->scheduleUpdate();
                unit->schedule([](float) {}, 0.25f, "tick");
            }
            group->addChild(unit, i % 3);
        }
    }
    director.runWithScene(scene);
    director.step(Director::FIXED_DT);
}

void BM_SceneStep2000Nodes(benchmark::State& state) {
    Director& director = Director::getInstance();
    director.reset();
    buildScene(director);
    for (auto _ : state)
        director.step(Director::FIXED_DT);
    state.counters["nodes"] = kGroups * (kPerGroup + 1);
    director.reset();
}
BENCHMARK(BM_SceneStep2000Nodes)->Unit(benchmark::kMicrosecond);

} // namespace
