// The settings popup: the knobs' places, what each switch does to the sound at once and in the settings, the
// knob held during its slide, closing, and the screen behind kept from touches.
#include "Main/SetLayer/SetLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

using menu_test::MenuTest;

namespace {

class SetLayerTest : public MenuTest {
protected:
    // The home hub with the settings popup opened from its gear, the opening fade done.
    SetLayer* openSettings() {
        settings()->setBoolForKey("isFinishClickBattleGuide", true);
        settings()->setCurrLoginTime(-1); // no daily gift in the way
        show(HomeLayer::createScene());
        step();
        tapNode("ButtonSet");
        step(15);
        home = screen<HomeLayer>();
        return dynamic_cast<SetLayer*>(home->getChildByTag(SetLayer::kPopupTag));
    }
    engine::ui::Button* knob(const char* name) { return node<engine::ui::Button>(name); }
    engine::Sprite* track(const char* name) { return node<engine::Sprite>(name); }
    HomeLayer* home = nullptr;
};

} // namespace

TEST_F(SetLayerTest, AKnobStandsAQuarterOfItsTrackRightWhenOnAndLeftWhenOff) {
    engine::RefPtr<engine::Sprite> trackSprite(engine::Sprite::create());
    const struct {
        float x, width, anchor, on, off;
    } cases[] = {{400, 100, 0.5f, 425, 375}, {700, 200, 0.5f, 750, 650}, {100, 80, 0.0f, 100, 100}};
    for (const auto& c : cases) {
        trackSprite->setContentSize(engine::Size(c.width, 40));
        trackSprite->setAnchorPoint(engine::Vec2(c.anchor, 0.5f));
        trackSprite->setPosition(c.x, 300);
        EXPECT_EQ(SetLayer::knobPosition(trackSprite.get(), true), engine::Vec2(c.on, 300));
        EXPECT_EQ(SetLayer::knobPosition(trackSprite.get(), false), engine::Vec2(c.off, 300));
    }
}

TEST_F(SetLayerTest, TheMusicSwitchStopsAndStartsTheMenuMusicAndIsStoredAtOnce) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playMenuMusic();
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_EQ(track("MusicSwitch")->getSpriteFrameName(), "setlayer_on.png");
    EXPECT_EQ(knob("ButtonMusic")->getPosition(), SetLayer::knobPosition(track("MusicSwitch"), true));
    audio->calls.clear();
    tapNode("ButtonMusic");
    EXPECT_FALSE(sound->isOpenMusicSwitch());
    EXPECT_FALSE(sound->isBgMusicPlaying());
    EXPECT_TRUE(has(audio->calls, "stopBackgroundMusic release"));
    EXPECT_FALSE(settings()->getBoolForKey("isOpenMusicSwitch", true)) << "stored at the toggle";
    EXPECT_EQ(track("MusicSwitch")->getSpriteFrameName(), "setlayer_off.png");
    // The knob slides for 0.2 s and takes no taps meanwhile.
    EXPECT_FALSE(knob("ButtonMusic")->isTouchEnabled());
    tapNode("ButtonMusic");
    EXPECT_FALSE(sound->isOpenMusicSwitch()) << "a tap during the slide does nothing";
    step(12);
    EXPECT_TRUE(knob("ButtonMusic")->isTouchEnabled());
    EXPECT_EQ(knob("ButtonMusic")->getPosition(), SetLayer::knobPosition(track("MusicSwitch"), false));
    // A screen entered now does not start the music while the switch is off.
    sound->playMenuMusic();
    EXPECT_FALSE(sound->isBgMusicPlaying());
    tapNode("ButtonMusic");
    EXPECT_TRUE(sound->isOpenMusicSwitch());
    EXPECT_EQ(audio->calls.back(), "playBackgroundMusic Sound/HallBg.mp3 loop");
    EXPECT_TRUE(settings()->getBoolForKey("isOpenMusicSwitch", false));
}

TEST_F(SetLayerTest, SwitchingEffectsOffStopsEveryEffectThisClickIncludedAndOnIsSilent) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    ASSERT_NE(openSettings(), nullptr);
    audio->calls.clear();
    tapNode("ButtonSound");
    EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickCustomButton.mp3"}) << "played, then stopped";
    EXPECT_TRUE(has(audio->calls, "stopAllEffects"));
    EXPECT_TRUE(audio->playingEffects.empty());
    EXPECT_FALSE(sound->isOpenSoundSwitch());
    EXPECT_FALSE(settings()->getBoolForKey("isOpenSoundSwitch", true));
    step(15);
    audio->calls.clear();
    tapNode("ButtonSound");
    EXPECT_TRUE(effects().empty()) << "the switch was off when tapped";
    EXPECT_TRUE(sound->isOpenSoundSwitch());
}

TEST_F(SetLayerTest, CloseStoresBothSwitchesCallsTheOwnerOnceAndTheScreenBehindGetsNoTouches) {
    SetLayer* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(node("MaskBg")->isVisible());
    hostCalls();
    // A tap on the home's battle button behind the popup does nothing.
    tap(centreOf(node("ButtonBattle")));
    step();
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    GameSoundManager::getInstance()->setOpenMusicSwitch(false); // as if toggled elsewhere
    settings()->setBoolForKey("isOpenMusicSwitch", true);
    tapNode("ButtonClose");
    EXPECT_FALSE(settings()->getBoolForKey("isOpenMusicSwitch", true));
    EXPECT_TRUE(settings()->getBoolForKey("isOpenSoundSwitch", false));
    EXPECT_EQ(home->getChildByTag(SetLayer::kPopupTag), nullptr);
    EXPECT_FALSE(node("MaskBg")->isVisible()) << "the owner hid its mask";
    // The next entry shows the switches as they are now.
    tapNode("ButtonSet");
    step(15);
    EXPECT_EQ(track("MusicSwitch")->getSpriteFrameName(), "setlayer_off.png");
}
