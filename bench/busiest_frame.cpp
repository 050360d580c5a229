// The busiest battle frame, built from the engine's parts alone at the size a battle reaches: the widest battle map
// (2560 x 720, scrolled to its middle), 30 towers with their garrison badges, 300 soldiers walking (half of them
// mirrored, a sixth fading as they die), 4 heroes playing their skeleton clips, and the battle's HUD
// ("GameScene.csb"). One frame (logic and drawing) at 1280 x 720 with the software canvas; the goal is half of
// the 16.67 ms a frame has. Counters: the heap allocations and bytes of one frame.

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/services/EngineServices.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "engine/tiled/TiledMap.h"
#include "support/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

// Sides are dealt out by index modulo four, and each string is the prefix of that side's tower and
// soldier frame names: tower 6 gets "third" and becomes "thirdtower_01.png".
const char* const kSides[] = {"me", "ai", "third", "fourth"};
const char* const kHeroes[] = {"GameAnimation/qishi_Action.csb", "GameAnimation/kuangzhanshi_Action.csb",
                               "GameAnimation/cike.csb", "GameAnimation/qishi_Action.csb"};

// Needs the engine's services running, since it reads sheets, a map and node trees. Towers,
// badges, soldiers and heroes are children of the map, so they share its scroll; the HUD hangs on
// the scene and stays put. Null means a checked part could not be made.
Scene* busiestBattle() {
    FrameCatalog& frames = FrameCatalog::getInstance();
    // The sheets go in first because the sprites below are looked up by frame name alone.
    for (const char* sheet : {"GameLayer/gamelayer.plist", "GameLayer/gamescene.plist", "GameLayer/tower_00.plist",
                              "GameLayer/tower_10.plist", "GameLayer/tower_20.plist", "GameLayer/tower_30.plist",
                              "GameLayer/soldier_100.plist", "GameAnimation/qishi.plist",
                              "GameAnimation/kuangzhanshi.plist", "GameAnimation/cike.plist"})
        frames.addSpriteFramesWithFile(sheet);
    Scene* scene = Scene::create();
    TiledMap* map = TiledMap::create("GameLayer/tiledmaps/tiledmap_044.tmx");
    if (!map) return nullptr;
    // The view is 1280 wide on a 2560 map, so (2560 - 1280) / 2 = 640 centres it and shows map x
    // from 640 to 1920.
    map->setPosition(Vec2(-640, 0));
    scene->addChild(map, -1);
    for (int i = 0; i < 30; ++i) {
        std::string side = kSides[i % 4];
        Sprite* tower = Sprite::createWithSpriteFrameName(side + "tower_0" + std::to_string(i % 5) + ".png");
        if (!tower) return nullptr;
        // Multiplying and wrapping scatters the towers the same way on every run: tower 14 gets x
        // = 700 + 2422 % 2400 = 722 and y = 80 + 1358 % 560 = 318.
        tower->setPosition(float(700 + (i * 173) % 2400), float(80 + (i * 97) % 560));
        // The lower a thing stands, the higher its order, so it covers what is behind it. The
        // lowest soldier, at y 60, gets 660, which leaves the badges' 800 above the whole field.
        map->addChild(tower, 720 - int(tower->getPositionY()));
        Sprite* badge = Sprite::createWithSpriteFrameName("gamelayer_soldiercountbg.png");
        Label* count = Label::createWithTTF(std::to_string(10 + i), "fonts/English.ttf", 18);
        count->enableOutline(Color4B::BLACK, 1);
        badge->addChild(count);
        badge->setPosition(tower->getPositionX(), tower->getPositionY() + 60);
        map->addChild(badge, 800);
    }
    for (int i = 0; i < 300; ++i) {
        Sprite* soldier = Sprite::createWithSpriteFrameName(std::string(kSides[i % 4]) + "soldier_facemove_00.png");
        if (!soldier) return nullptr;
        soldier->setPosition(float(640 + (i * 89) % 1280), float(60 + (i * 53) % 600));
        soldier->setFlippedX(i % 2 == 0);
        // A multiple of six is even, so these 50 faded soldiers are mirrored as well.
        if (i % 6 == 0) soldier->setOpacity(120);
        // The two moves cancel out, so each soldier is back at its start after 4 seconds and the
        // field does not drift, however many frames are timed.
        soldier->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(2.0f, Vec2(60, 10)), MoveBy::create(2.0f, Vec2(-60, -10))})));
        map->addChild(soldier, 720 - int(soldier->getPositionY()));
    }
    for (int i = 0; i < 4; ++i) {
        Node* hero = studio::NodeTreeLoader::createNode(kHeroes[i]);
        studio::Timeline* clip = studio::NodeTreeLoader::createTimeline(kHeroes[i]);
        if (!hero || !clip) return nullptr;
        hero->setPosition(float(900 + i * 250), float(200 + i * 90));
        hero->setScaleX(i % 2 ? -1.0f : 1.0f);
        map->addChild(hero, 720 - int(hero->getPositionY()));
        hero->runAction(clip);
        clip->play(i % 2 ? "z_att_1" : "z_run", true);
    }
    Node* hud = studio::NodeTreeLoader::createNode("GameScene.csb");
    if (!hud) return nullptr;
    scene->addChild(hud, 10);
    return scene;
}

void BM_BusiestBattleFrame(benchmark::State& state) {
    if (!EngineServices::start({OSTROVEL_RESOURCES_DIR, "", {}})) {
        state.SkipWithError("no services");
        return;
    }
    std::string error;
    auto backend = OffscreenBackend::create(Size(1280, 720), error);
    Scene* scene = backend ? busiestBattle() : nullptr;
    if (!scene) {
        // Without a backend no scene was tried and the reason is in error; otherwise the loader's
        // last error is reported.
        state.SkipWithError(backend ? studio::NodeTreeLoader::getLastError().c_str() : error.c_str());
        EngineServices::stop();
        return;
    }
    Director& director = Director::getInstance();
    director.setBackend(backend.get());
    director.runWithScene(scene);
    // Ten untimed frames keep the one-off work of the first drawing out of the times and the heap
    // counts.
    for (int i = 0; i < 10; ++i)
        director.step(Director::FIXED_DT);
    bench_support::HeapUse before = bench_support::heapUse();
    for (auto _ : state)
        director.step(Director::FIXED_DT);
    bench_support::HeapUse after = bench_support::heapUse();
    double frames = double(state.iterations());
    state.counters["allocations_per_frame"] = double(after.allocations - before.allocations) / frames;
    state.counters["heap_kb_per_frame"] = double(after.bytes - before.bytes) / frames / 1024.0;
    // The director holds a plain pointer to the backend, which lives until this function returns
    // and so outlasts the stop.
    EngineServices::stop();
}

} // namespace

// The frame count follows from the two seconds, about 240 at 8.33 ms each, so the counters are
// divided by it.
BENCHMARK(BM_BusiestBattleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
