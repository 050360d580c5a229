// One frame step of the director over a scene of 2,000 nodes, every one running an action (a pulse of scale
// steps or a back-and-forth move), a quarter of them with a per-frame update and a timer. Null backend: this is
// the logic cost of a frame, without drawing.
//
// BM_MarchingSoldiersActions: the actions alone of a battle's busiest field, 110 soldiers each walking a leg (a
// move) while its sprite treads a looped stride (a repeated animation of 0.1 s pictures); a soldier at the end of
// its leg turns and walks the next one, as the battle gives its soldiers their walks.

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/render/Texture.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/time/ActionManager.h"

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

void BM_MarchingSoldiersActions(benchmark::State& state) {
    constexpr int kSoldiers = 110;
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    RefPtr<Texture> sheet(Texture::createWithImage(Image(40, 10)));
    std::vector<SpriteFrame*> stride;
    for (int i : {0, 1, 2, 3, 2, 1})
        stride.push_back(SpriteFrame::create(sheet.get(), Rect(float(i) * 10, 0, 10, 10)));
    std::vector<Node*> soldiers;
    for (int i = 0; i < kSoldiers; ++i) {
        Node* soldier = Node::create();
        soldier->setPosition(float(i % 11) * 40, float(i / 11) * 30);
        Sprite* look = Sprite::createWithSpriteFrame(stride[0]);
        soldier->addChild(look);
        scene->addChild(soldier);
        Animation* animation = Animation::createWithSpriteFrames(stride, 0.1f);
        animation->setRestoreOriginalFrame(true);
        look->runAction(RepeatForever::create(Animate::create(animation)));
        soldiers.push_back(soldier);
    }
    director.runWithScene(scene);
    director.step(Director::FIXED_DT);
    // Legs of 0.5 to 2.5 s, back and forth: every frame a few soldiers start a new one.
    std::vector<float> legs(kSoldiers);
    for (int i = 0; i < kSoldiers; ++i)
        legs[size_t(i)] = 0.5f + float(i % 9) * 0.25f;
    std::vector<RefPtr<Action>> walks(kSoldiers);
    int turn = 0;
    ActionManager& actions = director.getActionManager();
    for (auto _ : state) {
        for (size_t i = 0; i < soldiers.size(); ++i) {
            if (walks[i] && !walks[i]->isStopped()) continue; // a finished walk is stopped
            Node* soldier = soldiers[i];
            const float sign = (++turn % 2) ? 1.0f : -1.0f;
            walks[i] = soldier->runAction(MoveTo::create(legs[i], soldier->getPosition() + Vec2(sign * 30, 10)));
        }
        actions.update(Director::FIXED_DT);
        ReleasePool::instance().drain();
    }
    state.counters["targets"] = 2 * kSoldiers;
    director.reset();
}
BENCHMARK(BM_MarchingSoldiersActions)->Unit(benchmark::kMicrosecond);

} // namespace
