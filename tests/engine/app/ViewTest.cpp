#include "engine/app/View.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(View, KeepsItsTitleAndADesignResolutionThatHasAnArea) {
    // create() hands the view to the release pool; the RefPtr takes a reference of its own, and the pool's goes
    // when the pool drains, so the view outlives neither.
    RefPtr<View> view = View::create("Ostrovel");
    EXPECT_EQ(view->getTitle(), "Ostrovel");
    EXPECT_EQ(view->getDesignResolutionSize(), Size(View::DEFAULT_WIDTH, View::DEFAULT_HEIGHT));
    view->setDesignResolutionSize(1024, 576, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 576));
    for (Size refused : {Size(0, 720), Size(1280, -1)}) {
        view->setDesignResolutionSize(refused.width, refused.height, ResolutionPolicy::EXACT_FIT);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 576)) << refused.width << "x" << refused.height;
    }
}
