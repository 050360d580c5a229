// The pause dialog: each button reports once to its owner and closes the dialog at once, also while the
// engine's frame loop is paused; presses that slide off and taps beside the buttons do nothing.
#include "Main/PauseLayer/PauseLayer.h"

#include "Classes/Main/PopupTestSupport.h"

using engine::Vec2;
using popup_test::PopupTest;
using popup_test::RecordingOwner;

namespace {

// Where the layout puts the buttons (window coordinates of the dialog placed at the window centre).
const Vec2 kReturn(470, 340), kReplay(640, 340), kPlay(810, 340), kBeside(640, 440), kOutside(100, 650);

class PauseLayerTest : public PopupTest {
protected:
    PauseLayer* open(bool withCallbacks = true) {
        PauseLayer* dialog = PauseLayer::create();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        centre(dialog);
        dialog->setCascadeOpacityEnabled(true);
        dialog->setOpacity(100);
        if (withCallbacks) {
            dialog->setCallBack(owner.get(), &RecordingOwner::callbackPauseReturn, &RecordingOwner::callbackPauseReplay,
                                &RecordingOwner::callbackPausePlay);
        }
        scene->addChild(dialog, 1000, 1001);
        step();
        return dialog;
    }
};

} // namespace

TEST_F(PauseLayerTest, EachButtonCallsItsOwnerOnceAndClosesTheDialogWhileTheFrameLoopIsPaused) {
    const std::pair<Vec2, const char*> cases[] = {
        {kReturn, "pause return"}, {kReplay, "pause replay"}, {kPlay, "pause play"}};
    for (auto [at, expected] : cases) {
        engine::WeakRef<PauseLayer> dialog = open();
        director().pause(); // as the battle does once the dialog has faded in
        tap(at);
        EXPECT_EQ(owner->calls, std::vector<std::string>{expected});
        EXPECT_EQ(scene->getChildByTag(1001), nullptr) << expected << ": removed at once, not by an action";
        tap(at);
        EXPECT_EQ(owner->calls.size(), 1u) << "one callback per dialog";
        director().resume();
        step();
        EXPECT_FALSE(dialog);
        owner->calls.clear();
    }
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 3u) << "each press clicked, paused or not";
}

TEST_F(PauseLayerTest, APressThatSlidesOffOrATapBesideTheButtonsDoesNothing) {
    int* below = listenBelow();
    engine::WeakRef<PauseLayer> dialog = open();
    press(kPlay, kOutside);
    tap(kBeside);
    tap(kOutside);
    step();
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 0u);
    EXPECT_EQ(*below, 0) << "no touch reaches the battle beneath";
}

TEST_F(PauseLayerTest, WithoutOwnerOrSoundAButtonStillCloses) {
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    engine::WeakRef<PauseLayer> dialog = open(false);
    tap(kReplay);
    step();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 0u);
}

TEST_F(PauseLayerTest, EnteringAgainRegistersNoSecondListener) {
    engine::RefPtr<PauseLayer> dialog = open();
    const size_t listeners = director().getEventDispatcher().getListenerCount();
    dialog->addTouchEventListener();
    dialog->removeFromParentAndCleanup(false);
    scene->addChild(dialog.get(), 1000, 1001);
    step();
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), listeners);
    tap(kPlay);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"pause play"});
}
