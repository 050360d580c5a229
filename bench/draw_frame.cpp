// Drawing one battle-like frame with the software renderer (the window's and the offscreen backend's): a
// background, 300 sprites (a third turned, a third mirrored, a third faded), 20 text labels and a clipping hole.
#include "engine/app/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/OffscreenBackend.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

Scene* buildScene(bool withHole) {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(30, 40, 60, 255)), -1);
    for (int i = 0; i < 300; ++i) {
        // Odd or even picks the picture and i % 3 picks the effect, so each of the six pairings
        // comes up 50 times.
        Sprite* sprite = Sprite::createWithSpriteFrameName(i % 2 ? "mesoldier_facemove_00.png" : "aitower_05.png");
        // Positions come from the index alone, so every run draws the same picture: x stays within
        // 40 to 1239 and y within 40 to 679. Sprite 13 lands at (101, 89).
        sprite->setPosition(float(40 + (i * 97) % 1200), float(40 + (i * 53) % 640));
        // The angles are multiples of 3 from 0 to 87; sprites 0, 90, 180 and 270 get 0.
        if (i % 3 == 0) sprite->setRotation(float(i % 90));
        if (i % 3 == 1) sprite->setFlippedX(true);
        if (i % 3 == 2) sprite->setOpacity(128);
        scene->addChild(sprite);
    }
    for (int i = 0; i < 20; ++i) {
        Label* label = Label::createWithTTF(std::to_string(i * 7), "fonts/English.ttf", 20);
        label->enableOutline(Color4B::BLACK, 2);
        label->setPosition(float(60 * i + 30), 700);
        scene->addChild(label);
    }
    if (withHole) {
        Sprite* stencil = Sprite::createWithSpriteFrameName("aitower_05.png");
        stencil->setPosition(640, 360);
        MaskNode* clip = MaskNode::create(stencil);
        clip->setInverted(true);
        clip->addChild(ColorLayer::create(Color4B(0, 0, 0, 160)));
        scene->addChild(clip);
    }
    return scene;
}

void drawFrame(benchmark::State& state) {
    FileSystem::getInstance().setResourceRoot(OSTROVEL_RESOURCES_DIR);
    // The sheets go in before buildScene, which asks for their frames by name.
    for (const char* sheet : {"GameLayer/tower_10.plist", "GameLayer/soldier_100.plist"})
        FrameCatalog::getInstance().addSpriteFramesWithFile(sheet);
    std::string error;
    auto backend = OffscreenBackend::create(Size(1280, 720), error);
    Director& director = Director::getInstance();
    // The director is shared and the benchmark library may call this function several times, so
    // each call starts from a reset one.
    director.reset();
    director.setBackend(backend.get());
    director.runWithScene(buildScene(state.range(0) != 0));
    // One untimed step keeps first-frame work out of the measurement.
    director.step(Director::FIXED_DT);
    for (auto _ : state)
        director.step(Director::FIXED_DT);
    director.reset();
    // The director holds only a raw pointer to the local backend, so it is detached before the
    // backend is destroyed.
    director.setBackend(nullptr);
}

} // namespace

BENCHMARK(drawFrame)->Arg(0)->Arg(1)->ArgName("clipping_hole")->Unit(benchmark::kMillisecond);
