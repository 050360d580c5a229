// The canvas draws again only what changed since the last frame: a still scene is drawn once and shown once, and
// after every kind of change the picture is, pixel for pixel, what a full redraw of the same scene draws.
#include "engine/app/Director.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/WindowBackend.h"
#include "engine/ui/Layout.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// A picture with clear margins, a soft edge and a pattern, so that scaling, turning, mirroring and the clear ends
// of rows all show.
Texture* pattern(int w, int h, uint8_t seed, bool opaque = false) {
    // The seed shifts the red and green values so that pictures in one scene differ; sums over 255
    // wrap round in the cast.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(x * 7 + seed);
            p[1] = uint8_t(y * 5 + seed * 3);
            p[2] = uint8_t((x ^ y) * 3);
            // For a width of 40 the columns 0 to 5 and 32 to 39 are clear, as are the first two
            // rows. The unequal sides make a mirrored picture differ from the plain one.
            const bool margin = x < w / 6 || x >= w - w / 5 || y < 2;
            // The remainder is at most 135, so alpha stays between 120 and 255 and does not wrap.
            p[3] = opaque ? 255 : margin ? 0 : uint8_t(120 + (x * y) % 136);
        }
    return Texture::createWithImage(std::move(image));
}

// Runs each test on an offscreen canvas that lives through all its frames, and compares that
// canvas with a fresh one drawn from the same scene. The fresh canvas has no earlier frame to
// reuse, which makes it the reference.
class CanvasDamageTest : public testing_support::EngineTest {
protected:
    engine::EngineServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, "", {}}; }
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        std::string error;
        m_backend = OffscreenBackend::create(Size(320, 180), error);
        ASSERT_TRUE(m_backend) << error;
        director().setBackend(m_backend.get());
    }
    // The director was given a plain pointer, so it drops its scene and then the backend while
    // m_backend still owns a live object.
    void TearDown() override {
        director().reset();
        director().setBackend(nullptr);
        EngineTest::TearDown();
    }
    SoftwareCanvas& canvas() { return m_backend->canvas(); }

    // The scene drawn whole on a canvas of its own.
    Image fullRedraw() {
        auto fresh = SoftwareCanvas::create(canvas().width(), canvas().height(), nullptr);
        // The clear colour has to match that of the director's frames, or areas no node covers
        // would count as differences.
        fresh->beginFrame(Color4B::BLACK);
        director().getRunningScene()->visit(*fresh, AffineTransform::identity());
        fresh->endFrame();
        return fresh->readPixels();
    }
    // The count of pixels where the canvas differs from a full redraw.
    int differences() {
        // Both images have the canvas's size, so one byte index means the same pixel in each. A
        // pixel counts once, however many of its four bytes differ.
        Image drawn = canvas().readPixels(), whole = fullRedraw();
        int count = 0;
        for (size_t i = 0; i < drawn.pixels.size(); i += 4)
            count += !std::equal(&drawn.pixels[i], &drawn.pixels[i] + 4, &whole.pixels[i]);
        return count;
    }

    std::unique_ptr<OffscreenBackend> m_backend;
};

} // namespace

TEST_F(CanvasDamageTest, StillSceneIsDrawnOnce) {
    Scene* scene = Scene::create();
    scene->addChild(Sprite::createWithTexture(pattern(320, 180, 1, true)));
    Sprite* moving = Sprite::createWithTexture(pattern(40, 30, 9));
    moving->setPosition(100, 90);
    scene->addChild(moving);
    director().runWithScene(scene);
    step();
    EXPECT_EQ(canvas().redrawCount(), 1u);
    step(10);
    EXPECT_EQ(canvas().redrawCount(), 1u) << "nothing changed: nothing drawn";
    EXPECT_TRUE(canvas().lastDamage().empty());
    moving->setPosition(102, 90);
    step();
    EXPECT_EQ(canvas().redrawCount(), 2u);
    // The old and the new place of the sprite overlap, so they are expected as one box. A 40 by 30
    // picture moved by 2 covers 42 * 30 = 1260 pixels, well under the limit of 5760 even with some
    // room at the edges.
    ASSERT_EQ(canvas().lastDamage().size(), 1u);
    EXPECT_LT(canvas().lastDamage()[0].area(), 320 * 180 / 10) << "only around the sprite, before and after";
    EXPECT_EQ(differences(), 0);
}

TEST_F(CanvasDamageTest, EveryKindOfChangeIsDrawnAsAFullRedrawWould) {
    Scene* scene = Scene::create();
    Sprite* background = Sprite::createWithTexture(pattern(320, 180, 2, true));
    // Anchored at its corner, the picture covers the whole 320 by 180 canvas.
    background->setAnchorPoint(Vec2::ZERO);
    scene->addChild(background, -1);
    Sprite* mover = Sprite::createWithTexture(pattern(36, 28, 11));
    mover->setPosition(60, 60);
    scene->addChild(mover);
    Sprite* scaled = Sprite::createWithTexture(pattern(20, 16, 40));
    scaled->setPosition(200, 120);
    scaled->setScale(2.5f, 1.75f);
    scene->addChild(scaled);
    Sprite* fading = Sprite::createWithTexture(pattern(30, 30, 77));
    fading->setPosition(250, 40);
    scene->addChild(fading);
    // Held here because the change that uses it comes many frames later, and until then no sprite
    // refers to it.
    RefPtr<Texture> other(pattern(30, 24, 150));
    Label* label = Label::createWithTTF("12", "fonts/English.ttf", 20);
    label->setPosition(160, 160);
    scene->addChild(label);
    // A stencil that cuts a hole through a dark veil, and a box that clips what it holds.
    Sprite* hole = Sprite::createWithTexture(pattern(40, 40, 5));
    hole->setPosition(120, 100);
    MaskNode* mask = MaskNode::create(hole);
    mask->setInverted(true);
    // The pattern has alpha values on both sides of one half, so the hole has a finer outline than
    // the sprite's rectangle.
    mask->setAlphaThreshold(0.5f);
    mask->addChild(ColorLayer::create(Color4B(0, 0, 0, 150)));
    scene->addChild(mask);
    ui::Layout* box = ui::Layout::create();
    box->setClippingEnabled(true);
    box->setContentSize(Size(60, 40));
    box->setPosition(Vec2(20, 120));
    // At 50 high the picture is taller than the 40 high box, so the clip always has something to
    // cut.
    Sprite* boxed = Sprite::createWithTexture(pattern(50, 50, 90));
    boxed->setPosition(30, 20);
    box->addChild(boxed);
    scene->addChild(box);
    // Filled in by "child added" and used by "z order" and "child removed", so those entries must
    // stay in that order.
    Sprite* added = nullptr;

    director().runWithScene(scene);
    step();
    // Fatal, because if the first frame were already wrong the checks after each change would say
    // nothing about that change.
    ASSERT_EQ(differences(), 0);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes pile up on one scene: each starts from the state the earlier ones left, so
    // moving an entry changes what the later ones test. The actions capture the local variables by
    // reference and run inside this test.
    const Change changes[] = {
        {"move", [&] { mover->setPosition(64, 61); }},
        {"move far", [&] { mover->setPosition(280, 150); }},
        {"turn", [&] { mover->setRotation(33.0f); }},
        {"turn on", [&] { mover->setRotation(41.0f); }},
        {"turn on, grown and faded",
         [&] {
             mover->setRotation(52.0f);
             mover->setScale(3.2f);
             mover->setOpacity(200);
         }},
        {"mirror", [&] { scaled->setScaleX(-2.5f); }},
        {"scale", [&] { scaled->setScale(1.3f, 3.0f); }},
        {"fade", [&] { fading->setOpacity(90); }},
        {"tint", [&] { fading->setColor(Color3B(255, 120, 40)); }},
        {"new picture", [&] { fading->setSpriteFrame(SpriteFrame::createWithTexture(other.get())); }},
        {"mirrored picture", [&] { fading->setFlippedX(true); }},
        {"text", [&] { label->setString("3456"); }},
        {"hidden", [&] { label->setVisible(false); }},
        {"shown", [&] { label->setVisible(true); }},
        {"child added",
         [&] {
             added = Sprite::createWithTexture(pattern(24, 24, 60));
             added->setPosition(150, 50);
             scene->addChild(added);
         }},
        {"child added below", [&] { background->addChild(Sprite::createWithTexture(pattern(16, 16, 3))); }},
        {"z order", [&] { added->setLocalZOrder(-1); }},
        {"child removed", [&] { added->removeFromParent(); }},
        {"stencil moved", [&] { hole->setPosition(135, 90); }},
        {"stencil inverted", [&] { mask->setInverted(false); }},
        {"clip moved", [&] { box->setPosition(Vec2(40, 110)); }},
        {"clip resized", [&] { box->setContentSize(Size(30, 60)); }},
        {"clipped content moved", [&] { boxed->setPosition(10, 35); }},
        {"background moved", [&] { background->setPosition(Vec2(-3, 2)); }},
        {"many at once",
         [&] {
             mover->setPosition(10, 10);
             scaled->setRotation(75.0f);
             fading->setOpacity(255);
             label->setString("7");
             hole->setScale(1.5f);
         }},
    };
    for (const Change& change : changes) {
        change.make();
        step();
        EXPECT_EQ(differences(), 0) << change.what;
        // Still frames between: the canvas keeps a backdrop of what holds still, and draws from it later.
        step(40);
        EXPECT_EQ(differences(), 0) << change.what << ", still afterwards";
    }
}

TEST_F(CanvasDamageTest, WindowShowsOnlyFramesThatChanged) {
    std::string error;
    auto window = WindowBackend::create("damage", Size(320, 180), error);
    ASSERT_TRUE(window) << error;
    // Takes the place of the fixture's offscreen backend for the length of this test.
    director().setBackend(window.get());
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(pattern(40, 40, 8));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    director().runWithScene(scene);
    window->pollEvents(director());
    step();
    // The first frames may show the window more than once, so the later checks compare with this
    // count and not with a fixed number.
    const unsigned long shown = window->presentCount();
    EXPECT_GE(shown, 1u);
    for (int frame = 0; frame < 20; ++frame) {
        window->pollEvents(director());
        step();
    }
    EXPECT_EQ(window->presentCount(), shown) << "a still scene is shown once";
    sprite->setPosition(110, 100);
    step();
    // One changed frame must add exactly one showing.
    EXPECT_EQ(window->presentCount(), shown + 1);
    Image inWindow = window->readWindowPixels();
    Image inCanvas = window->canvas().readPixels();
    ASSERT_EQ(inWindow.width, inCanvas.width);
    // Three of the four bytes of each pixel are compared; alpha is left out.
    int differ = 0;
    for (size_t i = 0; i < inWindow.pixels.size(); i += 4)
        differ += !std::equal(&inWindow.pixels[i], &inWindow.pixels[i] + 3, &inCanvas.pixels[i]);
    EXPECT_EQ(differ, 0) << "the window shows the changed boxes";
    // The window is local and is destroyed before TearDown runs, so the director must let go of
    // the scene and the window here and get the fixture's backend back.
    director().reset();
    director().setBackend(m_backend.get());
}
