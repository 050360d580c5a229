#include "engine/app/View.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(View, ExactFitStretchesTheDesignAreaOverTheWholeWindowOnEachAxis) {
    // create() hands the view to the release pool; the RefPtr takes a reference of its own, and the pool's goes
    // when the pool drains, so the view outlives neither.
    RefPtr<View> view = View::create("Ostrovel");
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
    struct Case {
        Size frame;
        Vec2 window, design;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0}, {0, 720}}, // top-left of the window is the design's upper left
        {{1280, 720}, {1280, 720}, {1280, 0}},  {{640, 360}, {320, 180}, {640, 360}}, // half size
        {{1000, 1000}, {500, 250}, {640, 540}}, // square window: x and y scale differently, nothing cut
        {{2560, 720}, {2560, 0}, {1280, 720}},
    };
    for (const Case& c : cases) {
        view->setFrameSize(c.frame);
        Vec2 design = view->windowToDesign(c.window);
        EXPECT_FLOAT_EQ(design.x, c.design.x) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(design.y, c.design.y) << c.frame.width << "x" << c.frame.height;
        Vec2 back = view->designToWindow(design);
        EXPECT_FLOAT_EQ(back.x, c.window.x);
        EXPECT_FLOAT_EQ(back.y, c.window.y);
    }
    EXPECT_EQ(view->getTitle(), "Ostrovel");
}
