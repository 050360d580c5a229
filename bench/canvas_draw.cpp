// What the software canvas (the window's and the offscreen backend's) costs for the pictures a battle draws, each
// measured beside a plain full-screen blend pass: 300 soldiers upright, mirrored, rotated, faded and at scale 2;
// 300 sprites with 20 outlined labels; a scene under one clipping node (an inverted hole, as the tutorial cuts).
// Counters: the heap allocations and bytes of one frame.

#include "engine/app/Director.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/services/EngineServices.h"
#include "support/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr int kSprites = 300;

// 300 soldiers spread over the screen, each changed by `look`.
Scene* soldiers(const std::function<void(Sprite*, int)>& look) {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(30, 40, 60, 255)), -1);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName("mesoldier_facemove_00.png");
        sprite->setPosition(float(40 + (i * 97) % 1200), float(40 + (i * 53) % 640));
        look(sprite, i);
        scene->addChild(sprite);
    }
    return scene;
}

// The engine's services with `sheets` read, and a 1280 x 720 offscreen canvas the director draws into (kept as long
// as the answer lives). Null, the benchmark skipped, when either cannot be had.
std::unique_ptr<OffscreenBackend> startCanvas(benchmark::State& state, std::initializer_list<const char*> sheets) {
    if (!EngineServices::start({OSTROVEL_RESOURCES_DIR, "", {}})) {
        state.SkipWithError("no services");
        return nullptr;
    }
    for (const char* sheet : sheets)
        FrameCatalog::getInstance().addSpriteFramesWithFile(sheet);
    std::string error;
    auto backend = OffscreenBackend::create(Size(1280, 720), error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    Director::getInstance().setBackend(backend.get());
    return backend;
}

// Draws `scene` frame after frame into the 1280 x 720 canvas.
void drawScene(benchmark::State& state, const std::function<Scene*()>& build) {
    auto backend = startCanvas(state, {"GameLayer/tower_10.plist", "GameLayer/soldier_100.plist"});
    if (!backend) return;
    Director& director = Director::getInstance();
    director.runWithScene(build());
    director.step(Director::FIXED_DT);
    director.render(); // every cache filled
    bench_support::HeapUse before = bench_support::heapUse();
    for (auto _ : state)
        director.render();
    bench_support::HeapUse after = bench_support::heapUse();
    double frames = double(state.iterations());
    state.counters["allocations_per_frame"] = double(after.allocations - before.allocations) / frames;
    state.counters["heap_kb_per_frame"] = double(after.bytes - before.bytes) / frames / 1024.0;
    EngineServices::stop();
}

void BM_FullScreenBlend(benchmark::State& state) {
    drawScene(state, [] {
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create(Color4B(30, 40, 60, 255)), -1);
        scene->addChild(ColorLayer::create(Color4B(200, 100, 50, 128)));
        return scene;
    });
}

void BM_SoldiersUpright(benchmark::State& state) {
    drawScene(state, [] { return soldiers([](Sprite*, int) {}); });
}
void BM_SoldiersMirrored(benchmark::State& state) {
    drawScene(state, [] { return soldiers([](Sprite* s, int) { s->setFlippedX(true); }); });
}
void BM_SoldiersRotated(benchmark::State& state) {
    drawScene(state, [] { return soldiers([](Sprite* s, int i) { s->setRotation(float(5 + i % 80)); }); });
}
void BM_SoldiersFaded(benchmark::State& state) {
    drawScene(state, [] { return soldiers([](Sprite* s, int) { s->setOpacity(128); }); });
}
void BM_SoldiersFadedAndMirrored(benchmark::State& state) {
    drawScene(state, [] {
        return soldiers([](Sprite* s, int i) {
            s->setFlippedX(i % 2 == 0);
            s->setOpacity(i % 3 ? 255 : 150);
        });
    });
}
void BM_SoldiersAtScale2(benchmark::State& state) {
    drawScene(state, [] { return soldiers([](Sprite* s, int) { s->setScale(2.0f); }); });
}

// 300 sprites (a third turned, a third mirrored, a third faded) and 20 outlined labels.
Scene* spritesAndLabels() {
    Scene* scene = soldiers([](Sprite* s, int i) {
        if (i % 3 == 0) s->setRotation(float(i % 90));
        if (i % 3 == 1) s->setFlippedX(true);
        if (i % 3 == 2) s->setOpacity(128);
    });
    for (int i = 0; i < 20; ++i) {
        Label* label = Label::createWithTTF(std::to_string(i * 7), "fonts/English.ttf", 20);
        label->enableOutline(Color4B::BLACK, 2);
        label->setPosition(float(60 * i + 30), 700);
        scene->addChild(label);
    }
    return scene;
}

void BM_SpritesAndLabels(benchmark::State& state) { drawScene(state, spritesAndLabels); }

void BM_SpritesAndLabelsUnderAClippingHole(benchmark::State& state) {
    drawScene(state, [] {
        Scene* scene = spritesAndLabels();
        Sprite* stencil = Sprite::createWithSpriteFrameName("aitower_05.png");
        stencil->setPosition(640, 360);
        MaskNode* clip = MaskNode::create(stencil);
        clip->setInverted(true);
        clip->addChild(ColorLayer::create(Color4B(0, 0, 0, 160)));
        scene->addChild(clip);
        return scene;
    });
}

// The home hub's portal: a glow that turns and fades over the still hub background, drawn frame after frame (only
// its box changes, so the canvas draws its damage alone).
void BM_TurningGlow(benchmark::State& state) {
    auto backend = startCanvas(state, {"HomeLayer/homelayer.plist"});
    if (!backend) return;
    Director& director = Director::getInstance();
    Scene* scene = Scene::create();
    Sprite* background = Sprite::createWithSpriteFrameName("homelayer_bg.png");
    background->setPosition(640, 360);
    scene->addChild(background);
    Sprite* glow = Sprite::createWithSpriteFrameName("homelayer_fx_portal.png");
    glow->setPosition(640, 400);
    scene->addChild(glow);
    director.runWithScene(scene);
    director.step(Director::FIXED_DT);
    director.render();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        glow->setRotation(float(frame * 4 % 360));
        glow->setOpacity(uint8_t(200 + frame % 40));
        director.render();
    }
    EngineServices::stop();
}
BENCHMARK(BM_TurningGlow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_FullScreenBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldiersUpright)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldiersMirrored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldiersRotated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldiersFaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldiersFadedAndMirrored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoldiersAtScale2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesAndLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesAndLabelsUnderAClippingHole)->Unit(benchmark::kMillisecond);
