/*
 * Checks reference counting and the release pool by counting live objects. What createObject makes
 * starts with one reference that the pool gives up on drain(), so an object lives on after a drain
 * only if something else holds it. The pool and the counter are shared by the tests, which is why
 * they leave both empty.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Counted : Ref {
    static int alive;
    bool init(bool ok = true) { return ok; }
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

} // namespace

TEST(Ref, PoolFreesWhatNobodyKeptAndKeepsWhatWasRetained) {
    Counted* dropped = createObject<Counted>();
    Counted* kept = createObject<Counted>();
    kept->retain();
    ASSERT_EQ(Counted::alive, 2);
    ReleasePool::instance().drain();
    EXPECT_EQ(Counted::alive, 1);
    // Two references before the drain, the pool's and the one from retain(); only the latter is
    // left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    (void)dropped;
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, CreateAnswersNullWhenInitFails) {
    EXPECT_EQ(createObject<Counted>(false), nullptr);
    EXPECT_EQ(Counted::alive, 0);
    // The failed object is already deleted, so an entry left in the pool would dangle.
    EXPECT_EQ(ReleasePool::instance().size(), 0u);
}

TEST(Ref, WeakRefTurnsNullWhenTheObjectDies) {
    WeakRef<Counted> weak;
    {
        RefPtr<Counted> strong(createObject<Counted>());
        weak = WeakRef<Counted>(strong.get());
        // Without this drain the pool's reference would keep the object alive after strong goes
        // out of scope.
        ReleasePool::instance().drain();
        EXPECT_EQ(weak.get(), strong.get());
    }
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, DrainReleasesObjectsAutoreleasedWhileDraining) {
    struct Chain : Ref {
        ~Chain() override {
            Counted* c = new Counted();
            c->autorelease();
        }
    };
    (new Chain())->autorelease();
    ReleasePool::instance().drain();
    EXPECT_EQ(ReleasePool::instance().size(), 0u);
    EXPECT_EQ(Counted::alive, 0);
    // Frame after frame the pool files into the room it kept, and still releases everything, the late ones too.
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 5; ++i)
            createObject<Counted>();
        (new Chain())->autorelease();
        // Five and not six: the late object is made only when the drain destroys the Chain.
        EXPECT_EQ(Counted::alive, 5) << frame;
        ReleasePool::instance().drain();
        EXPECT_EQ(ReleasePool::instance().size(), 0u) << frame;
        EXPECT_EQ(Counted::alive, 0) << frame;
    }
}
