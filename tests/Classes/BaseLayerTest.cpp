/*
 * Checks how a BaseLayer screen takes touches and the Back key, what entering a scene does to the
 * picture cache, and the order in which the node search helpers walk a tree. A probe screen writes
 * each call that reaches it into a journal, and the tests compare the journal with the expected
 * lines. Input is queued on the dispatcher and delivered by a step, so an expectation about input
 * has to follow one.
 */
#include "BaseLayer.h"
#include "engine/files/FileSystem.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "support/EngineTest.h"
#include "support/GameTest.h"

#include <gtest/gtest.h>

using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// A screen that reports what reached it.
class ProbeScreen : public BaseLayer {
public:
    // The journal is borrowed: the fixture owns it, and the screen writes to it for as long as it
    // receives input.
    static ProbeScreen* create(testing_support::Journal* journal) { return engine::createObject<ProbeScreen>(journal); }
    using BaseLayer::init;
    bool init(testing_support::Journal* j) {
        journal = j;
        return BaseLayer::init();
    }
    // The base handler runs, but its result is dropped; accept decides whether the screen claims
    // the touch, so a test can switch between both cases.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override {
        BaseLayer::onTouchBegan(touch, event);
        journal->add("screen began");
        return accept;
    }
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override {
        BaseLayer::onTouchEnded(touch, event);
        journal->add("screen ended");
    }
    void keyback() override { journal->add("keyback"); }

    testing_support::Journal* journal = nullptr;
    bool accept = true;
};

class BaseLayerTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the check keeps
        // a scene from being started on a fixture that failed to set up.
        if (!HasFatalFailure()) scene = runEmptyScene();
    }
    ProbeScreen* addScreen() {
        ProbeScreen* screen = ProbeScreen::create(&journal);
        scene->addChild(screen);
        return screen;
    }
    // Both phases are queued before a single step, so one call covers a whole press and release at
    // the same point.
    void tap(Vec2 at = Vec2(640, 360)) {
        director().getEventDispatcher().queueTouch(TouchPhase::BEGAN, at);
        director().getEventDispatcher().queueTouch(TouchPhase::ENDED, at);
        step();
    }
    void key(KeyCode code, bool pressed) {
        director().getEventDispatcher().queueKey(code, pressed);
        step();
    }
    engine::Scene* scene = nullptr;
};

} // namespace

// With the listener added twice, one tap must still give two journal lines; a double registration
// would show up as extra ones.
TEST_F(BaseLayerTest, ListenersAreRegisteredAtMostOnce) {
    ProbeScreen* screen = addScreen();
    screen->removeTouchEventListener(); // none yet: nothing happens
    screen->removeKeyboardEventListener();
    screen->addTouchEventListener();
    screen->addTouchEventListener();
    tap();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"screen began", "screen ended"}));

    screen->removeTouchEventListener();
    EXPECT_FALSE(screen->hasTouchEventListener());
    journal.clear();
    tap();
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(BaseLayerTest, ListenersTakenByACleanUpAreForgottenAndCanBeAddedAgain) {
    // The reference keeps the screen alive once its parent lets go, so it can be questioned and
    // added to the scene again.
    engine::RefPtr<ProbeScreen> screen(addScreen());
    screen->addTouchEventListener();
    screen->addKeyboardEventListener();
    screen->removeFromParentAndCleanup(true); // the dispatcher drops the screen's listeners
    step();
    EXPECT_FALSE(screen->hasTouchEventListener());
    EXPECT_FALSE(screen->hasKeyboardEventListener());

    // Adding the screen back does not restore the touch listener by itself here; the test asks for
    // it again. Had the screen still believed it was registered, that request would do nothing and
    // the tap would leave the journal empty.
    scene->addChild(screen.get());
    screen->addTouchEventListener();
    tap();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"screen began", "screen ended"}));
}

// The steps build on each other: the journal is not cleared, so after the one release of Back it
// must stay at a single line through the other keys and the removal of the listener.
TEST_F(BaseLayerTest, OnlyReleasingBackReachesKeyback) {
    ProbeScreen* screen = addScreen();
    key(KeyCode::BACK, false);
    EXPECT_TRUE(journal.lines.empty()) << "no keyboard listener: Back never reaches the screen";

    screen->addKeyboardEventListener();
    screen->addKeyboardEventListener();
    key(KeyCode::BACK, true);
    EXPECT_TRUE(journal.lines.empty()) << "pressing calls nothing";
    key(KeyCode::BACK, false);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"keyback"});
    key(KeyCode::ENTER, false);
    key(KeyCode::SPACE, true);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"keyback"}) << "other keys call nothing";

    screen->removeKeyboardEventListener();
    key(KeyCode::BACK, false);
    EXPECT_EQ(journal.lines.size(), 1u);
}

TEST_F(BaseLayerTest, AnAcceptedTouchIsSwallowed) {
    // A listener on a node drawn below the screen.
    engine::Node* below = engine::Node::create();
    // The negative order puts this node under the screen, which is added with the default order,
    // so the screen is offered the touch first.
    scene->addChild(below, -1);
    auto* lower = engine::TouchListener::create();
    lower->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        journal.add("below began");
        return true;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(lower, below);

    ProbeScreen* screen = addScreen();
    screen->addTouchEventListener();
    tap();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"screen began", "screen ended"}));

    journal.clear();
    // Refusing the began also means the screen hears no end of that touch, so "screen ended" is
    // missing from the second list. The lower listener records just its began.
    screen->accept = false;
    tap();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"screen began", "below began"}))
        << "a touch the screen does not claim goes on down";
}

TEST_F(BaseLayerTest, EnteringDropsUnusedPicturesAndLoadsTheEffectSheet) {
    auto& frames = engine::FrameCatalog::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("GameLayer/gamelayer.plist"));
    // The sprite holds one frame of the sheet, while gamelayer_star01.png has no user. That
    // difference is what separates a kept picture from a dropped one after the screen enters.
    engine::Sprite* kept = engine::Sprite::createWithSpriteFrameName("gamelayer_heroshadow.png");
    ASSERT_NE(kept, nullptr);
    scene->addChild(kept);
    step(); // the previous screen's frame ends
    ASSERT_TRUE(frames.hasSpriteFrame("gamelayer_star01.png"));

    // The scene is already running, so adding the screen enters it at once and the checks need no
    // further step.
    addScreen();
    EXPECT_FALSE(frames.hasSpriteFrame("gamelayer_star01.png")) << "nothing held it";
    EXPECT_TRUE(frames.hasSpriteFrame("gamelayer_heroshadow.png")) << "a sprite shows it";
    EXPECT_TRUE(frames.hasSpriteFrame("effect1_hit_00.png")) << "the shared effect sheet is on every screen";
}

// Names and tags repeat on purpose, so that a different walk gives a different node. The expected
// visiting order is root A, B, the deep C, the shallow C, then the last A; a breadth-first search
// for C would find the shallow one instead.
TEST(SeekNode, DepthFirstPreOrderRootFirst) {
    // root "A" (tag 1)
    //   child "B" (tag 2)
    //     grandchild "C" (tag 3)
    //   child "C" (tag 3), later and shallower than the grandchild
    //   child "A" (tag 1)
    engine::RefPtr<engine::Node> root = engine::Node::create();
    root->setName("A");
    root->setTag(1);
    auto make = [](engine::Node* parent, const char* name, int tag) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        node->setTag(tag);
        parent->addChild(node);
        return node;
    };
    engine::Node* b = make(root.get(), "B", 2);
    engine::Node* deepC = make(b, "C", 3);
    make(root.get(), "C", 3);
    make(root.get(), "A", 1);

    EXPECT_EQ(seekNodeByName(root.get(), "A"), root.get()) << "the root itself first";
    EXPECT_EQ(seekNodeByName(root.get(), "C"), deepC) << "the earlier child's subtree wins";
    EXPECT_EQ(seekNodeByName(root.get(), "B"), b);
    // A name that is not in the tree and a null root both give null, so callers can test the
    // result alone.
    EXPECT_EQ(seekNodeByName(root.get(), "Z"), nullptr);
    EXPECT_EQ(seekNodeByName(nullptr, "A"), nullptr);
    EXPECT_EQ(seekNodeByTag(root.get(), 1), root.get());
    EXPECT_EQ(seekNodeByTag(root.get(), 3), deepC);
    EXPECT_EQ(seekNodeByTag(nullptr, 3), nullptr);

    const char* name = "GameDataBaseManager::initUserInfo";
    EXPECT_EQ(enterTest(name), name);
    EXPECT_EQ(exitTest(name), name);
}
