/*
 * Sends touches in window coordinates through the director's event dispatcher and checks which
 * widgets take them, which events their listeners receive and what state they are left in. Buttons
 * are tested alone, under a clipping layout and inside a scroll view, where a drag must take the
 * press away from the child. The scroll view's position is the y of its inner container: it runs
 * from -700 (300 - 1000), where the top shows, to 0, where the bottom shows. Touches alone advance
 * no frame, so gliding and bouncing need step() calls.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineTest.h"

#include <cmath>
#include <limits>

using namespace engine;
using namespace engine::ui;
using testing_support::EngineTest;
using Phase = Widget::TouchEventType;

namespace {

class WidgetTest : public EngineTest {
protected:
    void touch(TouchPhase phase, float x, float y) { director().getEventDispatcher().dispatchTouch(phase, Vec2(x, y)); }
    // A 100 x 40 button whose lower-left corner is at (x, y) in its parent.
    static Button* makeButton(float x, float y, std::vector<Phase>* events) {
        Button* button = Button::create();
        // Lets the button keep the size set next, since it has no picture to take one from.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 40));
        button->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        button->setPosition(x, y);
        if (events) button->addTouchEventListener([events](Ref*, Phase phase) { events->push_back(phase); });
        return button;
    }
};

} // namespace

TEST_F(WidgetTest, TakesATouchOnlyWhenEveryRuleHolds) {
    struct Case {
        const char* what;
        std::function<void(Node* outer, Layout* clip, Button* button)> change;
        Vec2 point;
        bool taken;
    };
    // The point (110, 120) lies on the button (x 100..200) but left of the clip edge at x 120, so
    // only the clipping setting decides between the two cases that use it. The point (150, 120) is
    // inside both.
    const Case cases[] = {
        {"inside", [](Node*, Layout*, Button*) {}, {150, 120}, true},
        {"outside the button", [](Node*, Layout*, Button*) {}, {250, 120}, false},
        {"ancestor hidden", [](Node* outer, Layout*, Button*) { outer->setVisible(false); }, {150, 120}, false},
        {"disabled", [](Node*, Layout*, Button* b) { b->setEnabled(false); }, {150, 120}, false},
        {"touch disabled", [](Node*, Layout*, Button* b) { b->setTouchEnabled(false); }, {150, 120}, false},
        {"outside the clipping layout", [](Node*, Layout*, Button*) {}, {110, 120}, false},
        {"clipping off", [](Node*, Layout* clip, Button*) { clip->setClippingEnabled(false); }, {110, 120}, true},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps one case's hidden or disabled nodes out of the next.
        Scene* scene = runEmptyScene();
        Node* outer = Node::create();
        scene->addChild(outer);
        Layout* clip = Layout::create(); // clips to x 120..320, y 0..200 of the window
        clip->setContentSize(Size(200, 200));
        clip->setPosition(120, 0);
        clip->setClippingEnabled(true);
        outer->addChild(clip);
        std::vector<Phase> events;
        Button* button = makeButton(-20, 100, &events); // window x 100..200, y 100..140
        clip->addChild(button);
        c.change(outer, clip, button);
        touch(TouchPhase::BEGAN, c.point.x, c.point.y);
        touch(TouchPhase::ENDED, c.point.x, c.point.y);
        // Checks only whether the button heard anything; which events follow a press is tested
        // separately below.
        EXPECT_EQ(!events.empty(), c.taken) << c.what;
    }
}

TEST_F(WidgetTest, ButtonEndsOnlyWhenReleasedInside) {
    Scene* scene = runEmptyScene();
    std::vector<Phase> events;
    Button* button = makeButton(100, 100, &events);
    scene->addChild(button);

    touch(TouchPhase::BEGAN, 150, 120);
    EXPECT_TRUE(button->isHighlighted());
    // Far off the button, yet the listener still gets MOVED: the button that took BEGAN keeps the
    // touch until it ends.
    touch(TouchPhase::MOVED, 400, 400);
    EXPECT_FALSE(button->isHighlighted()) << "dragged off";
    touch(TouchPhase::MOVED, 160, 110);
    EXPECT_TRUE(button->isHighlighted()) << "back on it";
    touch(TouchPhase::ENDED, 160, 110);
    EXPECT_EQ(events, (std::vector<Phase>{Phase::BEGAN, Phase::MOVED, Phase::MOVED, Phase::ENDED}));

    events.clear();
    touch(TouchPhase::BEGAN, 150, 120);
    // Released outside with no MOVED before it, so the release point itself must turn ENDED into
    // CANCELED.
    touch(TouchPhase::ENDED, 500, 500);
    EXPECT_EQ(events, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    touch(TouchPhase::BEGAN, 150, 120);
    director().getEventDispatcher().cancelAllTouches();
    EXPECT_EQ(events, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
}

TEST_F(WidgetTest, ButtonMayRemoveItselfInItsHandler) {
    Scene* scene = runEmptyScene();
    Button* button = makeButton(100, 100, nullptr);
    int ended = 0;
    button->addTouchEventListener([&](Ref* sender, Phase phase) {
        if (phase != Phase::ENDED) return;
        ++ended;
        // Removes the button while its own event is being dispatched, so the dispatcher and the
        // button must cope with losing the scene's hold on it midway.
        static_cast<Node*>(sender)->removeFromParent();
    });
    scene->addChild(button);
    touch(TouchPhase::BEGAN, 150, 120);
    touch(TouchPhase::ENDED, 150, 120);
    step();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second tap on the same spot shows that the removed button no longer hears touches.
    touch(TouchPhase::BEGAN, 150, 120);
    touch(TouchPhase::ENDED, 150, 120);
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
    Button* button = Button::create();
    // No pictures loaded: every state falls back to the (empty) normal picture without crashing.
    EXPECT_TRUE(button->getCurrentPicture().empty());
    button->setBright(false);
    button->setHighlighted(true);
    // Compares addresses, not contents: a button that is both not bright and highlighted must
    // return the normal picture object itself.
    EXPECT_EQ(&button->getCurrentPicture(), &button->getNormalPicture());
    EXPECT_FALSE(button->loadTextures("no_such_frame.png", "", ""));
}

TEST_F(WidgetTest, LoadingBarClampsItsPercent) {
    LoadingBar* bar = LoadingBar::create();
    // Each expected value differs from the one before it (50, 0, 100, 0, 100, 0), so a setPercent
    // that ignored its input would fail on the shared bar. NaN needs its own handling, as every
    // ordered comparison with it is false and a plain clamp can let it through.
    const std::pair<float, float> cases[] = {{50.0f, 50.0f},
                                             {-3.0f, 0.0f},
                                             {250.0f, 100.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 100.0f},
                                             {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (auto [given, kept] : cases) {
        bar->setPercent(given);
        EXPECT_EQ(bar->getPercent(), kept) << given;
    }
}

namespace {

// A vertical list: view 200 x 300 at the window origin, inner 200 x 1000, one button inside near its top.
class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Scene* scene = runEmptyScene();
        view = ScrollView::create();
        view->setContentSize(Size(200, 300));
        view->setInnerContainerSize(Size(200, 1000));
        view->addEventListener([this](Ref*, ScrollView::EventType type) { events.push_back(type); });
        scene->addChild(view);
        button = makeButton(50, 900, &buttonEvents); // shown at window y 200..240 while the top shows
        view->addChild(button);
    }
    int count(ScrollView::EventType type) const { return int(std::count(events.begin(), events.end(), type)); }
    // Sends evenly spaced moves with a frame after each, so the view sees a speed as well as a
    // distance. The last move lands on the end point, and no frame follows the release: a position
    // read right after drag() comes before any glide or bounce frame.
    void drag(Vec2 from, Vec2 to, int moves) {
        touch(TouchPhase::BEGAN, from.x, from.y);
        for (int i = 1; i <= moves; ++i) {
            // Both counts are converted to float because integer division would give 0 until the
            // last move.
            Vec2 at = from + (to - from) * (float(i) / float(moves));
            touch(TouchPhase::MOVED, at.x, at.y);
            step();
        }
        touch(TouchPhase::ENDED, to.x, to.y);
    }

    ScrollView* view = nullptr;
    Button* button = nullptr;
    std::vector<ScrollView::EventType> events;
    std::vector<Phase> buttonEvents;
};

} // namespace

TEST_F(ScrollViewTest, StartsAtTheTopAndClampsWithoutBounce) {
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -700));
    view->setBounceEnabled(false);
    view->setInertiaScrollEnabled(false);
    drag({20, 100}, {20, 0}, 5); // pulling down past the top
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -700));
    // The content follows the finger one to one: 250 up takes -700 to -450.
    drag({20, 0}, {20, 250}, 5);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -450));
    view->setInnerContainerPosition(Vec2(30, 500));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0)) << "clamped, and no sideways scroll";
    EXPECT_GE(count(ScrollView::EventType::SCROLLING), 2);
    EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
}

TEST_F(ScrollViewTest, BouncesBackPastAnEnd) {
    // Without inertia, the bounce is the only thing that can move the content after the release.
    view->setInertiaScrollEnabled(false);
    drag({20, 150}, {20, 50}, 4); // pull the top down by 100: half speed past the end
    float pulled = view->getInnerContainerPosition().y;
    // Half speed would put it near -750; the test only requires that it went past the end by less
    // than the finger's 100.
    EXPECT_LT(pulled, -700.0f);
    EXPECT_GT(pulled, -800.0f);
    EXPECT_EQ(count(ScrollView::EventType::BOUNCE_TOP), 1);
    step(30);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -700.0f);
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, GlidesOnAfterAFastDragAndStops) {
    view->setBounceEnabled(false);
    // 100 units in 4 frames is about 1500 units per second. The content starts at -700, so it has
    // room to glide before the end at 0.
    drag({20, 20}, {20, 120}, 4);
    float released = view->getInnerContainerPosition().y;
    step(10);
    EXPECT_GT(view->getInnerContainerPosition().y, released);
    // Five seconds, enough for the glide to die out; with bounce off, the position may not pass 0.
    step(300);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_LE(view->getInnerContainerPosition().y, 0.0f);
}

TEST_F(ScrollViewTest, DraggingAChildScrollsAndCancelsItsPress) {
    view->setInertiaScrollEnabled(false);
    // The press starts on the button (window y 200..240), so the button gets BEGAN first and loses
    // the touch once the view takes it as a scroll. Moving up 60 takes -700 to -640.
    drag({100, 220}, {100, 280}, 3);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -640));
    EXPECT_EQ(buttonEvents.back(), Phase::CANCELED);
    buttonEvents.clear();
    // A tap is still a tap; the button now shows at window y 260..300.
    touch(TouchPhase::BEGAN, 100, 270);
    // The finger shifts by (2, 1) between press and release, which must still count as a tap and
    // not a drag.
    touch(TouchPhase::ENDED, 102, 271);
    EXPECT_EQ(buttonEvents, (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
}

TEST_F(ScrollViewTest, ChildrenScrolledOutOfViewTakeNoTaps) {
    view->setInnerContainerPosition(Vec2(0, 0)); // the button's window y is now 900..940, outside the 300-high view
    touch(TouchPhase::BEGAN, 100, 290);
    touch(TouchPhase::ENDED, 100, 290);
    EXPECT_TRUE(buttonEvents.empty());
}
