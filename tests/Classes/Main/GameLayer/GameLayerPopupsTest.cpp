// The battle's popups seen from the battle layer: the level banner that holds the start, the pause dialog with
// its fade and the frame loop's pause, Return and Replay with the host's reports, the Back key with each popup
// open, the prop shop and its HUD slides, the luck box's offer and its timer, and popups that cannot be made.
#include "Classes/Main/GameLayer/PlayTestSupport.h"

#include "Battle/Soldier.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/CancleDispatchLayer.h"
#include "Main/LevelTipLayer/LevelTipLayer.h"
#include "Main/LuckBoxLayer/LuckBoxLayer.h"
#include "Main/PauseLayer/PauseLayer.h"
#include "Main/PropShopLayer/PropShopLayer.h"
#include "Main/RateLayer/RateLayer.h"
#include "Main/ResultLayer/ResultLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <functional>

using engine::Vec2;
using play_test::PlayTest;
using testing_support::FixtureMap;
using testing_support::kFixtureMap;

namespace {

// Window points of the HUD's buttons and of the pause dialog's, as the layouts place them.
const Vec2 kPauseButton(1230, 668), kLuckBoxButton(640, 668), kBuyButton0(790, 700);
const Vec2 kPlay(810, 340), kShopClose(1166, 580), kAnywhere(900, 200);
// Frames here are sixtieths of a second, as the banner test's division by 60 shows, so 90 frames
// give the chest 1.5 s to appear and the 80 below give it about 1.33 s to open.
constexpr int kLuckBoxAppearFrames = 90;    // the chest's "appear" clip and its video request, with a margin
constexpr int kLuckBoxDisappearFrames = 80; // the chest opening after the touch, up to the reward

// Fixture for tests that drive a running battle by taps, Back presses and counted frames. The
// helpers look nodes up by name or tag under battle() at the moment of the call and keep no
// pointer, so they stay right after a test starts another battle. A popup that has closed shows up
// as a null result.
class GameLayerPopupsTest : public PlayTest {
protected:
    // Own towers 1 and 3, an enemy tower 2 and a neutral one 4, on map 24 (above 3: the luck box may come).
    GameLayer* start(bool holdAtBanner = false) {
        installMap(kFixtureMap, FixtureMap::line({0, 1, 0, 2}));
        setSide(kFixtureMap, 1, 1, 5, 30, 100, 100);
        return startBattle(kFixtureMap, holdAtBanner);
    }
    engine::ui::ImageView* mask() const {
        return dynamic_cast<engine::ui::ImageView*>(seekNodeByName(battle(), "MaskBg"));
    }
    engine::Node* popup(int tag) const { return battle()->getChildByTag(tag); }
    // Counts the battle's direct children with the tag. popup() hands back a single node and so
    // cannot tell one popup from two; the tests against duplicates need this count.
    int popups(int tag) const {
        int count = 0;
        for (engine::Node* child : battle()->getChildren())
            count += child->getTag() == tag;
        return count;
    }
    engine::Node* hudPanel() const { return seekNodeByName(battle(), "UserInfoLayer"); }
    // The host's calls since the last take, as "method args".
    static std::vector<std::string> hostCalls() {
        std::vector<std::string> calls;
        // Cuts the signature out of a recorded call: "setLevel(I)V -1" has its bracket at 8 and
        // its space at 12, which gives "setLevel" plus " -1". Without a space after the bracket
        // just the name is kept, and without a bracket the whole text stays, because substr then
        // gets npos as its length.
        for (const std::string& call : testing_support::takeHostCalls()) {
            const size_t open = call.find('('), space = call.find(' ');
            calls.push_back(open == std::string::npos || space == std::string::npos || space < open
                                ? call.substr(0, open)
                                : call.substr(0, open) + call.substr(space));
        }
        return calls;
    }
    void setPropCount(int propID, int count) {
        reloadIfChanged();
        GameDataBaseManager::getInstance()->setPropBaseInfo(propID, "currCount", count);
    }
    // Takes a resource of the test's own root away, so the popup made from it cannot be built.
    void removeResource(const std::string& name) {
        std::filesystem::remove(resources + name);
        // A failed ASSERT returns from this helper only; the calling test would carry on.
        ASSERT_FALSE(std::filesystem::exists(resources + name));
    }
    bool shopOpen() const { return PropShopLayer::getOpenShop(battle()) != nullptr; }
};

} // namespace

TEST_F(GameLayerPopupsTest, TheBannerHoldsTheBattleFor2Point2SecondsThenTheMusicTheStartSoundAndTheUpdate) {
    GameLayer* layer = start(true);
    ASSERT_NE(layer, nullptr);
    auto* banner = dynamic_cast<LevelTipLayer*>(popup(GameLayer::kLevelTipLayerTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getLocalZOrder(), 1000);
    EXPECT_EQ(banner->getPosition(), Vec2(640, 360));
    EXPECT_FALSE(banner->isIgnoreAnchorPointForPosition());
    auto* number = dynamic_cast<engine::ui::Text*>(seekNodeByName(banner, "TextLevelNum"));
    ASSERT_NE(number, nullptr);
    // Map ids count from 0 and the player's numbers from 1, so map 24 is shown as 25.
    EXPECT_EQ(number->getString(), "25") << "the map's number for the player";
    // The neutral tower 4 is in neither number: side 1 holds tower 2 alone, and the player holds
    // towers 1 and 3.
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(seekNodeByName(banner, "TextAiTowerNum"))->getString(), "1");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(seekNodeByName(banner, "TextMeTowerNum"))->getString(), "2");
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_TRUE(layer->isPause());
    EXPECT_EQ(played("GameStartHint"), 1);
    // 120 frames are 2 s, shortly before the banner's end at 2.2 s (frame 132), so the checks
    // below still see the held battle.
    step(60 * 2);
    EXPECT_FLOAT_EQ(layer->getGameTime(), 0.0f) << "no per-frame update during the banner";
    EXPECT_EQ(played("GameStart"), 0);
    EXPECT_FALSE(GameSoundManager::getInstance()->isBgMusicPlaying());
    int frames = 0;
    // Steps singly to find the frame on which the banner goes. The limit of 60 ends the loop if it
    // never closes, and the time check then fails with 3.0 s.
    while (popup(GameLayer::kLevelTipLayerTag) && frames < 60) {
        step();
        ++frames;
    }
    // The expected count is 12 more frames, (120 + 12) / 60 = 2.2; the tolerance of 0.05 s allows
    // about 3 frames either way.
    EXPECT_NEAR((120 + frames) / 60.0f, 2.2f, 0.05f) << "the banner's show";
    EXPECT_EQ(played("GameStart"), 1);
    EXPECT_TRUE(GameSoundManager::getInstance()->isBgMusicPlaying());
    EXPECT_EQ(GameSoundManager::getInstance()->getPlayingBgMusic(), 3) << "map 24: the second module's track";
    // Walks the audio calls in the order they were made. rfind with position 0 is a prefix test,
    // so whatever arguments follow the file name do not matter. The check inside the loop runs
    // only if the start sound is found, which the count of 1 above has already established.
    bool musicBeforeStart = false;
    for (const std::string& call : audio->calls) {
        if (call.rfind("playBackgroundMusic Sound/GameBg2.mp3", 0) == 0) musicBeforeStart = true;
        if (call.rfind("playEffect Sound/GameStart.mp3", 0) == 0) {
            EXPECT_TRUE(musicBeforeStart) << "music, then 123";
        }
    }
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_FALSE(layer->isPause());
    run(0.5f);
    EXPECT_GT(layer->getGameTime(), 0.4f) << "now the battle runs";
}

TEST_F(GameLayerPopupsTest, TowerNumbersCountTheTowersOfSidesZeroToTwoOnly) {
    ASSERT_NE(start(), nullptr);
    const std::pair<int, int> cases[] = {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}, {4, 0}};
    for (auto [side, count] : cases)
        EXPECT_EQ(battle()->getTowerNum(side), count) << side;
}

TEST_F(GameLayerPopupsTest, ThePauseButtonPausesTheFrameLoopAfterTheFadeAndPlayResumesIt) {
    GameLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    tap(kPauseButton);
    EXPECT_TRUE(layer->isPause()) << "at once";
    EXPECT_EQ(played("ClickCustomButton"), 1);
    auto* dialog = dynamic_cast<PauseLayer*>(popup(GameLayer::kPauseLayerTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isCascadeOpacityEnabled());
    // A range and not an exact value, because the fade may already have advanced by the time the
    // tap returns.
    EXPECT_LT(dialog->getOpacity(), 255) << "it fades in from 100";
    EXPECT_GE(dialog->getOpacity(), 100);
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_FALSE(director().isPaused());
    // The fade of 0.2 s lasts 12 frames: 10 frames (0.17 s) fall inside it, and the 2 that follow
    // reach its end. The battle is paused from the tap on, while the frame loop has to keep
    // running until then, or the fade itself would stand still.
    step(10);
    EXPECT_FALSE(director().isPaused()) << "not before the 0.2 s fade has ended";
    step(2);
    EXPECT_TRUE(director().isPaused());
    EXPECT_EQ(dialog->getOpacity(), 255);
    const float clock = layer->getGameTime();
    step(60);
    EXPECT_FLOAT_EQ(layer->getGameTime(), clock);
    // The touch has to reach the dialog although the frame loop is paused; otherwise nothing could
    // resume it.
    tap(kPlay);
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(layer->isPause());
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_EQ(popup(GameLayer::kPauseLayerTag), nullptr);
    run(0.5f);
    EXPECT_GT(layer->getGameTime(), clock + 0.4f);
}

TEST_F(GameLayerPopupsTest, PlayPressedDuringTheFadeNeverPausesTheFrameLoop) {
    GameLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    tap(kPauseButton);
    // 5 of the fade's 12 frames, so the step that pauses the frame loop at its end is still to
    // come when Play closes the dialog.
    step(5);
    tap(kPlay);
    EXPECT_EQ(popup(GameLayer::kPauseLayerTag), nullptr);
    EXPECT_FALSE(layer->isPause());
    // Checks frame by frame, well past the moment the fade would have ended. A pause left over
    // from the closed dialog would stop the loop with no Play button there to resume it.
    for (int frame = 0; frame < 60; ++frame) {
        step();
        ASSERT_FALSE(director().isPaused()) << "frame " << frame;
    }
}

TEST_F(GameLayerPopupsTest, ReturnAndReplayLeaveAtTheNextFrameWithTheBattlesReportsInOrder) {
    OSTROVEL_START_HOST();
    const struct {
        // A pointer to the handler lets both buttons go through the same body; the two differ only
        // in the tag of the scene they lead to. Replay must stay the last case, because the code
        // after the loop looks at the scene it leaves running.
        void (PauseLayer::*button)(engine::Ref*, int);
        int sceneTag;
    } cases[] = {{&PauseLayer::onTouchReturn, 4}, {&PauseLayer::onTouchReplay, 11}};
    for (const auto& c : cases) {
        GameLayer* layer = start();
        ASSERT_NE(layer, nullptr);
        engine::Scene* battleScene = director().getRunningScene();
        tap(kPauseButton);
        step(20); // the frame loop stands still now
        ASSERT_TRUE(director().isPaused());
        // Throws away the reports made so far, so that the list compared below starts with the
        // button's own.
        hostCalls();
        auto* dialog = dynamic_cast<PauseLayer*>(popup(GameLayer::kPauseLayerTag));
        ASSERT_NE(dialog, nullptr);
        (dialog->*c.button)(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
        EXPECT_FALSE(director().isPaused()) << "the callback resumes the frame loop";
        EXPECT_FALSE(layer->isPause());
        EXPECT_EQ(popup(GameLayer::kPauseLayerTag), nullptr);
        // The handler runs inside a dialog that belongs to the running scene, so the change is
        // only queued here and takes place in the next step.
        EXPECT_EQ(director().getRunningScene(), battleScene) << "not inside the callback";
        EXPECT_TRUE(director().hasPendingSceneChange());
        step();
        EXPECT_EQ(director().getRunningScene()->getTag(), c.sceneTag);
        std::vector<std::string> calls = hostCalls();
        // Only the first six reports are compared, as the new screen may add its own after them.
        // The min keeps a shorter list at its length; a plain resize to 6 would pad it with empty
        // strings and blur the failure message.
        calls.resize(std::min<size_t>(calls.size(), 6));
        EXPECT_EQ(calls, (std::vector<std::string>{"hideBanner", "hideNativeAd", "setLevel -1", "hideBanner",
                                                   "hideNativeAd", "failLevel 24"}))
            << "the callback's, the new screen made, then the battle's exit: left before it was decided";
    }
    // Replay's loading screen builds a new battle of the same map.
    run(4.0f);
    // Searches the children of whichever scene now runs, since the earlier layer pointers belong
    // to battles that have been left.
    GameLayer* again = nullptr;
    for (engine::Node* child : director().getRunningScene()->getChildren())
        if (auto* layer = dynamic_cast<GameLayer*>(child)) again = layer;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getMapID(), kFixtureMap);
}

TEST_F(GameLayerPopupsTest, TheBackKeyWithEachPopupOpen) {
    OSTROVEL_START_HOST();
    testing_support::setHostSetting("isExistVideo", "true");
    struct Case {
        const char* open;
        std::function<void(GameLayer*)> setUp;
        std::function<void(GameLayer*)> check;
    };
    // Builds the check for popups that ignore Back: the popup is still there once, no pause dialog
    // has joined it, and the battle stays paused. The tag is captured by value because the inner
    // lambda outlives this call. For the pause dialog itself the expected count is 1, which also
    // rules out a second one.
    auto nothingNew = [this](int tag) {
        return [this, tag](GameLayer* layer) {
            EXPECT_EQ(popups(tag), 1) << "still there";
            EXPECT_EQ(popups(GameLayer::kPauseLayerTag), tag == GameLayer::kPauseLayerTag ? 1 : 0);
            EXPECT_TRUE(layer->isPause());
        };
    };
    // Places a popup in the window's centre by its own middle, for those that these cases add by
    // hand. With the anchor point ignored, the position would set the lower-left corner instead.
    auto addCentred = [](GameLayer* layer, engine::Node* node, int tag) {
        node->setIgnoreAnchorPointForPosition(false);
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(Vec2(640, 360));
        layer->addChild(node, 1000, tag);
    };
    const Case cases[] = {
        {"nothing", [](GameLayer*) {},
         [this](GameLayer* layer) {
             EXPECT_EQ(popups(GameLayer::kPauseLayerTag), 1);
             EXPECT_TRUE(layer->isPause());
             EXPECT_EQ(played("ClickCustomButton"), 0) << "without the button's click";
         }},
        {"the pause dialog",
         [](GameLayer* layer) {
             layer->onTouchPauseButton(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
         },
         nothingNew(GameLayer::kPauseLayerTag)},
        {"the rate prompt",
         [&](GameLayer* layer) {
             // The popup is put in directly, not opened by the battle, so the pause that goes with
             // it has to be set by hand.
             layer->setPause(true);
             addCentred(layer, RateLayer::create(), 1003);
         },
         nothingNew(1003)},
        {"the result screen",
         [&](GameLayer* layer) {
             layer->setPause(true);
             ResultLayer* result = ResultLayer::create();
             result->setData(1, 0, 0, 0);
             addCentred(layer, result, 1002);
         },
         nothingNew(1002)},
        {"the luck box before its reward", [](GameLayer* layer) { layer->addLuckBoxLayer(); },
         nothingNew(GameLayer::kLuckBoxLayerTag)},
        {"the luck box after its reward",
         [](GameLayer* layer) {
             // Takes the box through its whole sequence: the chest appears, a touch opens it, and
             // the reward is shown. Back is accepted only from then on, and the assertion makes
             // sure the case has really got that far.
             layer->addLuckBoxLayer();
             step(kLuckBoxAppearFrames);
             tap(kAnywhere);
             step(kLuckBoxDisappearFrames);
             auto* box = dynamic_cast<LuckBoxLayer*>(layer->getChildByTag(GameLayer::kLuckBoxLayerTag));
             ASSERT_TRUE(box && box->isValidKeyBack());
         },
         [this](GameLayer* layer) {
             EXPECT_EQ(popup(GameLayer::kLuckBoxLayerTag), nullptr);
             EXPECT_FALSE(layer->isPause());
             EXPECT_FALSE(mask()->isVisible());
             EXPECT_EQ(popups(GameLayer::kPauseLayerTag), 0);
             // Longer than the 2 s after which a rewarded box closes itself, so a close still
             // pending after Back would act within this time.
             run(3.0f); // the box's own close went with it
             EXPECT_FALSE(layer->isPause());
         }},
        {"the prop shop", [](GameLayer* layer) { layer->addPropShopLayer(2); },
         [this](GameLayer* layer) {
             EXPECT_FALSE(shopOpen());
             EXPECT_FALSE(mask()->isVisible());
             EXPECT_TRUE(layer->isPause()) << "until the HUD panel is back";
             // Back removes the shop at once, but the battle waits for the HUD's slide of 0.1 s;
             // 0.2 s covers it with room to spare.
             run(0.2f);
             EXPECT_FALSE(layer->isPause());
             EXPECT_EQ(hudPanel()->getPosition(), Vec2(0, 616));
             EXPECT_EQ(popups(GameLayer::kPauseLayerTag), 0);
         }},
        {"the cancel-dispatch popup", [](GameLayer* layer) { layer->addCancleDispatchLayer(Vec2(160, 360)); },
         [this](GameLayer* layer) {
             EXPECT_EQ(cancelPopup(), nullptr);
             EXPECT_FALSE(layer->isPause());
             EXPECT_EQ(popups(GameLayer::kPauseLayerTag), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        GameLayer* layer = start();
        ASSERT_NE(layer, nullptr);
        // Drops the sounds of the battle's start, so that a case counts only what its own set-up
        // and the Back key play.
        audio->calls.clear();
        c.setUp(layer);
        step();
        pressBack();
        c.check(layer);
        // A case may end with the pause dialog open and the frame loop stopped, and the next
        // battle needs the loop running to start.
        director().resume();
    }
    // The level banner: Back waits for it.
    GameLayer* layer = start(true);
    ASSERT_NE(layer, nullptr);
    pressBack();
    EXPECT_EQ(popups(GameLayer::kPauseLayerTag), 0);
    EXPECT_EQ(popups(GameLayer::kLevelTipLayerTag), 1);
}

TEST_F(GameLayerPopupsTest, OneShopAtATimeItsCloseSlidesTheHudBackAndAPurchaseRefreshesTheButtons) {
    // With no stock the buy button is shown in place of the count, and that button is the way into
    // the shop here.
    setPropCount(0, 0);
    reloadIfChanged();
    GameDataBaseManager::getInstance()->setUserInfo(0, "currCoins", 100000);
    GameLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    auto* buy = dynamic_cast<engine::ui::Button*>(seekNodeByName(layer, "BuyPropButton_0"));
    ASSERT_TRUE(buy && buy->isVisible() && buy->isTouchEnabled()) << "offered for a prop the player has none of";
    tap(kBuyButton0);
    tap(kBuyButton0); // a second tap while the HUD slides out
    EXPECT_TRUE(layer->isPropShopPending());
    EXPECT_EQ(played("ClickHeroIcon"), 1) << "sound 113, once";
    // 6 frames are the 0.1 s of the slide. The panel moves up by 104, from y 616 to 720, the
    // window's top edge, and the shop opens after that.
    step(6);
    EXPECT_EQ(popups(PropShopLayer::kPopupTag), 1);
    EXPECT_EQ(PropShopLayer::getOpenShop(layer)->getCurrPropID(), 0);
    EXPECT_EQ(hudPanel()->getPosition(), Vec2(0, 720)) << "out of view";
    EXPECT_TRUE(layer->isPause());
    EXPECT_TRUE(mask()->isVisible());
    // Calls the layer directly, past the button, so the refusal has to come from the layer itself
    // and not from a button that is out of reach.
    layer->addPropShopLayer(1);
    EXPECT_EQ(popups(PropShopLayer::kPopupTag), 1) << "never a second shop";
    // A purchase of the centre card (prop 0) refreshes the HUD while the shop stays open.
    run(0.6f);
    tap(Vec2(640, 148));
    step();
    EXPECT_TRUE(shopOpen());
    EXPECT_EQ(GameDataBaseManager::getInstance()->getPropBaseInfo(0).currCount, 1);
    EXPECT_FALSE(buy->isVisible()) << "the buy button hides once the prop is owned";
    auto* count = dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(layer, "PropCount_0"));
    EXPECT_EQ(count->getString(), "1");
    EXPECT_TRUE(seekNodeByName(layer, "PropCountBg_0")->isVisible());
    EXPECT_TRUE(layer->isPause());
    tap(kShopClose);
    EXPECT_FALSE(shopOpen());
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_TRUE(layer->isPause()) << "the battle stays still during the 0.1 s slide";
    // 7 frames are 0.117 s, just past the slide of 0.1 s, at whose end the battle is released.
    step(7);
    EXPECT_EQ(hudPanel()->getPosition(), Vec2(0, 616));
    EXPECT_FALSE(layer->isPause());
}

TEST_F(GameLayerPopupsTest, ThePropButtonsRefreshFromTheStoredStock) {
    setPropCount(2, 0);
    GameLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isPropReady(0, 2));
    // The order matters: the refresh with 3 in stock makes the prop ready, and the one with 0 must
    // then leave it so. The other way round, the first pass would expect a ready prop that had
    // never been in stock.
    for (int stock : {3, 0}) {
        GameDataBaseManager::getInstance()->setPropBaseInfo(2, "currCount", stock);
        layer->updatePropState(2);
        EXPECT_EQ(dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(layer, "PropCount_2"))->getString(),
                  std::to_string(stock));
        // The count's background and the buy button exclude each other: a stock of 3 shows the
        // first, a stock of 0 the second.
        EXPECT_EQ(seekNodeByName(layer, "PropCountBg_2")->isVisible(), stock > 0);
        EXPECT_EQ(seekNodeByName(layer, "BuyPropButton_2")->isVisible(), stock < 1);
        EXPECT_TRUE(layer->isPropReady(0, 2)) << "a refresh readies a prop that has come back, and never unreadies";
    }
}

TEST_F(GameLayerPopupsTest, TheLuckBoxIsOfferedThirtySecondsAfterTheEntryWhileVideosAreLeft) {
    OSTROVEL_START_HOST();
    testing_support::setHostSetting("isExistVideo", "true");
    // Held neither by the banner's pause, which comes before the timer: 30 s after the entry.
    GameLayer* layer = start(true);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isScheduled(GameLayer::kLuckBoxTimerKey));
    auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(layer, "Button_LuckBox"));
    ASSERT_NE(button, nullptr);
    // 1797 frames are 29.95 s, still short of the timer; the 4 below bring it to 1801, or 30.02 s.
    step(60 * 30 - 3);
    EXPECT_FALSE(layer->isLuckBoxOffered());
    EXPECT_FALSE(button->isVisible());
    step(4);
    EXPECT_TRUE(layer->isLuckBoxOffered());
    EXPECT_TRUE(button->isVisible() && button->isEnabled() && button->isTouchEnabled() && button->isBright());
    engine::Node* box = seekNodeByName(layer, "Node_LuckBox");
    ASSERT_EQ(box->getChildrenCount(), 2u) << "the chest and its sparkle";
    // No free video left today, or a map of the first four: no offer at all.
    GameDataManager::getInstance()->setCurrVideoTime(0);
    // This starts a new battle, so layer and button above now point into the old one and must not
    // be used until they are set again.
    EXPECT_FALSE(start()->isScheduled(GameLayer::kLuckBoxTimerKey));
    GameDataManager::getInstance()->setCurrVideoTime(5);
    // The first and the last of the four maps without an offer; map 4 below is the first that
    // schedules the timer.
    for (int map : {0, 3}) {
        GameLayer* early = startBattle(map);
        ASSERT_NE(early, nullptr);
        EXPECT_FALSE(early->isScheduled(GameLayer::kLuckBoxTimerKey)) << map;
    }
    ASSERT_TRUE(startBattle(4)->isScheduled(GameLayer::kLuckBoxTimerKey));
    // No video ready when the timer fires: no chest, and no second try.
    testing_support::setHostSetting("isExistVideo", "false");
    layer = start();
    run(31.0f);
    EXPECT_FALSE(layer->isLuckBoxOffered());
    EXPECT_FALSE(layer->isScheduled(GameLayer::kLuckBoxTimerKey));
    // The video becomes available only after the timer has fired, and 31 s more would be enough
    // for a second round if the timer had been set again.
    testing_support::setHostSetting("isExistVideo", "true");
    run(31.0f);
    EXPECT_FALSE(layer->isLuckBoxOffered());
}

TEST_F(GameLayerPopupsTest, TheShopsPauseHoldsTheLuckBoxTimer) {
    OSTROVEL_START_HOST();
    testing_support::setHostSetting("isExistVideo", "true");
    setPropCount(0, 0);
    GameLayer* layer = start(true); // the banner's 2.2 s count
    ASSERT_NE(layer, nullptr);
    step(60 * 18);
    tap(kBuyButton0);
    step(6); // the HUD slides out for 0.1 s, the timer still counting: 18.1 s of its 30
    ASSERT_TRUE(shopOpen());
    // A timer that ran on under the shop would stand at 33.1 s after this and would have made the
    // offer.
    step(60 * 15); // the shop stays open 15 s, past the 30 s after the entry
    tap(kShopClose);
    step(7); // the slide back, still held
    EXPECT_FALSE(layer->isPause());
    EXPECT_FALSE(layer->isLuckBoxOffered());
    step(60 * 11 + 30); // 11.5 s more: 29.6 s of the timer
    EXPECT_FALSE(layer->isLuckBoxOffered());
    // 40 frames add 0.67 s, which takes the timer from 29.6 s to about 30.3 s.
    step(40);
    EXPECT_TRUE(layer->isLuckBoxOffered());
}

TEST_F(GameLayerPopupsTest, TheChestOpensTheBoxWhoseRewardShowsOnTheHudWhenItCloses) {
    OSTROVEL_START_HOST();
    testing_support::setHostSetting("isExistVideo", "true");
    GameLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    run(30.0f);
    ASSERT_TRUE(layer->isLuckBoxOffered());
    // Which prop the box gives is known only after it opens, so the stock of the four props is
    // noted beforehand.
    std::vector<int> before;
    for (int id = 0; id < 4; ++id)
        before.push_back(GameDataBaseManager::getInstance()->getPropBaseInfo(id).currCount);
    hostCalls();
    tap(kLuckBoxButton);
    EXPECT_FALSE(layer->isLuckBoxOffered());
    EXPECT_EQ(seekNodeByName(layer, "Node_LuckBox")->getChildrenCount(), 0u);
    EXPECT_FALSE(seekNodeByName(layer, "Button_LuckBox")->isVisible());
    auto* box = dynamic_cast<LuckBoxLayer*>(popup(GameLayer::kLuckBoxLayerTag));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(box->isIgnoreAnchorPointForPosition()) << "it covers the window from its lower-left corner";
    EXPECT_TRUE(layer->isPause());
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_EQ(played("ClickHeroIcon"), 1);
    step(kLuckBoxAppearFrames);
    tap(kAnywhere);
    step(kLuckBoxDisappearFrames);
    ASSERT_TRUE(box->isRewarded());
    // Read now, while the box exists: it removes itself during the run below, and the pointer is
    // not valid after that.
    const int prop = box->getRewardPropID();
    EXPECT_TRUE(layer->isPause()) << "the box closes itself 2 s after the reward";
    run(2.1f);
    EXPECT_EQ(popup(GameLayer::kLuckBoxLayerTag), nullptr);
    EXPECT_FALSE(layer->isPause());
    EXPECT_FALSE(mask()->isVisible());
    const int now = GameDataBaseManager::getInstance()->getPropBaseInfo(prop).currCount;
    EXPECT_EQ(now, before[prop] + 1);
    EXPECT_EQ(
        dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(layer, "PropCount_" + std::to_string(prop)))->getString(),
        std::to_string(now));
    const std::vector<std::string> calls = hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showVideo 2"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "uploadUMengEvent ClickEvent,ClickLuckBox"), 1);
    // Offered once per battle.
    run(35.0f);
    EXPECT_FALSE(layer->isLuckBoxOffered());
}

TEST_F(GameLayerPopupsTest, APopupThatCannotBeMadeUndoesTheBackdropAndThePauseAndSaysSo) {
    std::vector<std::string> lines;
    // The observer writes into a local vector by reference, so it has to be taken off again before
    // the test ends.
    engine::setLogObserver([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    // The layouts go before the battle starts, because the banner is made during the start.
    removeResource(PauseLayer::kLayoutFile);
    removeResource(LevelTipLayer::kLayoutFile);
    removeResource(PropShopLayer::kLayoutFile);
    setPropCount(1, 0);
    // Without the banner the battle starts at once.
    GameLayer* layer = start(true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(popup(GameLayer::kLevelTipLayerTag), nullptr);
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_FALSE(layer->isPause());
    run(0.5f);
    EXPECT_GT(layer->getGameTime(), 0.4f);
    // Without the pause dialog the pause button and the Back key leave the battle running.
    tap(kPauseButton);
    pressBack();
    // Past the 12 frames of a normal fade, so a pause of the frame loop that was merely delayed
    // would show up here.
    step(20);
    EXPECT_FALSE(layer->isPause());
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(mask()->isVisible());
    // Without the shop the HUD panel comes back and the battle goes on.
    tap(Vec2(890, 700));
    // Long enough for the panel to slide out, for the shop to fail, and for the panel to slide
    // back.
    run(0.5f);
    EXPECT_FALSE(shopOpen());
    EXPECT_FALSE(layer->isPropShopPending());
    EXPECT_EQ(hudPanel()->getPosition(), Vec2(0, 616));
    EXPECT_FALSE(layer->isPause());
    EXPECT_FALSE(mask()->isVisible());
    engine::setLogObserver({});
    // Looks for the bare file name anywhere in a line, so the wording and the path around it are
    // free to change.
    for (const char* file : {"LevelTipLayer.csb", "PauseLayer.csb", "PropShopLayer.csb"}) {
        bool named = false;
        for (const std::string& line : lines)
            named |= line.find(file) != std::string::npos;
        EXPECT_TRUE(named) << file;
    }
}

namespace {

// A battle about to be decided: the player's towers 1 and 2, side 1's main city 3 with an empty garrison.
class DecidedBattleTest : public GameLayerPopupsTest {
protected:
    // The map id is a parameter because the rate prompt depends on the map. Index 1 in the tower
    // list is tower 2, which leaves tower 1 as the player's main city.
    GameLayer* startOn(int mapId) {
        setSide(mapId, 1, 1, 5, 30, 1000, 1000);
        FixtureMap map = FixtureMap::line({0, 0, 1});
        map.towers[1].mainCity = false;
        installMap(mapId, map);
        return startBattle(mapId);
    }
    // A soldier of the player arrives at the emptied enemy main city: the battle is won in the next frame.
    void winNextFrame() {
        GameLayer* b = battle();
        // The setter takes a change and not a new value: a garrison of 30 gets -30 and ends at 0,
        // so a single soldier is enough to take the city.
        b->setCurrIdleSoldierCount(1, 3, -tower(1, 3)->getCurrIdleSoldierCount());
        b->setCurrMoveSoldierCount(0, 2, 1);
        b->onDispatchSoldier(0, 2, 1, 3, 1);
        // The last entry in key order among side 0's soldiers, taken as the one just sent out.
        Soldier* soldier = b->getSoldiers().at(0).rbegin()->second;
        // The walk has to stop before he is moved, or its action would go on setting his position
        // and pull him away from tower 3.
        soldier->stopAllActions();
        soldier->setPosition(nodePosition(3));
    }
};

} // namespace

TEST_F(DecidedBattleTest, AfterTheDecisionThePauseChestBuyButtonsAndTheBackKeyDoNothing) {
    setPropCount(0, 0);
    GameLayer* layer = startOn(kFixtureMap);
    ASSERT_NE(layer, nullptr);
    // The pause button pressed before the decision and released after it.
    down(kPauseButton);
    winNextFrame();
    step();
    ASSERT_TRUE(layer->isGameOver());
    up(kPauseButton);
    pressBack();
    // The handlers are called directly as well, so that the refusal is tested in them and does not
    // depend on the buttons being hidden or disabled.
    const int ended = static_cast<int>(engine::ui::Widget::TouchEventType::ENDED);
    layer->onTouchPauseButton(nullptr, ended);
    layer->onTouchButtonLuckBox(nullptr, ended);
    layer->onTouchBuyPropButton0(nullptr, ended);
    step(6);
    for (int tag : {GameLayer::kPauseLayerTag, GameLayer::kLuckBoxLayerTag, PropShopLayer::kPopupTag})
        EXPECT_EQ(popup(tag), nullptr) << tag;
    EXPECT_FALSE(layer->isPropShopPending());
    EXPECT_EQ(hudPanel()->getPosition(), Vec2(0, 616)) << "the HUD stays";
    EXPECT_FALSE(director().isPaused());
    // A shop whose slide began before the decision does not open over it, and does not resume the battle.
    GameLayer* again = startOn(kFixtureMap);
    ASSERT_NE(again, nullptr);
    // The slide needs 6 frames and the win falls in the first of the 8 stepped below, so the
    // shop's opening comes due when the battle is already decided.
    tap(kBuyButton0);
    winNextFrame();
    step(8);
    ASSERT_TRUE(again->isGameOver());
    EXPECT_FALSE(shopOpen());
    EXPECT_TRUE(again->isPause()) << "the decided battle stays still";
    run(0.5f);
    EXPECT_TRUE(again->isResultDone()) << "and its result follows";
}

TEST_F(DecidedBattleTest, TheRatePromptsCommentRewardsStoresAndReportsThenTheResultFollows) {
    OSTROVEL_START_HOST();
    GameDataBaseManager::getInstance()->setUserInfo(0, "currCoins", 1000);
    GameLayer* layer = startOn(7); // a map whose win asks for a rating while none was given
    ASSERT_NE(layer, nullptr);
    winNextFrame();
    step(15);
    auto* prompt = dynamic_cast<RateLayer*>(popup(GameLayer::kRateLayerTag));
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_EQ(prompt->getPosition(), Vec2(640, 360));
    EXPECT_TRUE(prompt->isCascadeOpacityEnabled());
    // Reports and sounds from the win itself are dropped here, so what is checked later was caused
    // by the comment button or came after it.
    hostCalls();
    audio->calls.clear();
    tap(Vec2(780, 240)); // the comment button
    EXPECT_EQ(popup(GameLayer::kRateLayerTag), nullptr);
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("isRated", false));
    // The battle's result, its star coins included, was stored before the prompt opened.
    const MapBaseInfo map = GameDataBaseManager::getInstance()->getMapBaseInfo(7);
    const int starCoins[] = {map.rewardCoin0, map.rewardCoin1, map.rewardCoin2, map.rewardCoin3};
    // 6000 is the 1000 set at the start plus the 5000 for the comment, the amount reported to the
    // host below. The battle's own coins come on top, picked from the map's four rewards by the
    // number of stars.
    EXPECT_EQ(GameDataBaseManager::getInstance()->getUserInfo().currCoins, 6000 + starCoins[layer->getStarNum()]);
    const std::vector<std::string> calls = hostCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showReview"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "uploadRewardInfo 5000.0,4"), calls.end())
        << ::testing::PrintToString(calls);
    EXPECT_FALSE(mask()->isVisible()) << "no backdrop in the 0.2 s before the result";
    // 10 frames are 0.17 s, inside the wait of 0.2 s; the 2 below complete its 12 frames.
    step(10);
    EXPECT_EQ(popup(GameLayer::kResultLayerTag), nullptr);
    step(2);
    ASSERT_NE(popup(GameLayer::kResultLayerTag), nullptr);
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_EQ(played("GameWin"), 1);
}
