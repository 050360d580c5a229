/*
 * Exercises what draws pictures and text: sprites and their frame animations, labels, nine-slice
 * panels and masks, and also the choice of language. DrawablesTest cuts four frames from one
 * texture and registers them as f0 to f3; the animation tests then ask through shownIndex which of
 * them a sprite shows. Some tests move time with step() on a running scene, others step actions by
 * hand or through an ActionManager of their own. The installed text rasterizer and the LC_ALL
 * variable are shared by the whole process, so the tests that change them put the old ones back.
 */
#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/app/Language.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "engine/time/ActionManager.h"
#include "support/EngineTest.h"

#include <cstdlib>
#include <functional>
#include <memory>

using namespace engine;

namespace {

// An opaque picture: the loop starts at byte 3 and goes on by 4, so it sets the alpha bytes and
// leaves the colours alone.
RefPtr<Texture> solid(int w, int h) {
    Image image(w, h);
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return RefPtr<Texture>(Texture::createWithImage(image));
}

// The frames look alike, so tests tell them apart by pointer and not by pixels. The fixture holds
// a reference to each, which keeps those pointers good whatever the catalog drops.
class DrawablesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_sink = setLogSink([this](const std::string& line) { m_log += line + "\n"; });
        texture = solid(40, 10);
        for (int i = 0; i < 4; ++i) {
            // Frame i covers x from 10 * i to 10 * i + 10, so f2 is the part from 20 to 30 of the
            // 40 pixels.
            frames.emplace_back(SpriteFrame::create(texture.get(), Rect(float(i) * 10, 0, 10, 10)));
            FrameCatalog::getInstance().addSpriteFrame(frames.back().get(), "f" + std::to_string(i));
        }
    }
    void TearDown() override {
        // The sink stays in place while the engine closes and is then replaced, as it writes into
        // this fixture.
        EngineTest::TearDown();
        setLogSink(m_sink);
    }
    engine::EngineServices::Settings services() override { return {OSTROVEL_RESOURCES_DIR, "", {}}; }
    std::vector<SpriteFrame*> raw(std::initializer_list<int> indices) {
        // The pointers are borrowed from frames and an index may occur more than once, as in a
        // walk that goes back over its pictures.
        std::vector<SpriteFrame*> out;
        for (int i : indices)
            out.push_back(frames[size_t(i)].get());
        return out;
    }
    int shownIndex(const Sprite* sprite) const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->getSpriteFrame() == frames[i].get()) return int(i);
        // Also the answer for a sprite without a frame or with one that is not from this fixture,
        // so a wrong picture shows up as -1 in a failure.
        return -1;
    }

    RefPtr<Texture> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
    std::string m_log;
    LogSink m_sink;
};

} // namespace

TEST_F(DrawablesTest, MissingFramesAreLoggedAndNeverCrash) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrameName("f1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    // An unknown name is answered with false instead of clearing the sprite, so a missing picture
    // leaves the last good one on the screen.
    EXPECT_FALSE(sprite->setSpriteFrame("nowhere.png"));
    EXPECT_EQ(sprite->getSpriteFrameName(), "f1") << "the old frame stays";
    EXPECT_NE(m_log.find("nowhere.png"), std::string::npos);
    sprite->setGrey(true);
    // Switched on twice and off once: were the calls counted, the sprite would still be grey.
    sprite->setGrey(true);
    sprite->setGrey(false);
    EXPECT_FALSE(sprite->isGrey()) << "a state, not a counter";
}

TEST_F(DrawablesTest, AnimateShowsFramesOnTimeAndRestoresOrKeeps) {
    Scene* scene = runEmptyScene();
    struct Case {
        bool restore;
        int afterEnd;
    };
    // Both ways of ending run in one scene. The sprite starts on frame 0, which is not part of the
    // animation, so a restored picture cannot be mistaken for one that was kept.
    for (Case c : {Case{true, 0}, Case{false, 3}}) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frames[0].get());
        scene->addChild(sprite);
        Animation* animation = Animation::createWithSpriteFrames(raw({1, 2, 3}), 0.1f);
        animation->setRestoreOriginalFrame(c.restore);
        sprite->runAction(Animate::create(animation));
        std::vector<int> shown;
        for (int i = 0; i < 20; ++i) {
            step();
            shown.push_back(shownIndex(sprite));
        }
        // 0.1 s per frame = 6 steps of 1/60 s; shown[k] is the frame after k + 1 steps, at (k + 1) / 60 s.
        EXPECT_EQ(shown[0], 1);
        // This is 5/60 = 0.083 s, still before the first change; the next step reaches 6/60 = 0.1
        // s, where the second picture is due at once and not a step later.
        EXPECT_EQ(shown[4], 1);
        EXPECT_EQ(shown[5], 2);
        EXPECT_EQ(shown[11], 3);
        // After 20 steps 0.333 s have passed, more than the 0.3 s of the animation, so this is the
        // picture left behind.
        EXPECT_EQ(shown[19], c.afterEnd) << "restore " << c.restore;
    }
}

TEST_F(DrawablesTest, AnimateSteppedShowsAtEveryStepWhatItsProgressShows) {
    // Animate's own step leaves out the work while no new picture is due; a twin stepped as any gradual action
    // (its progress worked out and shown at every step) must show the same picture after every step.
    struct Case {
        std::initializer_list<int> pictures;
        float delay;
        unsigned loops;
        std::function<float(int)> dt; // the time of step n
    };
    // The fourth case lasts 6 ms in all and is over within its first step of 16.7 ms. In the last
    // one the steps begin with 0, 0.02, 0.04 and 0.005 s and never exceed 0.05 s; one in eleven
    // takes no time at all.
    const Case cases[] = {
        {{1, 2, 3}, 0.1f, 1, [](int) { return 1.0f / 60; }},           // six steps a picture, ends on a step
        {{1, 2, 3, 3, 2, 1}, 0.05f, 1, [](int) { return 1.0f / 60; }}, // a stride forward and back
        {{1, 2}, 1.0f / 60, 3, [](int) { return 1.0f / 60; }},         // a picture every step, three passes
        {{1, 2, 3}, 0.001f, 2, [](int) { return 1.0f / 60; }},         // several pictures within one step
        {{0, 1, 2, 3}, 0.07f, 5, [](int n) { return float((n * 37) % 11) / 200.0f; }}, // uneven, some 0
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        Animation* animation = Animation::createWithSpriteFrames(raw(k.pictures), k.delay, k.loops);
        // These sprites belong to no scene, so the RefPtrs are what keeps them alive through the
        // loops.
        RefPtr<Sprite> fast(Sprite::createWithSpriteFrame(frames[0].get()));
        RefPtr<Sprite> plain(Sprite::createWithSpriteFrame(frames[0].get()));
        RefPtr<Sprite> managed(Sprite::createWithSpriteFrame(frames[0].get()));
        // The actions share one Animation, so nothing about the progress of a single run may be
        // kept in it.
        RefPtr<Animate> own(Animate::create(animation));
        RefPtr<Animate> twin(Animate::create(animation));
        // A third one run by an action manager, which counts the time of the steps without a new picture itself.
        RefPtr<Animate> run(Animate::create(animation));
        ActionManager manager;
        // Stopped after a few steps and started again (a walk cut short), then played to its end.
        for (int steps : {7, 400}) {
            // Starting the same objects a second time checks that nothing of the first run is
            // carried over, such as the time at which the next picture was due.
            own->startWithTarget(fast.get());
            twin->startWithTarget(plain.get());
            manager.addAction(run.get(), managed.get());
            // The twin decides when to stop, so 400 is only a ceiling. The longest case takes 4 *
            // 0.07 * 5 = 1.4 s at 0.025 s a step on average, about 56 steps.
            for (int n = 0; n < steps && !twin->isDone(); ++n) {
                const float dt = k.dt(n);
                own->step(dt);
                // The qualified name switches off the virtual call, so the twin runs the general
                // step of its base class instead of the one under test.
                twin->GradualAction::step(dt);
                manager.update(dt);
                ASSERT_EQ(shownIndex(fast.get()), shownIndex(plain.get())) << "case " << c << ", step " << n;
                ASSERT_EQ(shownIndex(managed.get()), shownIndex(plain.get())) << "case " << c << ", step " << n;
                ASSERT_EQ(own->isDone(), twin->isDone()) << "case " << c << ", step " << n;
                // Compared exactly, not nearly: the manager must add up the same floats in the
                // same order, since a sum rounded otherwise could move a change of picture by a
                // step.
                ASSERT_EQ(run->getElapsed(), twin->getElapsed()) << "case " << c << ", step " << n;
                // A finished action must leave the manager in the very update that finishes it.
                ASSERT_EQ(manager.getNumberOfRunningActionsInTarget(managed.get()), twin->isDone() ? 0u : 1u)
                    << "case " << c << ", step " << n;
            }
            own->stop();
            twin->stop();
            // The manager has to let go of run before the next pass adds it again.
            manager.removeAllActionsFromTarget(managed.get());
        }
        EXPECT_TRUE(own->isDone()) << "case " << c;

        // Repeated for ever, by hand and by the manager: the same picture after every step.
        RefPtr<Sprite> byHand(Sprite::createWithSpriteFrame(frames[0].get()));
        RefPtr<RepeatForever> loop(RepeatForever::create(Animate::create(animation)));
        RefPtr<RepeatForever> managedLoop(RepeatForever::create(Animate::create(animation)));
        loop->startWithTarget(byHand.get());
        manager.addAction(managedLoop.get(), managed.get());
        // A repeated action never reports its end, so the number of steps is fixed. In the first
        // case 400 steps at 18 a round make more than 22 rounds, which would bring out a drift
        // between the two.
        for (int n = 0; n < 400; ++n) {
            const float dt = k.dt(n);
            loop->step(dt);
            manager.update(dt);
            ASSERT_EQ(shownIndex(managed.get()), shownIndex(byHand.get())) << "case " << c << ", step " << n;
        }
        manager.removeAllActions();
    }
}

TEST_F(DrawablesTest, EveryRoundOfARepeatedAnimationStartsFromThePictureBeforeIt) {
    Scene* scene = runEmptyScene();
    // The restoring case needs the sprite's own picture remembered properly in both rounds: had
    // the second round taken over picture 3 as the one to go back to, the last entry would not be
    // 0.
    struct Case {
        bool restore;
        std::vector<int> shown; // the picture every 0.1 s, mid-picture (two rounds of 0.3 s, then after them)
    };
    const Case cases[] = {
        {true, {1, 2, 3, 1, 2, 3, 0}},  // each round ends on the picture the sprite had: the first one
        {false, {1, 2, 3, 1, 2, 3, 3}}, // each round keeps its last picture
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frames[0].get());
        scene->addChild(sprite);
        Animation* animation = Animation::createWithSpriteFrames(raw({1, 2, 3}), 0.1f);
        animation->setRestoreOriginalFrame(c.restore);
        sprite->runAction(Repeat::create(Animate::create(animation), 2));
        for (size_t n = 0; n < c.shown.size(); ++n) {
            // The first look comes after 3 steps and the others 6 apart, at 0.05, 0.15, 0.25 s and
            // so on. That is the middle of each picture, where rounding at a change does not
            // matter. The seventh look is at 0.65 s, after both rounds have ended at 0.6 s.
            step(n == 0 ? 3 : 6);
            EXPECT_EQ(shownIndex(sprite), c.shown[n]) << "restore " << c.restore << ", step " << n;
        }
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        sprite->removeFromParent();
    }
}

TEST_F(DrawablesTest, AnimateStoppedEarlyRestoresAndAnEmptyOneChangesNothing) {
    Scene* scene = runEmptyScene();
    Sprite* sprite = Sprite::createWithSpriteFrame(frames[0].get());
    scene->addChild(sprite);
    // Held by a RefPtr because it is used again at the end, long after the action playing it was
    // stopped. Two passes of 3 * 0.1 s give the 0.6 s checked below.
    RefPtr<Animation> animation = Animation::createWithSpriteFrames(raw({1, 2, 3}), 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation.get());
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    // Nine steps are 0.15 s, the middle of the second picture. Stopping there must bring back
    // frame 0 just as reaching the end would.
    step(9);
    EXPECT_EQ(shownIndex(sprite), 2);
    sprite->stopAllActions();
    EXPECT_EQ(shownIndex(sprite), 0);

    // An empty animation takes no time and changes nothing.
    sprite->runAction(Animate::create(Animation::createWithSpriteFrames({})));
    // With a duration of zero the action must still finish and leave the sprite, and not look for
    // a first picture that does not exist.
    step(2);
    EXPECT_EQ(shownIndex(sprite), 0);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    AnimationCache::getInstance().addAnimation(animation.get(), "walk");
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("walk"), animation.get());
    // The next getInstance makes a new, empty cache. The animation itself lives on in the RefPtr
    // above, so the null answer is about the cache and not about a freed object.
    AnimationCache::destroyInstance();
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("walk"), nullptr);
}

TEST_F(DrawablesTest, LabelSizeFollowsTextOutlineAndFont) {
    Label* label = Label::createWithTTF("Go", "fonts/English.ttf", 30);
    // A copy, kept as the measure for the outline test further down.
    Size two = label->getContentSize();
    EXPECT_GT(two.width, 0);
    EXPECT_GT(two.height, 25);
    label->setString("Go on");
    EXPECT_GT(label->getContentSize().width, two.width);
    label->setString("Go");
    label->enableOutline(Color4B::BLACK, 3);
    // An outline of 3 adds 3 pixels on each of the two sides, so width and height grow by 6.
    EXPECT_EQ(label->getContentSize(), Size(two.width + 6, two.height + 6));
    label->disableEffect();
    EXPECT_EQ(label->getContentSize(), two);

    Label* chinese = Label::createWithTTF("守住", "fonts/Chinese.ttf", 30);
    // At size 30 a single glyph would hardly pass 40 pixels, so the bound shows that neither of
    // the two was dropped.
    EXPECT_GT(chinese->getContentSize().width, 40) << "both glyphs drawn";
    Label* system = Label::createWithSystemFont("System", "", 20);
    EXPECT_GT(system->getContentSize().width, 0);

    Label* broken = Label::createWithTTF("text", "fonts/Missing.ttf", 20);
    // A missing font still gives a label, so callers need no null check; it measures zero and the
    // log names the file.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size::ZERO);
    EXPECT_NE(m_log.find("fonts/Missing.ttf"), std::string::npos);
    // A box that was set decides the size by itself, even when there is no text that could be
    // drawn.
    broken->setDimensions(Size(100, 40));
    EXPECT_EQ(broken->getContentSize(), Size(100, 40));
}

TEST_F(DrawablesTest, LabelWrapsToItsWidth) {
    struct Case {
        const char* font;
        const char* text;
    };
    const Case cases[] = {
        {"fonts/English.ttf", "Capture every enemy tower before the sun goes down"},
        {"fonts/Chinese.ttf", "在太阳落山之前占领敌人的每一座塔楼"},
        {"fonts/English.ttf", "Incomprehensibilities"}, // one word wider than the box
    };
    for (const Case& c : cases) {
        Label* line = Label::createWithTTF(c.text, c.font, 24);
        // A width of 150 with a height of 0 fixes only the width; the height follows from the
        // number of lines.
        Label* boxed = Label::createWithTTF(c.text, c.font, 24, Size(150, 0));
        EXPECT_GT(line->getContentSize().width, 150) << c.text;
        EXPECT_EQ(boxed->getContentSize().width, 150) << c.text;
        // The long single word has no blank to break at, so reaching two lines means that it was
        // broken inside.
        EXPECT_GE(boxed->getContentSize().height, 2 * line->getContentSize().height) << c.text << ": wrapped";
    }
    // English breaks only between words; Chinese between any two characters; every line fits.
    TextRasterizer::Request request;
    request.fontFile = "fonts/English.ttf";
    request.fontSize = 24;
    request.text = cases[0].text;
    request.wrapWidth = 150;
    std::vector<std::string> lines = TextRasterizer::get().layoutLines(request, nullptr);
    std::string joined;
    for (const std::string& piece : lines)
        joined += (joined.empty() ? "" : " ") + piece;
    // Joining the lines with single blanks gives the text back only if each break fell on a blank
    // and dropped just that one. A word broken inside would gain a blank here.
    EXPECT_EQ(joined, request.text);
    EXPECT_GT(lines.size(), 3u);
    request.fontFile = "fonts/Chinese.ttf";
    request.text = cases[1].text;
    lines = TextRasterizer::get().layoutLines(request, nullptr);
    EXPECT_EQ(lines.size(), 3u);
    for (const std::string& piece : lines) {
        Image picture;
        // Each line is drawn once more alone, and with wrapWidth 0 it is not wrapped again, so the
        // picture shows the line's true width.
        TextRasterizer::Request one = request;
        one.text = piece;
        one.wrapWidth = 0;
        ASSERT_TRUE(TextRasterizer::get().render(one, picture, nullptr));
        EXPECT_LE(picture.width, 150) << piece;
    }
}

namespace {

// The installed rasterizer, counting what labels ask of it.
class CountingRasterizer : public TextRasterizer {
public:
    // Shares ownership of the real one, which therefore stays alive while it is not the installed
    // rasterizer.
    explicit CountingRasterizer(std::shared_ptr<TextRasterizer> real) : m_real(std::move(real)) {}
    bool render(const Request& request, Image& out, std::string* error) override {
        // Counted before passing on, so a call that fails counts too.
        ++renders;
        return m_real->render(request, out, error);
    }
    void measure(const Request& request, int& width, int& height, std::string* error) override {
        ++measures;
        m_real->measure(request, width, height, error);
    }
    // Passed on without counting; the test below is about measuring and drawing only.
    std::vector<std::string> layoutLines(const Request& request, std::string* error) override {
        return m_real->layoutLines(request, error);
    }
    int lineHeight(const std::string& font, float size) override { return m_real->lineHeight(font, size); }
    std::string defaultFontFile() override { return m_real->defaultFontFile(); }
    int renders = 0, measures = 0;

private:
    std::shared_ptr<TextRasterizer> m_real;
};

} // namespace

TEST_F(DrawablesTest, LabelsMeasureWhenAskedAndDrawTheirGlyphsOnceAFrameOnlyAfterARealChange) {
    std::unique_ptr<SoftwareCanvas> canvas = SoftwareCanvas::create(200, 100, nullptr);
    ASSERT_TRUE(canvas);
    // install hands back the rasterizer that was in place. It is taken out first so that the
    // counting one can be wrapped around it.
    std::shared_ptr<TextRasterizer> real = TextRasterizer::install(nullptr);
    auto counting = std::make_shared<CountingRasterizer>(real);
    TextRasterizer::install(counting);
    RefPtr<Label> label = Label::createWithTTF("12", "fonts/English.ttf", 20);
    label->enableOutline(Color4B::BLACK, 2);
    // Draws the label straight onto a canvas, without a scene or a running director, so the
    // renders counted come from this label alone.
    auto frame = [&] {
        canvas->beginFrame(Color4B::BLACK);
        label->visit(*canvas, AffineTransform::identity());
        canvas->endFrame();
    };
    frame();
    EXPECT_EQ(counting->renders, 2) << "glyphs and the outline ring, once";
    // The cases build on each other. The first sets again just what the label already has, and the
    // last leaves the box of 120 x 40 that is checked after the loop.
    struct Case {
        const char* what;
        std::function<void()> change;
        int measures, renders; // by the next size look and the next frame
    } cases[] = {
        {"nothing really changes",
         [&] {
             label->setString("12");
             label->setFontFile("fonts/English.ttf");
             label->setFontSize(20);
             label->enableOutline(Color4B(200, 0, 0, 255), 2); // another colour is only a tint
         },
         0, 0},
        {"five texts in one frame",
         [&] {
             for (int i = 0; i < 5; ++i)
                 label->setString(std::to_string(100 + i));
         },
         1, 2},
        {"font size and box",
         [&] {
             label->setFontSize(24);
             label->setDimensions(Size(120, 40));
         },
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counting starts anew for each case, so the numbers are the cost of this change alone.
        counting->measures = counting->renders = 0;
        c.change();
        EXPECT_EQ(counting->measures, 0) << "a setter only marks the label";
        label->getContentSize();
        // The second question must be answered from what the first one worked out. For five texts
        // in one frame this makes one measuring, of 104, and none for the four texts before it.
        label->getContentSize();
        EXPECT_EQ(counting->measures, c.measures);
        frame();
        // Nothing changed since the first frame, so this one must reuse its pictures. One real
        // change thus costs two renders: the glyphs and the outline ring.
        frame();
        EXPECT_EQ(counting->renders, c.renders);
    }
    EXPECT_EQ(label->getContentSize(), Size(120, 40));
    label = nullptr;
    // The rasterizer is shared by the process; left in place, the counting one would go on serving
    // later tests.
    TextRasterizer::install(real);
}

TEST_F(DrawablesTest, NineSliceKeepsItsCornersAndStretchesTheMiddle) {
    // A 30 x 30 picture: corners red, edges green, middle blue (10-pixel bands).
    Image image(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Counts in how many directions the pixel lies in the middle band: (5, 5) gives 0, a
            // corner; (15, 5) gives 1, an edge; (15, 15) gives 2, the centre. The number then
            // picks the red, green or blue byte.
            int band = (x >= 10 && x < 20) + (y >= 10 && y < 20);
            uint8_t* p = image.at(x, y);
            p[band == 0 ? 0 : band == 1 ? 1 : 2] = 255;
            p[3] = 255;
        }
    RefPtr<Texture> picture(Texture::createWithImage(image));
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrame(SpriteFrame::createWithTexture(picture.get()));
    EXPECT_EQ(panel->getCapInsets(), Rect(10, 10, 10, 10)) << "the middle third by default";
    // With its lower left corner at the origin the panel covers x 0 to 90 and y 0 to 60, which the
    // points below rely on.
    panel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    panel->setContentSize(Size(90, 60));
    auto canvas = SoftwareCanvas::create(100, 100, nullptr);
    canvas->beginFrame(Color4B::BLACK);
    panel->visit(*canvas, AffineTransform::identity());
    canvas->endFrame();
    Image shown = canvas->readPixels();
    auto colour = [&](int x, int yUp) {
        // The picture's rows run downwards while the scene counts y upwards, so on a canvas 100
        // high y = 5 is row 94.
        const uint8_t* p = shown.at(x, 99 - yUp);
        return Color4B(p[0], p[1], p[2], 255);
    };
    // The last pixel of the corner in both directions: it spans x 0 to 9 and y 50 to 59. Had the
    // corner been stretched threefold with the width, the next point, at x = 11, would be red as
    // well.
    EXPECT_EQ(colour(9, 50), Color4B(255, 0, 0, 255)) << "top-left corner keeps 10 pixels";
    EXPECT_EQ(colour(11, 55), Color4B(0, 255, 0, 255)) << "top edge";
    EXPECT_EQ(colour(45, 30), Color4B(0, 0, 255, 255)) << "stretched middle";
    EXPECT_EQ(colour(85, 5), Color4B(255, 0, 0, 255)) << "bottom-right corner";
    EXPECT_EQ(colour(95, 5), Color4B(0, 0, 0, 255)) << "nothing outside";
}

TEST_F(DrawablesTest, ClippingStencilRunsWithItsNode) {
    Scene* scene = runEmptyScene();
    Sprite* stencil = Sprite::createWithSpriteFrame(frames[0].get());
    // Held so that the node can still be asked after it has left the scene. The node in turn keeps
    // the stencil, to which the test has just a plain pointer.
    RefPtr<MaskNode> clip = MaskNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    scene->addChild(clip.get());
    // The stencil is no child of the scene, so the MaskNode has to pass entering and leaving on to
    // it; otherwise its actions would stand still.
    EXPECT_TRUE(stencil->isRunning());
    stencil->runAction(Animate::create(Animation::createWithSpriteFrames(raw({2}), 0.1f)));
    step(2);
    EXPECT_EQ(shownIndex(stencil), 2) << "the stencil's own actions run";
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_TRUE(clip->isInverted());
}

TEST(SystemLanguage, EnvironmentUnlessTheFlagSaysOtherwise) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because the text getenv points to may change once setenv is called. The pointer
    // itself is later used just to tell set from unset.
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::query(), Language::CHINESE);
    // An empty flag means that none was given, so the environment decides.
    EXPECT_EQ(SystemLanguage::resolve(""), Language::CHINESE);
    EXPECT_EQ(SystemLanguage::resolve("en"), Language::ENGLISH);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::query(), Language::ENGLISH) << "anything but Chinese is English";
    EXPECT_EQ(SystemLanguage::resolve("zh"), Language::CHINESE);
    EXPECT_EQ(SystemLanguage::resolve("fr"), Language::ENGLISH) << "an unknown flag value falls back";
    // A variable that was not set is removed again and not set to an empty text, so later tests
    // find the environment as it was.
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
