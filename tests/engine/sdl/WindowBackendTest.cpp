/*
 * Covers the window side of the engine: turning mouse and keys into input events, showing the same
 * pixels as the offscreen backend, and reporting background changes to the application.
 * PointerTranslator is tested alone, with window sizes passed in by hand. The picture tests let
 * the director draw one scene through both backends in turn and compare colours. The last test
 * feeds background notes to the window and counts the hooks that pollEvents lets through.
 */
#include "engine/sdl/WindowBackend.h"
#include "engine/app/Application.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/InputEvent.h"
#include "engine/sdl/OffscreenBackend.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using Type = InputEvent::Type;

TEST(PointerTranslator, MouseIsTouchZeroInDesignUnitsWithExactFit) {
    PointerTranslator pointer(Size(1280, 720));
    InputEvent e;
    // A 640 x 720 window: x is doubled, y only flipped.
    EXPECT_FALSE(pointer.mouseMoved(10, 10, 640, 720, e)) << "no button held";
    ASSERT_TRUE(pointer.mouseDown(100, 700, 640, 720, e));
    EXPECT_EQ(e.type, Type::TOUCH_BEGAN);
    // x is 100 * 1280 / 640 = 200; y is flipped, 720 - 700 = 20.
    EXPECT_EQ(e.location, Vec2(200, 20));
    // A press while the button is held gives no event and leaves the running touch alone, so the
    // move and release below still belong to it.
    EXPECT_FALSE(pointer.mouseDown(1, 1, 640, 720, e)) << "one touch at a time";
    ASSERT_TRUE(pointer.mouseMoved(320, 360, 640, 720, e));
    EXPECT_EQ(e.location, Vec2(640, 360));
    ASSERT_TRUE(pointer.mouseUp(640, 0, 640, 720, e));
    EXPECT_EQ(e.type, Type::TOUCH_ENDED);
    EXPECT_EQ(e.location, Vec2(1280, 720));
    // With the touch over, a further release has nothing to end.
    EXPECT_FALSE(pointer.mouseUp(640, 0, 640, 720, e));

    // This window is a tenth of the design size, so (64, 36) becomes x 640 and y 720 - 360 = 360.
    ASSERT_TRUE(pointer.mouseDown(64, 36, 128, 72, e));
    // Losing focus brings no position, so the cancelled touch reports the last one known. It also
    // ends the touch, and a second call returns false.
    ASSERT_TRUE(pointer.focusLost(e));
    EXPECT_EQ(e.type, Type::TOUCH_CANCELLED);
    EXPECT_EQ(e.location, Vec2(640, 360));
    EXPECT_FALSE(pointer.focusLost(e));
}

TEST(PointerTranslator, EscapeIsBackAndRepeatsAreDropped) {
    PointerTranslator pointer(Size(1280, 720));
    InputEvent e;
    ASSERT_TRUE(pointer.key(InputEvent::KEY_BACK, false, false, e));
    EXPECT_EQ(e.type, Type::KEY_RELEASED);
    // Pins the number that KEY_BACK arrives as.
    EXPECT_EQ(e.keyCode, 6);
    EXPECT_FALSE(pointer.key(InputEvent::KEY_BACK, true, true, e));
}

namespace {

// Pixels whose colour differs between two pictures of one size (the alpha byte aside: a window may not keep it).
size_t colourDifferences(const Image& a, const Image& b) {
    // Pictures of different sizes give the largest size_t, so a comparison with 0 fails instead of
    // reading past the smaller one.
    if (a.width != b.width || a.height != b.height) return size_t(-1);
    size_t differing = 0;
    // Steps pixel by pixel and compares the first three bytes, so a pixel counts once however many
    // of its channels differ.
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        differing += !std::equal(&a.pixels[i], &a.pixels[i] + 3, &b.pixels[i]);
    return differing;
}

} // namespace

class WindowBackendTest : public testing_support::EngineTest {};

TEST_F(WindowBackendTest, WindowShowsTheSamePixelsAsTheOffscreenPicture) {
    std::string error;
    auto window = WindowBackend::create("test", Size(1280, 720), error);
    ASSERT_TRUE(window) << error;
    auto offscreen = OffscreenBackend::create(Size(1280, 720), error);
    ASSERT_TRUE(offscreen) << error;
    Image picture(40, 20);
    // Red changes along the picture and alpha runs from 128 up to at most 254, so that blending
    // has to agree as well as position.
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = uint8_t(i % 251);
        picture.pixels[i + 1] = 200;
        picture.pixels[i + 3] = uint8_t(128 + i % 127);
    }
    Scene* scene = runEmptyScene();
    scene->addChild(ColorLayer::create(Color4B(40, 50, 60, 255)));
    Sprite* sprite = Sprite::createWithTexture(Texture::createWithImage(picture));
    // Turned and enlarged, the sprite makes both backends sample between texels and along slanted
    // edges, where different drawing paths would part first.
    sprite->setPosition(300, 200);
    sprite->setRotation(20);
    sprite->setScale(3.0f);
    scene->addChild(sprite);

    Image shown[2];
    Backend* backends[2] = {window.get(), offscreen.get()};
    // Both backends draw the same unchanged scene, one step each, so any difference comes from the
    // backend.
    for (int i = 0; i < 2; ++i) {
        director().setBackend(backends[i]);
        step();
    }
    // The director was given raw pointers; it must let go of them before the two backends are
    // destroyed at the end of the test.
    director().setBackend(nullptr);
    shown[0] = window->readWindowPixels();
    shown[1] = offscreen->canvas().readPixels();
    ASSERT_EQ(shown[0].width, 1280);
    ASSERT_EQ(shown[0].height, 720);
    EXPECT_EQ(colourDifferences(shown[0], shown[1]), 0u);
    EXPECT_TRUE(window->pollEvents(director())) << "no quit request pending";
}

TEST_F(WindowBackendTest, ResizedAwayAndBackTheWindowStillShowsWhatTheCanvasDraws) {
    // At the design size the canvas draws into the window's own pixels; a resize gives the window new ones (the
    // old are freed), so the canvas must move to its own picture and back, drawing whole each time.
    std::string error;
    auto window = WindowBackend::create("test", Size(320, 180), error);
    ASSERT_TRUE(window) << error;
    auto offscreen = OffscreenBackend::create(Size(320, 180), error);
    ASSERT_TRUE(offscreen) << error;
    Image picture(30, 20);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = uint8_t(i % 253);
        picture.pixels[i + 1] = uint8_t(i % 101);
        picture.pixels[i + 3] = uint8_t(100 + i % 155);
    }
    Scene* scene = runEmptyScene();
    scene->addChild(ColorLayer::create(Color4B(40, 50, 60, 255)));
    Sprite* sprite = Sprite::createWithTexture(Texture::createWithImage(picture));
    sprite->setPosition(100, 90);
    sprite->setRotation(30);
    scene->addChild(sprite);
    // Events are polled first, so a resize is taken in before the window draws. Both backends then
    // draw the same scene state.
    auto frame = [&] {
        window->pollEvents(director());
        for (Backend* backend : {static_cast<Backend*>(window.get()), static_cast<Backend*>(offscreen.get())}) {
            director().setBackend(backend);
            step();
        }
        director().setBackend(nullptr);
    };
    struct Stage {
        const char* what;
        int width, height;
        float rotation;
    };
    const Stage stages[] = {{"at the design size", 320, 180, 45},
                            {"resized to twice the design size", 640, 360, 60},
                            {"back at the design size", 320, 180, 75},
                            {"still at the design size", 320, 180, 80}};
    for (const Stage& stage : stages) {
        int w = 0, h = 0;
        window->getWindowSize(w, h);
        // Resizes only on a real change, so the last stage keeps its window and checks plain
        // repeated drawing.
        if (w != stage.width || h != stage.height) window->setWindowSize(stage.width, stage.height);
        frame();
        // The first frame settles the new size, then the sprite turns and a second one is drawn.
        // As every stage has its own angle, a picture left from an earlier frame would not match.
        sprite->setRotation(stage.rotation);
        frame();
        const Image wanted = offscreen->canvas().readPixels();
        // The canvas keeps the design size at every stage, so it can always be compared with the
        // offscreen picture.
        EXPECT_EQ(colourDifferences(window->canvas().readPixels(), wanted), 0u) << stage.what;
        const Image shown = window->readWindowPixels();
        ASSERT_EQ(shown.width, stage.width) << stage.what;
        // At 640 by 360 the window's pixels are a scaled picture of another size, so only the
        // design-size stages compare them directly.
        if (stage.width == 320) {
            EXPECT_EQ(colourDifferences(shown, wanted), 0u) << stage.what;
        }
    }
}

namespace {

// Adds one letter per hook to a string, so that a single comparison checks both order and number
// of calls.
struct HookRecorder : engine::Application {
    bool onLaunched() override { return true; }
    void onEnterBackground() override { calls += "B"; }
    void onEnterForeground() override { calls += "F"; }
    std::string calls;
};

} // namespace

TEST_F(WindowBackendTest, MinimisingAndRestoringAlternateTheApplicationHooks) {
    std::string error;
    auto window = WindowBackend::create("test", Size(1280, 720), error);
    ASSERT_TRUE(window) << error;
    // Handed to neither the window nor the director: being constructed is enough for the hooks to
    // reach it.
    HookRecorder application;
    window->pollEvents(director());
    application.calls.clear(); // whatever the dummy window sent at creation

    // noteBackground only stores the latest state; pollEvents compares it with the last one
    // reported and calls a hook if it changed.
    window->noteBackground(true);
    window->noteBackground(true); // minimised and focus lost in one frame: one background
    window->pollEvents(director());
    // Nothing was noted since the previous poll, so this one must add no letter.
    window->pollEvents(director());
    window->noteBackground(false);
    window->noteBackground(true); // restored and lost again before the frame: still in the background
    window->pollEvents(director());
    window->noteBackground(false);
    window->pollEvents(director());
    // The first poll gives B, the second nothing; after false then true the state is unchanged, so
    // the third gives nothing either, and the fourth gives F.
    EXPECT_EQ(application.calls, "BF");
    EXPECT_FALSE(window->isInBackground());
}
