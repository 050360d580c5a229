// The home hub: navigation, popups and the Back chain, the coin shop round trip, the offer wall, the red points,
// the daily gift decision and the decorations.
#include "Main/HomeLayer/HomeLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/AchieveLayer/AchieveLayer.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/LoginGiftLayer/LoginGiftLayer.h"
#include "Main/SetLayer/SetLayer.h"
#include "Main/ShopLayer/ShopLayer.h"
#include "SDK/Common/WarnBoxLayer.h"
#include "engine/jni/JavaBridge.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"

using menu_test::MenuTest;

namespace {

// Settings key of the battle guide. openHome() stores true here to skip the guide; the first-visit
// test leaves it alone and checks that the guide stores it.
constexpr const char* kBattleGuideFlag = "isFinishClickBattleGuide";

// The tests share one pattern: write settings and data, call openHome(), act, step a frame, then
// check. The writes have to come first, because the guide, the daily gift, the red points and the
// offer wall are all decided by the time openHome() returns.
class HomeLayerTest : public MenuTest {
protected:
    // A home screen on stage; `laterVisit` counts the first visit (the guide's) as done.
    HomeLayer* openHome(bool laterVisit = true) {
        // With false the stored flag is left as it is, not cleared. A second openHome(false) after
        // the guide has run is therefore a later visit.
        if (laterVisit) settings()->setBoolForKey(kBattleGuideFlag, true);
        show(HomeLayer::createScene());
        // One frame passes before the layer is looked up, so callers get a home whose entry work
        // is done.
        step();
        return screen<HomeLayer>();
    }
    // No daily gift due today, so that nothing covers the screen.
    void noGiftToday() { settings()->setCurrLoginTime(-1); }
    // Reads the label on screen, not the database, so a test can tell a refreshed header from data
    // that merely changed.
    std::string coinText() { return node<engine::ui::GlyphText>("CoinCount")->getString(); }
    // MaskBg is the dimming behind popups; it has to go away together with the popup that brought
    // it.
    bool maskShown() { return node("MaskBg")->isVisible(); }
};

} // namespace

// Every row gets a home of its own, so a scene left by one button can't affect the next.
TEST_F(HomeLayerTest, EveryNavigationButtonLeadsToItsSceneWithTheClickAndItsEvent) {
    struct Case {
        const char* button;
        // Tag expected on the running scene after the tap.
        int tag;
        const char* value;
        // True when the target is put on top of home, which leaves two scenes on the stack; false
        // when it takes home's place, which leaves one.
        bool pushed;
    };
    const Case cases[] = {
        {"ButtonMain", 10, "TowerSceneButton", false}, {"ButtonBattle", 4, "BattleSceneButton", false},
        {"ButtonTask", 9, "TaskSceneButton", false},   {"ButtonProp", 7, "PropSceneButton", false},
        {"ButtonHero", 6, "HeroSceneButton", false},   {"ButtonTalent", 5, "TalentSceneButton", false},
        {"ButtonBuyCoin", 8, "ShopSceneButton", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        noGiftToday();
        openHome();
        // hostCalls() hands out the calls recorded so far and empties the record. Called for
        // nothing but that, it drops what the entry reported, so the check below sees the tap
        // alone.
        hostCalls();
        audio->calls.clear();
        tapNode(c.button);
        step();
        EXPECT_EQ(sceneTag(), c.tag);
        EXPECT_EQ(director().getSceneCount(), c.pushed ? 2u : 1u);
        // The whole list is compared, so a second click sound would fail as well as a missing one.
        EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickCustomButton.mp3"});
        EXPECT_TRUE(has(hostCalls(), std::string("uploadUMengEvent ClickEvent,") + c.value));
        // Empties the scene stack, otherwise the count of 1 or 2 above would not hold for the next
        // row.
        director().reset();
    }
}

TEST_F(HomeLayerTest, TheCoinShopPopsBackToTheSameHomeWhichReadsTheCoinsAgainAndDecoratesOnce) {
    noGiftToday();
    HomeLayer* home = openHome();
    // These pointers stay usable through both trips because the shop lies on top of home and home
    // is never rebuilt.
    auto* buy = node<engine::ui::Button>("ButtonBuyCoin");
    engine::Sprite* bg = node<engine::Sprite>("Bg");
    // Baseline before the trips. If each entry decorated again, two returns would raise the 4
    // children to 12.
    const size_t decorations = bg->getChildrenCount();
    EXPECT_EQ(decorations, 4u);
    // Two trips with different amounts, 1234 and then 1235, so the second return can't pass on
    // text left from the first.
    for (int trip = 0; trip < 2; ++trip) {
        tapNode("ButtonBuyCoin");
        step();
        ASSERT_EQ(sceneTag(), ShopLayer::kSceneTag);
        EXPECT_FALSE(home->getHeader().isObserving()) << "a covered home observes nothing";
        // Written while home is covered and not observing, so the new amount can only reach the
        // label by being read again on the return.
        data()->setUserInfo(0, "currCoins", 1234 + trip);
        pressBack();
        step();
        ASSERT_EQ(sceneTag(), HomeLayer::kSceneTag);
        EXPECT_EQ(screen<HomeLayer>(), home) << "the same home instance";
        EXPECT_EQ(coinText(), std::to_string(1234 + trip));
    }
    EXPECT_EQ(bg->getChildrenCount(), decorations) << "one set of decorations per screen";
    // Starting the pulse at every entry would leave three running actions here: one from the first
    // entry and one from each return.
    EXPECT_EQ(buy->getNumberOfRunningActions(), 1u) << "one pulse per screen";
    // Observing again: a purchase reported while home is on stage shows at once.
    data()->setUserInfo(0, "currCoins", 77);
    // No frame is stepped between the post and the check, so the label has to be updated while the
    // notification is being delivered.
    engine::NotificationCenter::getInstance().postNotification(HostCallbacks::kBuySuccessed);
    EXPECT_EQ(coinText(), "77");
    // A new amount for the second notification: with 77 unchanged, the check would pass even if
    // this one were ignored.
    data()->setUserInfo(0, "currCoins", 78);
    engine::NotificationCenter::getInstance().postNotification(HostCallbacks::kTaskFinishReward);
    EXPECT_EQ(coinText(), "78");
}

// The popups are opened one after the other on the same home, so each Back also has to leave the
// screen ready for the next popup.
TEST_F(HomeLayerTest, BackClosesTheOpenPopupFirstThenAsksTheHostForTheExit) {
    noGiftToday();
    HomeLayer* home = openHome();
    hostCalls();
    // Settings: stored switches, no owner callback (the mask is hidden by the Back itself).
    tapNode("ButtonSet");
    step(15);
    ASSERT_NE(home->getChildByTag(SetLayer::kPopupTag), nullptr);
    EXPECT_TRUE(maskShown());
    // Changed while the popup is open; the Back that closes it must leave the switch stored.
    GameSoundManager::getInstance()->setOpenSoundSwitch(false);
    pressBack();
    EXPECT_EQ(home->getChildByTag(SetLayer::kPopupTag), nullptr);
    EXPECT_FALSE(maskShown());
    // Each default is the opposite of the expected value, so a key that was never written fails: a
    // missing sound switch would read true, a missing music switch false.
    EXPECT_FALSE(settings()->getBoolForKey("isOpenSoundSwitch", true));
    EXPECT_TRUE(settings()->getBoolForKey("isOpenMusicSwitch", false));
    // Achievement popup.
    tapNode("ButtonAchieveIconBg");
    step(15);
    ASSERT_NE(home->getChildByTag(AchieveLayer::kPopupTag), nullptr);
    pressBack();
    EXPECT_EQ(home->getChildByTag(AchieveLayer::kPopupTag), nullptr);
    EXPECT_FALSE(maskShown());
    // The login gift ignores the key.
    settings()->setCurrLoginTime(0);
    // Called directly because the entry has already decided against a gift with the counter at -1.
    home->showLoginGiftLayer();
    step();
    pressBack();
    EXPECT_NE(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr);
    // Back leaves the gift open, so the test removes it by hand to get to the state with nothing
    // open.
    home->removeChildByTag(LoginGiftLayer::kPopupTag);
    // Covers every Back since the record was emptied at the start: none of the three may reach the
    // host. It also empties the record for the last Back.
    EXPECT_FALSE(has(hostCalls(), "showExitAd"));
    // Nothing open: the exit is the host's, and the game asks nothing itself.
    pressBack();
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    EXPECT_TRUE(has(hostCalls(), "showExitAd"));
    // With a host present the game's own quit question must stay away; the next test covers the
    // case without one.
    EXPECT_EQ(home->getChildByTag(HomeLayer::kQuitBoxTag), nullptr);
    EXPECT_FALSE(director().isEndRequested());
}

TEST_F(HomeLayerTest, WithoutAHostBackWithNothingOpenAsksWhetherToQuit) {
    // The JavaVM pointer is shared by the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    JavaVM* host = engine::JavaBridge::getJavaVM();
    engine::JavaBridge::setJavaVM(nullptr);
    noGiftToday();
    HomeLayer* home = openHome();
    // Looked up anew on each call, because an answered question is removed and the next Back
    // creates another box.
    auto question = [&] { return dynamic_cast<WarnBoxLayer*>(home->getChildByTag(HomeLayer::kQuitBoxTag)); };
    auto answer = [&](const char* button) {
        // A failed ASSERT leaves only this lambda. It keeps the button search below from running
        // on a null box.
        ASSERT_NE(question(), nullptr);
        tap(centreOf(seekNodeByName(question(), button)));
        step();
    };
    // No stays; so does Back over the question; both take the question and its dimming away.
    pressBack();
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(maskShown());
    EXPECT_EQ(question()->getBoxType(), WarnBoxLayer::BOX_QUIT);
    answer("ButtonNo");
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(maskShown());
    // The first Back opens the question and the second closes it, so none is left and no exit has
    // been requested.
    pressBack();
    pressBack();
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(director().isEndRequested());
    // Yes ends the game.
    pressBack();
    answer("ButtonYes");
    EXPECT_TRUE(director().isEndRequested());
    engine::JavaBridge::setJavaVM(host);
}

// The first pair hits the same button twice, the second pair two different buttons. Only the first
// touch of each pair may take effect.
TEST_F(HomeLayerTest, TwoTouchesEndingInOneFrameChangeTheSceneOnceAndOpenOnePopup) {
    noGiftToday();
    HomeLayer* home = openHome();
    // Queues both complete taps and only then steps, so they are delivered in the same frame. A
    // step between them would let the first tap's popup or scene get in the way of the second.
    auto tapTwice = [&](const char* first, const char* second) {
        auto& events = director().getEventDispatcher();
        for (const char* name : {first, second}) {
            engine::Vec2 at = centreOf(shown(name).at(0));
            events.queueTouch(engine::TouchPhase::BEGAN, at);
            events.queueTouch(engine::TouchPhase::ENDED, at);
        }
        step();
    };
    tapTwice("ButtonSet", "ButtonSet");
    int popups = 0;
    // Counts the children because getChildByTag() returns a single match and would hide a second
    // popup.
    for (engine::Node* child : home->getChildren())
        popups += child->getTag() == SetLayer::kPopupTag;
    EXPECT_EQ(popups, 1);
    // Closes the settings popup so that the navigation buttons can be tapped again.
    pressBack();
    tapTwice("ButtonBattle", "ButtonTask");
    step();
    // Tag 4 belongs to ButtonBattle in the navigation table above; had ButtonTask won, the tag
    // would be 9.
    EXPECT_EQ(sceneTag(), 4) << "the first change of the frame wins";
    EXPECT_EQ(director().getSceneCount(), 1u);
}

TEST_F(HomeLayerTest, TheOfferWallButtonFollowsTheHostAtEveryEntry) {
    noGiftToday();
    // Set before the home opens, because the host is asked during the entry.
    testing_support::setHostSetting("isExistOffer", "false");
    openHome();
    auto* wall = node<engine::ui::Button>("ButtonIntegralWall");
    EXPECT_FALSE(wall->isVisible());
    EXPECT_FALSE(wall->isTouchEnabled());
    EXPECT_TRUE(has(hostCalls(), "isExistOffer 0,2")) << "the host gets the two ints the other way round";
    // Changing the host's answer alone is not expected to update the button. The trip to the shop
    // and back makes home enter again and ask again.
    testing_support::setHostSetting("isExistOffer", "true");
    tapNode("ButtonBuyCoin");
    step();
    pressBack();
    step();
    EXPECT_TRUE(wall->isVisible());
    EXPECT_TRUE(wall->isTouchEnabled());
    // Drops the calls made by the shop trip and the return, so the list below can be compared in
    // full.
    hostCalls();
    audio->calls.clear();
    tapNode("ButtonIntegralWall");
    EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickAchieveLevelButton.mp3"});
    // Exact list and order: the wall is requested first, then the click is reported.
    EXPECT_EQ(hostCalls(),
              (std::vector<std::string>{"showOffer 0,2", "uploadUMengEvent ClickEvent,IntegralWallButton"}));
}

TEST_F(HomeLayerTest, RedPointsShowWhatCanBeDoneNow) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // The order must match the red point indexes of HomeLayer, since the loop below passes its
        // index to isRedTipShown() and to this array alike.
        std::array<bool, 4> shown; // hero, task, tower, talent
    };
    GameDataBaseManager* d = data();
    // Hero 1 costs nothing in the shipped rows (it is handed out on the result screen), so its point shows
    // until it is owned, coins or not.
    const Case cases[] = {
        {"no coins, nothing finished", [&] { d->setUserInfo(0, "currCoins", 0); }, {true, false, false, false}},
        {"a finished tower task",
         [&] {
             d->setUserInfo(0, "currCoins", 0);
             // The first argument selects the task list: 1 holds the tower tasks, which light the
             // task point, and 0 the achievement tasks, which don't.
             d->setTaskBaseInfo(1, 0, "finishStatus", 1);
         },
         {true, true, false, false}},
        {"a finished achievement task does not count",
         [&] {
             d->setUserInfo(0, "currCoins", 0);
             d->setTaskBaseInfo(0, 0, "finishStatus", 1);
             // Hero 1 is owned here, so the hero point is dark too. With no coins for the others,
             // the whole row is expected to be false.
             d->setHeroBaseInfo(1, "unlockStatus", 1);
         },
         {false, false, false, false}},
        {"rich at tower level 30",
         [&] {
             d->setUserInfo(0, "currCoins", 1000000);
             // A million coins, yet the tower point stays dark at level 30; the next case is just
             // as rich at level 1 and expects it lit.
             d->setUserInfo(0, "towerLevel", 30);
         },
         {true, false, false, false}},
        {"rich, a talent unlocked",
         [&] {
             d->setUserInfo(0, "currCoins", 1000000);
             d->setUserInfo(0, "achieveLevel", 15);
             // Unlocked but not learned lights the talent point. The next case sets learnState as
             // well and expects it dark.
             d->setTalentBaseInfo(7, "unlockState", 1);
         },
         {true, false, true, true}},
        {"the talent learned, heroes bought",
         [&] {
             d->setUserInfo(0, "currCoins", 1000000);
             d->setTalentBaseInfo(7, "unlockState", 1);
             d->setTalentBaseInfo(7, "learnState", 1);
             // With heroes 1 to 4 all owned, nothing is left to buy and the hero point goes dark
             // despite the coins.
             for (int hero = 1; hero <= 4; ++hero)
                 d->setHeroBaseInfo(hero, "unlockStatus", 1);
         },
         {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data must be in place before the home opens, because the points are checked right
        // after the entry.
        c.setUp();
        noGiftToday();
        HomeLayer* home = openHome();
        // The array holds four entries, so REDTIP_COUNT may not grow beyond that without a new
        // column in every case.
        for (int i = 0; i < HomeLayer::REDTIP_COUNT; ++i)
            EXPECT_EQ(home->isRedTipShown(i), c.shown[i]) << "red point " << i;
        director().reset();
        // The next case starts from the shipped rows again.
        d->setTaskBaseInfo(1, 0, "finishStatus", 0);
        d->setTaskBaseInfo(0, 0, "finishStatus", 0);
        // Coins are missing from this list because each setUp writes them itself. A case that
        // changes another field needs a line here.
        d->setUserInfo(0, "towerLevel", 1);
        d->setUserInfo(0, "achieveLevel", 1);
        d->setTalentBaseInfo(7, "unlockState", 0);
        d->setTalentBaseInfo(7, "learnState", 0);
        for (int hero = 1; hero <= 4; ++hero)
            d->setHeroBaseInfo(hero, "unlockStatus", 0);
    }
}

// The next gift's position equals the number of days claimed. It is offered once the counter has
// reached that position, and the counter is then set to it.
TEST_F(HomeLayerTest, TheDailyGiftComesWhenItsDayHasComeAndPullsTheCounterBack) {
    struct Case {
        const char* name;
        int counter;
        int claimedDays; // days 0 .. claimedDays-1 already claimed (giftID = position)
        bool offered;
        int counterAfter;
    };
    // Counter 6 with two days claimed: 6 is past position 2, so the gift comes and the counter
    // drops to 2. Counter 2 with three claimed is short of 3, so nothing happens. With seven
    // claimed no gift remains and 9 stays.
    const Case cases[] = {
        {"first start, first gift", 0, 0, true, 0},  {"counter below the next gift", 2, 3, false, 2},
        {"counter on the next gift", 3, 3, true, 3}, {"counter ahead is pulled back", 6, 2, true, 2},
        {"all seven claimed", 9, 7, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes all seven days on every pass, so claims from the previous case can't leak into
        // this one.
        for (int day = 0; day < 7; ++day)
            data()->setLoginGiftBaseInfo(day, "rewardFinish", day < c.claimedDays ? 1 : 0);
        settings()->setCurrLoginTime(c.counter);
        hostCalls();
        HomeLayer* home = openHome();
        auto* gift = dynamic_cast<LoginGiftLayer*>(home->getChildByTag(LoginGiftLayer::kPopupTag));
        EXPECT_EQ(gift != nullptr, c.offered);
        EXPECT_EQ(settings()->getCurrLoginTime(), c.counterAfter);
        EXPECT_EQ(has(hostCalls(), "uploadUMengEvent ClickEvent,ShowGiftBox"), c.offered);
        if (gift) {
            // Days count from 0, so with three claimed the popup stands on day 3.
            EXPECT_EQ(gift->getCurrentDay(), c.claimedDays);
            // A later entry while it is open opens no second one.
            home->showLoginGiftLayer();
            int popups = 0;
            // Counted by hand, since a lookup by tag would not reveal a second popup.
            for (engine::Node* child : home->getChildren())
                popups += child->getTag() == LoginGiftLayer::kPopupTag;
            EXPECT_EQ(popups, 1);
        }
        director().reset();
    }
}

TEST_F(HomeLayerTest, AClaimedGiftRefreshesTheHeaderAndTheRedPoints) {
    // Day 0 pays 200 coins; the first tower upgrade costs 100 at rank 1.
    data()->setUserInfo(0, "currCoins", 0);
    settings()->setCurrLoginTime(0);
    HomeLayer* home = openHome();
    step(10);
    ASSERT_NE(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr);
    // With 0 coins the upgrade for 100 is out of reach, so the point starts dark; the 200 from the
    // gift light it.
    EXPECT_FALSE(home->isRedTipShown(HomeLayer::REDTIP_TOWER));
    tapNode("Button_Item");
    EXPECT_EQ(coinText(), "200");
    EXPECT_TRUE(home->isRedTipShown(HomeLayer::REDTIP_TOWER));
    // The tap's frame counts as the first of the 2.5 s (150 frames).
    step(148);
    EXPECT_NE(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr);
    // The tap's frame and the 148 above make 149, one short of 150, and the popup is still there.
    // This frame completes the time.
    step(1);
    EXPECT_EQ(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr) << "gone 2.5 s after the claim";
}

TEST_F(HomeLayerTest, AchievementLevelOneIsReportedOnceAndNeverForAHigherFirstLevel) {
    noGiftToday();
    openHome();
    // Reading the calls also removes them, so the check after the second entry can't find this
    // first report again.
    EXPECT_TRUE(has(hostCalls(), "uploadAchieveLevel 1"));
    EXPECT_TRUE(settings()->getBoolForKey("isUploadAchieveLevel", false));
    director().reset();
    openHome();
    EXPECT_FALSE(has(hostCalls(), "uploadAchieveLevel 1"));

    // Takes the stored mark back so that only the level can prevent the report. At level 2 the
    // entry must neither report nor set the mark.
    settings()->setBoolForKey("isUploadAchieveLevel", false);
    data()->setUserInfo(0, "achieveLevel", 2);
    director().reset();
    openHome();
    EXPECT_FALSE(has(hostCalls(), "uploadAchieveLevel 1"));
    EXPECT_FALSE(settings()->getBoolForKey("isUploadAchieveLevel", false));
}

TEST_F(HomeLayerTest, NavigationCaptionsAndTheHeaderFollowTheData) {
    noGiftToday();
    data()->setUserInfo(0, "achievePoint", 85); // level 1 runs from 0 to 50 in the shipped rows
    data()->setUserInfo(0, "achieveLevel", 2);  // level 2 from 50 to 120
    openHome();
    EXPECT_EQ(node<engine::ui::Button>("ButtonHero")->getTitleText(), text("STR_HOMESCENE_BUTTONHEROROOM"));
    EXPECT_EQ(node<engine::ui::Button>("ButtonMain")->getTitleText(), text("STR_HOMESCENE_BUTTONCASTLE"));
    EXPECT_EQ(node<engine::ui::GlyphText>("AchieveLevelValue")->getString(), "2");
    // Total points against the end of the level, 85 of 120. Counting from the start of level 2
    // would give 35/70.
    EXPECT_EQ(node<engine::ui::GlyphText>("AchieveExpValue")->getString(), "85/120");
    // The number in the frame name follows the achievement level.
    EXPECT_EQ(node<engine::Sprite>("AchieveIcon")->getSpriteFrameName(), "common/achieveicon_2.png");
    EXPECT_TRUE(node<engine::ui::Button>("ButtonAchieveIconBg")->isTouchEnabled()) << "the home opens the popup";
}

// Goes through the first visit from the guide's start to the guided tap, then opens home a second
// time with the same settings.
TEST_F(HomeLayerTest, TheFirstVisitLeadsToTheBattleButtonAndTheGiftComesNextTime) {
    settings()->setCurrLoginTime(0); // a gift would be due
    HomeLayer* home = openHome(false);
    GuideLayer* guide = home->getGuideLayer();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getGuideType(), GuideLayer::BATTLE_GUIDE);
    EXPECT_TRUE(settings()->getBoolForKey(kBattleGuideFlag, false)) << "stored when the guide starts";
    EXPECT_EQ(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr) << "no gift on the guide's visit";
    // The guide's hole is the battle button, in window coordinates.
    const auto rects = guide->getStencilRects(GuideLayer::BATTLE_GUIDE, GuideLayer::RECT_BATTLE_BUTTON);
    ASSERT_EQ(rects.size(), 1u);
    // Both sides are in window coordinates, so this compares the hole with the button's place on
    // screen.
    EXPECT_EQ(rects[0], GuideLayer::toWindowRect(node("ButtonBattle")));
    // The battle button is in the list as well: at this point it is switched off like the others,
    // although the hole lies over it.
    for (const char* button : {"ButtonAchieveIconBg", "ButtonBattle", "ButtonBuyCoin", "ButtonHero", "ButtonMain",
                               "ButtonProp", "ButtonSet", "ButtonTalent", "ButtonTask"})
        EXPECT_FALSE(node<engine::ui::Button>(button)->isTouchEnabled()) << button;
    hostCalls();
    pressBack();
    EXPECT_FALSE(has(hostCalls(), "showExitAd")) << "Back is ignored during the guide";
    // The guided tap: after the guide's exit the map selection, with the battle button's click and event.
    step(180);
    // Emptied just before the tap, so the click found below can't come from earlier.
    audio->calls.clear();
    tap(centreOf(node("ButtonBattle")));
    int frames = 0;
    // At most 600 frames, ten seconds at 60 per second. If the scene never changes, the tag check
    // fails instead of the test hanging.
    while (sceneTag() == HomeLayer::kSceneTag && frames < 600) {
        step();
        ++frames;
    }
    EXPECT_EQ(sceneTag(), 4);
    EXPECT_TRUE(has(effects(), "Sound/ClickCustomButton.mp3"));
    EXPECT_TRUE(has(hostCalls(), "uploadUMengEvent ClickEvent,BattleSceneButton"));
    // The next home shows no guide and offers the day's gift.
    director().reset();
    // False again, yet no guide: the flag stored during the first visit outlives the director's
    // reset. The counter is still 0 with nothing claimed, so the gift is due.
    home = openHome(false);
    EXPECT_EQ(home->getGuideLayer(), nullptr);
    EXPECT_NE(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr);
}
