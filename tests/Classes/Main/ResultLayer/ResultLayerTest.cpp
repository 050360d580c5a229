// The result screen against a recording owner, each outcome checked in the player's database afterwards: a
// three-star win with its countdown and cards, a win with fewer stars and the free first hero, a loss with and
// without a video card, Back, Again and Next through the ready gate, the reward roll, the reveal, the guide tip.
#include "Main/ResultLayer/ResultLayer.h"

#include "BaseLayer.h"
#include "Classes/Main/PopupTestSupport.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

#include <climits>
#include <set>

using engine::Vec2;
using popup_test::PopupTest;
using popup_test::RecordingOwner;

namespace {

// Reward lists that make every roll give the same card, keyed by map id: the first entry holds every roll from 1
// to 100, the others never win and make up the pool.
//   7: 40 coins; pool fire x2, freeze x3, lightning x4
//   8: 500 achievement points; pool three props
//   9: freeze x2 (the video card after a loss)
//   10: 30 coins; a pool of one entry (two cards stay face down)
//   11: no entry holds any roll
//   12: 0 coins
const char* kRewardSql = R"(
UPDATE Map SET rewardID = '5,1,2,3', rewardCount = '40,2,3,4', rewardMinRate = '1,0,0,0', rewardMaxRate = '100,0,0,0' WHERE mapID = 7;
UPDATE Map SET rewardID = '6,1,2,3', rewardCount = '500,1,1,1', rewardMinRate = '1,0,0,0', rewardMaxRate = '100,0,0,0' WHERE mapID = 8;
UPDATE Map SET rewardID = '2,5', rewardCount = '2,10', rewardMinRate = '1,0', rewardMaxRate = '100,0' WHERE mapID = 9;
UPDATE Map SET rewardID = '5,4', rewardCount = '30,1', rewardMinRate = '1,0', rewardMaxRate = '100,0' WHERE mapID = 10;
UPDATE Map SET rewardID = '5,4', rewardCount = '30,1', rewardMinRate = '0,0', rewardMaxRate = '0,0' WHERE mapID = 11;
UPDATE Map SET rewardID = '5,1,2,3', rewardCount = '0,1,1,1', rewardMinRate = '1,0,0,0', rewardMaxRate = '100,0,0,0' WHERE mapID = 12;
)";

constexpr int kStar3Frames = 40; // the three-star effect (frames 0 to 38) and a frame more
constexpr int kFlipFrames = 12;  // the flip's frame event is at frame 10

// Fixture for the result screen. A test sets the player's state through the manager, builds the
// screen with open(), moves time on with step() or seconds(), and then compares three records: the
// owner's calls, the host calls and the stored rows. Its helpers look nodes up by name inside one
// given screen, so a test may open several screens in turn.
class ResultLayerTest : public PopupTest {
protected:
    // Only maps 7 to 12 get a fixed reward list. A test that opens another map, such as 13, works
    // with the shipped one.
    std::string extraSql() const override { return kRewardSql; }

    void SetUp() override {
        PopupTest::SetUp();
        // A fatal assertion or a skip in the base SetUp returns from that function alone, so it
        // has to be checked again here before the manager is used.
        if (HasFatalFailure() || IsSkipped()) return;
        GameSoundManager::getInstance()->setSoundEff(GameSound::SELECT_CARD_TICK,
                                                     "Sound/effect143.mp3"); // makes the silent ticks audible
        manager->setHeroBaseInfo(1, "unlockStatus", 1); // the free hero has been given, unless a test says not
        // With this flag false, a three-star win or a loss opens the guide over the screen, which
        // holds back the countdown or the buttons. The guide tests set it to false again before
        // they call open().
        GameDataManager::getInstance()->setBoolForKey("isFinishSettleGuide", true);
    }

    // Winner 0 is a win; the tests pass 1 and 3 for a loss. The order matters: the map id is
    // stored before create(), because the screen reads it while being built, and the callbacks are
    // in place before the data.
    ResultLayer* open(int mapID, int winner, int stars, int kills = 20, int towers = 2) {
        manager->setUserInfo(0, "currMapID", mapID);
        ResultLayer* screen = ResultLayer::create();
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        centre(screen);
        screen->setCascadeOpacityEnabled(true);
        screen->setCallBack(owner.get(), &RecordingOwner::callbackResultBack, &RecordingOwner::callbackResultAgain,
                            &RecordingOwner::callbackResultNext);
        // Empties the record of host calls, so that the next hostCalls() in a test begins with
        // what setData() causes.
        hostCalls();
        screen->setData(winner, stars, kills, towers);
        scene->addChild(screen, 1000, 1002);
        return screen;
    }
    // Gives null both when no node has the name and when the node is of another type than T. T is
    // named where a test needs more than the base node, such as a label's text or a bar's percent.
    template <class T = engine::Node> T* node(ResultLayer* screen, const std::string& name) {
        return dynamic_cast<T*>(seekNodeByName(screen, name));
    }
    // The middle of a node in window coordinates.
    Vec2 at(ResultLayer* screen, const std::string& name) {
        engine::Node* n = node(screen, name);
        // A missing node gives a point outside the window. The tap then hits nothing, and the test
        // fails at its next expectation instead of on a null pointer.
        if (!n) return Vec2(-100, -100);
        const engine::Size size = n->getContentSize();
        return n->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    std::string faceFrame(ResultLayer* screen, int card) {
        auto* face = node<engine::Sprite>(screen, "Sprite_RewardCard" + std::to_string(card));
        return face ? face->getSpriteFrameName() : "<none>";
    }
    // A node that does not exist counts as not shown, the same as a hidden one.
    bool shown(ResultLayer* screen, const std::string& name) {
        engine::Node* n = node(screen, name);
        return n && n->isVisibleInTree();
    }
    // The host calls of one method, as "method args".
    std::vector<std::string> callsOf(const std::vector<std::string>& calls, const std::string& method) {
        std::vector<std::string> out;
        // rfind() with position 0 is a test for a prefix. The space after the name keeps out
        // methods whose names merely begin the same, and also calls recorded without arguments,
        // such as "hideBanner()V". The order of the calls is kept.
        for (const auto& call : calls)
            if (call.rfind(method + " ", 0) == 0) out.push_back(call);
        return out;
    }
    // Reads the row itself, so a star count that was never written to the database does not pass.
    int mapStar(int mapID) { return storedInt("SELECT mapStar FROM Map WHERE mapID = " + std::to_string(mapID)); }
    // Takes the expected coins from the map's own row, so the tests hold no copy of the amounts.
    // The stars index an array of four, so they must be 0 to 3: a win counted as 4 is checked
    // against starCoins(mapID, 3).
    int starCoins(int mapID, int stars) {
        MapBaseInfo map = manager->getMapBaseInfo(mapID);
        const int coins[] = {map.rewardCoin0, map.rewardCoin1, map.rewardCoin2, map.rewardCoin3};
        return coins[stars];
    }
    int storedCoins() { return storedInt("SELECT currCoins FROM UserInfo WHERE userID = 0"); }
};

} // namespace

// Walks one win through its whole timeline: 8 s of countdown, the flip of card 1, the other three
// cards a second later, and the buttons a second after that. Host calls are read in batches, so
// each check sees only what has happened since the batch before.
TEST_F(ResultLayerTest, AThreeStarWinCountsDownPicksCardOneRevealsTheRestAndGoesToTheNextMap) {
    manager->setUserInfo(0, "currCoins", 1000);
    // Prop ids are one below their reward ids: reward 1 is prop 0, just as reward 2 raises prop 1
    // in the loss test. This is therefore the prop that a wrongly granted pool card of reward 1
    // would raise.
    const int propsBefore = manager->getPropBaseInfo(0).currCount;
    ResultLayer* screen = open(7, 0, 3, 64, 3);
    ASSERT_NE(screen, nullptr);
    // Turns false once the screen is destroyed, which the raw pointer could not show.
    engine::WeakRef<ResultLayer> alive(screen);
    EXPECT_EQ(mapStar(7), 3) << "the best stars are saved as the data is set";
    // Reading the calls also clears them, so the batch is kept in a variable for the two checks
    // that follow.
    std::vector<std::string> calls = hostCalls();
    EXPECT_EQ(callsOf(calls, "uploadUMengEvent"),
              std::vector<std::string>{"uploadUMengEvent MapStarEvent,MapID_007_StarNum_03"});
    const int stars = starCoins(7, 3);
    // Coins are reported as an amount with one decimal and a closing number. That number is 1 for
    // the coins the result itself pays and 5 for a card's reward.
    EXPECT_EQ(callsOf(calls, "uploadRewardInfo"),
              std::vector<std::string>{"uploadRewardInfo " + std::to_string(stars) + ".0,1"});
    EXPECT_EQ(storedCoins(), 1000 + stars) << "rewardCoin3 of map 7";
    EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_CoinNum")->getString(), std::to_string(stars));
    EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_KillSoldierNum")->getString(), "64");
    EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_DestoryTowerNum")->getString(), "3");
    EXPECT_EQ(plays(GameSound::WIN_STAR_3), 1u);
    EXPECT_EQ(plays(GameSound::WIN_COIN), 1u);
    for (int card = 1; card <= 4; ++card)
        EXPECT_TRUE(shown(screen, "Button_RewardCard" + std::to_string(card)));
    EXPECT_TRUE(shown(screen, "LoadingBar_SelectCardBar"));

    // The bar shrinks with the time left; the ticks sound once each at 3, 2 and 1 s left.
    auto* bar = node<engine::ui::LoadingBar>(screen, "LoadingBar_SelectCardBar");
    // 4 of the 8 seconds are gone, so the bar stands at half. The tolerance of 1.5 percent is 0.12
    // s, about seven frames.
    seconds(4.0f);
    EXPECT_NEAR(bar->getPercent(), 50.0f, 1.5f);
    EXPECT_TRUE(owner->calls.empty());
    // 7.9 s in all leaves 0.1 s, so the three tick windows have been entered but the automatic
    // pick has not come yet.
    seconds(3.9f);
    EXPECT_EQ(plays(GameSound::SELECT_CARD_TICK), 3u);
    EXPECT_EQ(storedCoins(), 1000 + stars) << "nothing picked yet";
    // 8.1 s in all, which is past the end of the countdown even if the summed frame times are
    // slightly off.
    seconds(0.2f); // the countdown ends: card 1 is picked and flips
    step(kFlipFrames);
    EXPECT_EQ(screen->getCountDown(), 0.0f);
    EXPECT_EQ(faceFrame(screen, 1), "resultlayer_reward_5.png");
    EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_RewardNum12")->getString(), "+40");
    EXPECT_EQ(storedCoins(), 1000 + stars + 40) << "the card's 40 coins";
    EXPECT_EQ(callsOf(hostCalls(), "uploadRewardInfo"), std::vector<std::string>{"uploadRewardInfo 40.0,5"});
    EXPECT_FALSE(shown(screen, "LoadingBar_SelectCardBar"));

    // One second later the other cards show the pool, each entry once, for show only.
    seconds(1.1f);
    // Which card gets which pool entry is left open. A multiset ignores the order but still fails
    // if an entry shows twice or is missing.
    std::multiset<std::string> revealed;
    for (int card = 2; card <= 4; ++card)
        revealed.insert(faceFrame(screen, card));
    EXPECT_EQ(revealed, (std::multiset<std::string>{"resultlayer_reward_1.png", "resultlayer_reward_2.png",
                                                    "resultlayer_reward_3.png"}));
    EXPECT_EQ(manager->getPropBaseInfo(0).currCount, propsBefore) << "revealed cards grant nothing";
    EXPECT_FALSE(shown(screen, "Button_Next"));

    // One second after the reveal: the hero is owned already, so Back and Next come at once.
    seconds(1.1f);
    EXPECT_TRUE(shown(screen, "Button_Back"));
    EXPECT_TRUE(shown(screen, "Button_Next"));
    EXPECT_FALSE(shown(screen, "Button_Again"));
    seconds(0.2f);
    tap(at(screen, "Button_Next"));
    EXPECT_EQ(owner->calls, std::vector<std::string>{"result next"});
    // Next itself stores the following map, 7 + 1 = 8; the owner is only told.
    EXPECT_EQ(storedInt("SELECT currMapID FROM UserInfo WHERE userID = 0"), 8);
    // The screen is gone by the end of the frame after the tap, so one step is needed before the
    // weak reference is checked.
    step();
    EXPECT_FALSE(alive);
    EXPECT_EQ(storedCoins(), 1000 + stars + 40);
    EXPECT_EQ(mapStar(7), 3);
}

TEST_F(ResultLayerTest, APickedCardStopsTheCountdownAndASecondCardDoesNothing) {
    int* below = listenBelow();
    manager->setUserInfo(0, "currCoins", 0);
    ResultLayer* screen = open(7, 0, 3);
    ASSERT_NE(screen, nullptr);
    // 2.5 of the 8 seconds pass, so a countdown that stops at the pick stays at 5.5.
    seconds(2.5f);
    auto* bar = node<engine::ui::LoadingBar>(screen, "LoadingBar_SelectCardBar");
    const float barBefore = bar->getPercent();
    tap(at(screen, "Button_RewardCard3"));
    EXPECT_EQ(plays(GameSound::SELECT_CARD), 1u);
    EXPECT_NEAR(screen->getCountDown(), 5.5f, 0.05f);
    step(3);
    EXPECT_EQ(bar->getPercent(), barBefore) << "the bar keeps its value until the reward hides it";
    // This card was never picked, so only the screen's lock on the remaining cards can stop the
    // tap. A second pick would show as a second sound here and as another 40 coins below.
    tap(at(screen, "Button_RewardCard1"));
    step(kFlipFrames);
    EXPECT_EQ(plays(GameSound::SELECT_CARD), 1u) << "the other cards are off once one is picked";
    EXPECT_EQ(faceFrame(screen, 3), "resultlayer_reward_5.png");
    EXPECT_EQ(storedCoins(), starCoins(7, 3) + 40);
    // A countdown still running would be down to about 2.2 s by now: 5.5 less these 3 s and the 15
    // frames before them.
    seconds(3.0f);
    EXPECT_NEAR(screen->getCountDown(), 5.5f, 0.05f);
    EXPECT_EQ(storedCoins(), starCoins(7, 3) + 40) << "one card, one reward";
    // Neither tap reached the listener under the screen, not even the one on a card that was
    // already off.
    EXPECT_EQ(*below, 0);
}

TEST_F(ResultLayerTest, AFrameThatJumpsOverATickWindowSkipsThatTick) {
    open(7, 0, 3);
    seconds(4.8f); // 3.2 s left
    // A single frame of 1.3 s takes the time left from 3.2 s straight to 1.9 s. Stepping the same
    // time in small frames would pass through (2, 3] and tick there.
    director().step(1.3f);
    EXPECT_EQ(plays(GameSound::SELECT_CARD_TICK), 1u) << "(2, 3] was jumped over; 1.9 s left is the tick of (1, 2]";
    // Counting down from 1.9 s enters (0, 1], which gives the second tick. The remaining frames
    // inside (1, 2] stay silent because that window has already ticked.
    seconds(2.0f);
    EXPECT_EQ(plays(GameSound::SELECT_CARD_TICK), 2u) << "each window ticks at most once";
}

// The hero is given on a win when the map id is at least 3 and hero 1 has status 0. A grant
// selects the hero, unlocks it and finishes task 3/0, and its picture holds the buttons back until
// it goes.
TEST_F(ResultLayerTest, TheFirstFreeHeroIsGivenOnceAfterMapThreeAndTheButtonsWaitForIt) {
    struct Case {
        const char* label;
        int mapID, unlockStatus, taskStatus;
        bool granted;
        int taskAfter;
    };
    const Case cases[] = {
        {"map 2: not yet", 2, 0, 0, false, 0},
        {"map 3, hero not owned: given", 3, 0, 0, true, 1},
        {"owned is any status above 0", 5, 2, 0, false, 0},
        {"its task already received stays received", 4, 0, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager->setHeroBaseInfo(1, "unlockStatus", c.unlockStatus);
        // Cleared in each pass, so that a 1 found afterwards must come from this grant and not
        // from the pass before.
        manager->setUserInfo(0, "heroID", 0);
        setTask(3, 0, 0, c.taskStatus);
        ResultLayer* screen = open(c.mapID, 0, 2);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(storedInt("SELECT heroID FROM UserInfo WHERE userID = 0"), c.granted ? 1 : 0);
        EXPECT_EQ(storedInt("SELECT unlockStatus FROM Hero WHERE heroID = 1"), c.granted ? 1 : c.unlockStatus);
        EXPECT_EQ(task(3, 0).finishStatus, c.taskAfter);
        const std::vector<std::string> events = callsOf(hostCalls(), "uploadUMengEvent");
        const bool finishSent =
            std::find(events.begin(), events.end(), "uploadUMengEvent TaskEvent,Task_03_00_Finish") != events.end();
        // The finish event belongs to the change from status 0 to 1. In the last case the hero is
        // given too, but the task stands at 2 already and nothing is sent.
        EXPECT_EQ(finishSent, c.taskAfter == 1 && c.taskStatus == 0);
        EXPECT_EQ(shown(screen, "Image_HeroRewardBg"), c.granted);
        // Without a hero to show, Next is visible by the second frame although the star effect is
        // still running. Being visible and being ready to act are separate states.
        step(2);
        EXPECT_EQ(shown(screen, "Button_Next"), !c.granted);
        if (c.granted) {
            // With the two frames above this makes about 4.93 s, just short of the 5 s; the 0.2 s
            // below goes past it.
            seconds(4.9f);
            EXPECT_FALSE(shown(screen, "Button_Next")) << "the hero shows for 5 s";
            seconds(0.2f);
            EXPECT_FALSE(shown(screen, "Image_HeroRewardBg"));
            EXPECT_TRUE(shown(screen, "Button_Next"));
        }
        // All passes share one scene, so each must take its screen away before the next one opens.
        screen->removeFromParentAndCleanup(true);
        step();
    }
}

// Two stars offer no card, so the counters move to the places marked by the nodes whose names end
// in Bg2. The buttons appear early, but the ready gate keeps them from acting until the star
// effect is over.
TEST_F(ResultLayerTest, AWinWithFewerStarsMovesTheCountersAndBackWaitsForTheStarEffect) {
    manager->setMapBaseInfo(9, "mapStar", 1);
    manager->setUserInfo(0, "currCoins", 50);
    ResultLayer* screen = open(9, 0, 2);
    ASSERT_NE(screen, nullptr);
    engine::WeakRef<ResultLayer> alive(screen);
    EXPECT_EQ(mapStar(9), 2) << "2 beats the record of 1";
    EXPECT_EQ(storedCoins(), 50 + starCoins(9, 2)) << "rewardCoin2 of map 9";
    EXPECT_EQ(node(screen, "Sprite_DestoryTowerNumBg")->getPosition(),
              node(screen, "Sprite_DestoryTowerNumBg2")->getPosition());
    EXPECT_EQ(node(screen, "Sprite_KillSoldierNumBg")->getPosition(),
              node(screen, "Sprite_KillSoldierNumBg2")->getPosition());
    EXPECT_FALSE(shown(screen, "Button_RewardCard1"));
    EXPECT_FALSE(shown(screen, "Sprite_SelectCardTips"));
    EXPECT_EQ(plays(GameSound::WIN_STAR_2), 1u);
    // Ten frames are still inside the two-star effect; with the 25 further down it has ended.
    step(10);
    tap(at(screen, "Button_Back"));
    EXPECT_TRUE(owner->calls.empty()) << "before the star effect's last frame Back only clicks";
    // The click sound comes before the gate is asked, so an early tap is heard but calls nobody.
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 1u);
    step(25);
    // Fatal on purpose: without the gate open, the next tap would only click and the checks after
    // it would mislead.
    ASSERT_TRUE(screen->isButtonReady());
    tap(at(screen, "Button_Back"));
    EXPECT_EQ(owner->calls, std::vector<std::string>{"result back"});
    step();
    EXPECT_FALSE(alive);
    EXPECT_EQ(storedInt("SELECT currMapID FROM UserInfo WHERE userID = 0"), 9) << "Back keeps the map";
}

TEST_F(ResultLayerTest, TheBestStarsAreSavedOnlyWhenTheyBeatTheRecord) {
    // The new count must be strictly higher than the record to be stored and reported. 2 after 1
    // is; 3 after 3 and 1 after 2 are not, and the old record stays.
    const struct {
        int record, stars, stored;
        bool event;
    } cases[] = {{3, 3, 3, false}, {1, 2, 2, true}, {2, 1, 2, false}, {0, 0, 0, false}};
    for (const auto& c : cases) {
        manager->setMapBaseInfo(20, "mapStar", c.record);
        manager->setUserInfo(0, "currMapID", 20);
        hostCalls();
        ResultLayer* screen = ResultLayer::create(); // reads the map id and the record as it is built
        ASSERT_NE(screen, nullptr);
        // No stars goes with a loss, so winner is 1 for the last row and 0 for the others.
        screen->setData(c.stars ? 0 : 1, c.stars, 0, 0);
        EXPECT_EQ(mapStar(20), c.stored) << c.record << " then " << c.stars;
        EXPECT_EQ(callsOf(hostCalls(), "uploadUMengEvent").size(), c.event ? 1u : 0u);
    }
}

// A win counted above three stars (towers that carry more than three in all) is a three-star win: the stars shown,
// the coins paid, the cards offered and the record stored are those of three.
TEST_F(ResultLayerTest, AWinCountedAboveThreeStarsIsShownPaidAndStoredAsThree) {
    manager->setUserInfo(0, "currCoins", 1000);
    ResultLayer* screen = open(7, 0, 4);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(mapStar(7), 3);
    // The count is cut to three before the event is made up, so it reads 03 although the screen
    // was given 4.
    EXPECT_EQ(callsOf(hostCalls(), "uploadUMengEvent"),
              std::vector<std::string>{"uploadUMengEvent MapStarEvent,MapID_007_StarNum_03"});
    EXPECT_EQ(storedCoins(), 1000 + starCoins(7, 3));
    EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_CoinNum")->getString(), std::to_string(starCoins(7, 3)));
    EXPECT_EQ(plays(GameSound::WIN_STAR_3), 1u) << "the three-star effect's sound";
    for (int card = 1; card <= 4; ++card)
        EXPECT_TRUE(shown(screen, "Button_RewardCard" + std::to_string(card)));
}

TEST_F(ResultLayerTest, ALossWithAVideoCardOffersItGrantsItsRollAndAgainReplaysTheMap) {
    // The 8 is the same number that the screen hands to showVideo further down. Without this
    // setting a loss offers no card, as the next test shows.
    testing_support::setHostSetting("isExistVideo.8", "true");
    manager->setUserInfo(0, "currCoins", 10);
    const int freezeBefore = manager->getPropBaseInfo(1).currCount;
    ResultLayer* screen = open(9, 1, 0, 12, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(storedCoins(), 10 + starCoins(9, 0)) << "a loss is granted rewardCoin0";
    EXPECT_EQ(callsOf(hostCalls(), "uploadRewardInfo"),
              std::vector<std::string>{"uploadRewardInfo " + std::to_string(starCoins(9, 0)) + ".0,1"});
    EXPECT_EQ(mapStar(9), 0);
    EXPECT_TRUE(shown(screen, "Sprite_VideoRewardBg"));
    EXPECT_TRUE(shown(screen, "Button_PlayVideo"));
    EXPECT_NE(node(screen, "Sprite_DestoryTowerNumBg")->getPosition(),
              node(screen, "Sprite_DestoryTowerNumBg2")->getPosition())
        << "the counters keep their row over the video card";
    // One frame is enough here, while after a win the gate waits for the last frame of the star
    // effect.
    step();
    EXPECT_TRUE(screen->isButtonReady()) << "a loss has no star effect to wait for";
    EXPECT_TRUE(shown(screen, "Button_Back"));
    EXPECT_TRUE(shown(screen, "Button_Again"));
    EXPECT_FALSE(shown(screen, "Button_Next"));

    tap(at(screen, "Button_PlayVideo"));
    seconds(0.2f);
    step(kFlipFrames + 1);
    std::vector<std::string> calls = hostCalls();
    EXPECT_EQ(callsOf(calls, "showVideo"), std::vector<std::string>{"showVideo 8"});
    // Map 9's list gives reward 2 twice, which is prop 1 raised by two. The count is checked
    // through the manager and again in the stored row.
    EXPECT_EQ(manager->getPropBaseInfo(1).currCount, freezeBefore + 2);
    EXPECT_EQ(storedInt("SELECT currCount FROM Prop WHERE propID = 1"), freezeBefore + 2);
    // A prop is reported as its id, the count, the sale price and the closing 5 of a card's
    // reward, where coins have only the amount before it.
    EXPECT_EQ(callsOf(calls, "uploadRewardInfo"),
              std::vector<std::string>{"uploadRewardInfo 1,2," + std::to_string(manager->getPropBaseInfo(1).salePrice) +
                                       ".0,5"});
    auto* card = node<engine::Sprite>(screen, "Sprite_VideoRewardCard");
    EXPECT_EQ(card->getSpriteFrameName(), "resultlayer_reward_2.png");
    EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_VideoRewardNum1")->getString(), "2");
    EXPECT_FALSE(shown(screen, "Button_PlayVideo"));

    seconds(2.0f);
    tap(at(screen, "Button_Again"));
    EXPECT_EQ(owner->calls, std::vector<std::string>{"result again"});
    EXPECT_EQ(storedInt("SELECT currMapID FROM UserInfo WHERE userID = 0"), 9) << "Again replays the map";
}

TEST_F(ResultLayerTest, ALossWithoutAVideoMovesTheCountersAndShowsNoCard) {
    // Winner is 3 here instead of 1: the value differs from 0, and that alone makes it a loss.
    ResultLayer* screen = open(9, 3, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(shown(screen, "Sprite_VideoRewardBg"));
    EXPECT_FALSE(shown(screen, "Button_PlayVideo"));
    EXPECT_EQ(node(screen, "Sprite_KillSoldierNumBg")->getPosition(),
              node(screen, "Sprite_KillSoldierNumBg2")->getPosition());
    // The counts cannot be negative, so a sum of 0 means that none of the three sounds was played.
    EXPECT_EQ(plays(GameSound::WIN_STAR_1) + plays(GameSound::WIN_STAR_2) + plays(GameSound::WIN_STAR_3), 0u)
        << "no star sound for a loss";
    step();
    tap(at(screen, "Button_Back"));
    EXPECT_EQ(owner->calls, std::vector<std::string>{"result back"});
}

// 44 is the highest map id, so Next stores 0 instead of 45.
TEST_F(ResultLayerTest, NextAfterTheLastMapGoesToTheFirst) {
    ResultLayer* screen = open(44, 0, 1);
    ASSERT_NE(screen, nullptr);
    step(32); // the one-star effect
    tap(at(screen, "Button_Next"));
    EXPECT_EQ(owner->calls, std::vector<std::string>{"result next"});
    EXPECT_EQ(storedInt("SELECT currMapID FROM UserInfo WHERE userID = 0"), 0);
}

// rollReward() is static and takes the roll as an argument, so the choice is tested without a
// screen and without chance. Later means a higher key, since the list is a map ordered by key.
TEST_F(ResultLayerTest, TheRollPicksTheLastEntryWhoseRangeHoldsIt) {
    auto entry = [](int id, int low, int high) {
        MapRewardInfo info;
        info.rewardID = id;
        info.rewardCount = id * 10;
        info.rewardMinRate = low;
        info.rewardMaxRate = high;
        return info;
    };
    const std::map<int, MapRewardInfo> quarters = {
        {0, entry(1, 1, 40)}, {1, entry(2, 41, 70)}, {2, entry(3, 71, 90)}, {3, entry(4, 91, 100)}};
    // A roll of 55 lies in 1-60, 50-100 and 1-100 alike. The last of them, reward 1, is given, and
    // as all three hold the roll, the pool is empty.
    const std::map<int, MapRewardInfo> overlapping = {
        {0, entry(5, 1, 60)}, {1, entry(6, 50, 100)}, {2, entry(1, 1, 100)}};
    // Both ends of a range belong to it, which the rolls 1, 70 and 100 check. Roll 0 lies below
    // all the ranges, so nothing is given and the whole list becomes the pool.
    const struct {
        const char* label;
        const std::map<int, MapRewardInfo>* list;
        int roll, reward;
        std::vector<int> pool;
    } cases[] = {
        {"70 falls in 41-70", &quarters, 70, 2, {1, 3, 4}},
        {"1 is in the first range", &quarters, 1, 1, {2, 3, 4}},
        {"100 is in the last range", &quarters, 100, 4, {1, 2, 3}},
        {"the later winning entry wins; every winner stays out of the pool", &overlapping, 55, 1, {}},
        {"a roll in no range gives id 0", &quarters, 0, 0, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        ResultLayer::RewardRoll rolled = ResultLayer::rollReward(*c.list, c.roll);
        EXPECT_EQ(rolled.reward.rewardID, c.reward) << c.label;
        std::vector<int> pool;
        // The pool is numbered afresh and does not keep the list's keys: for roll 70 the entries
        // 0, 2 and 3 of the list become 0, 1 and 2.
        int key = 0;
        for (const auto& [k, e] : rolled.pool) {
            EXPECT_EQ(k, key++) << c.label << ": the pool is keyed 0, 1, 2 ...";
            pool.push_back(e.rewardID);
        }
        EXPECT_EQ(pool, c.pool) << c.label;
    }
}

TEST_F(ResultLayerTest, WithTheClockPinnedTheCardIsTheOneTheReseededStreamPicks) {
    // Map 13 keeps the shipped list of six entries; the roll is drawn from the game's stream right after it is
    // reseeded with the clock's whole seconds, so a pinned clock fixes the card.
    const MapBaseInfo map = manager->getMapBaseInfo(13);
    // Makes sure the list is still the shipped one, which the fixture's SQL leaves alone.
    ASSERT_EQ(map.rewards.size(), 6u);
    for (int64_t second : {1800000000LL, 1800000001LL, 1800000007LL}) {
        SCOPED_TRACE(second);
        // The clock gives milliseconds. The extra 250 must drop out when the screen takes whole
        // seconds, or its seed would differ from the one used below.
        GameDataManager::setClock([second] { return second * 1000 + 250; });
        // Does beforehand what the screen is expected to do at the pick: seed with the second,
        // then take the first number from 1 to 100. A draw added between the two in the screen
        // would change the card and fail this test.
        GameUtils::seedRandom(second);
        const int roll = GameUtils::randomNum(1, 100);
        const MapRewardInfo expected = ResultLayer::rollReward(map.rewards, roll).reward;
        // An unknown reward would leave the card face down, and the frame compared below would
        // mean nothing.
        ASSERT_TRUE(ResultLayer::isKnownReward(expected.rewardID));
        GameUtils::seedRandom(12345); // the screen must reseed itself

        ResultLayer* screen = open(13, 0, 3);
        step(kStar3Frames);
        tap(at(screen, "Button_RewardCard4"));
        step(kFlipFrames);
        EXPECT_EQ(screen->getLastReward().rewardID, expected.rewardID) << "roll " << roll;
        EXPECT_EQ(faceFrame(screen, 4), ResultLayer::rewardFrame(expected.rewardID));
        screen->removeFromParentAndCleanup(true);
        step();
    }
}

TEST_F(ResultLayerTest, AShortPoolLeavesCardsFaceDownAndARollInNoRangeGrantsNothing) {
    // Map 10: the pool holds one entry, so two of the three other cards stay face down.
    manager->setUserInfo(0, "currCoins", 0);
    ResultLayer* screen = open(10, 0, 3);
    ASSERT_NE(screen, nullptr);
    step(kStar3Frames);
    tap(at(screen, "Button_RewardCard2"));
    step(kFlipFrames);
    seconds(1.1f);
    // Which of the three cards gets the single pool entry is left open, so the faces are counted
    // and not checked card by card. Card 2 is left out because it was the one picked.
    int faceDown = 0, horn = 0;
    for (int card : {1, 3, 4}) {
        faceDown += faceFrame(screen, card) == "resultlayer_card_hidden.png" ? 1 : 0;
        horn += faceFrame(screen, card) == "resultlayer_reward_4.png" ? 1 : 0;
    }
    EXPECT_EQ(faceDown, 2);
    EXPECT_EQ(horn, 1);
    EXPECT_EQ(storedCoins(), starCoins(10, 3) + 30);
    seconds(1.2f);
    EXPECT_TRUE(shown(screen, "Button_Next")) << "the screen goes on";
    screen->removeFromParentAndCleanup(true);

    // Map 11: no entry holds the roll.
    manager->setUserInfo(0, "currCoins", 0);
    // The second value is prop 3, the one that reward 4 of this list would raise.
    const std::vector<int> props = {manager->getPropBaseInfo(0).currCount, manager->getPropBaseInfo(3).currCount};
    screen = open(11, 0, 3);
    step(kStar3Frames);
    // Drops the report of the coins paid for the stars, so that the empty list below speaks of the
    // card alone.
    hostCalls();
    tap(at(screen, "Button_RewardCard1"));
    step(kFlipFrames);
    EXPECT_EQ(faceFrame(screen, 1), "resultlayer_card_hidden.png") << "no missing frame is set";
    EXPECT_EQ(storedCoins(), starCoins(11, 3));
    EXPECT_EQ(manager->getPropBaseInfo(3).currCount, props[1]);
    EXPECT_TRUE(callsOf(hostCalls(), "uploadRewardInfo").empty()) << "nothing granted, nothing reported";
    // Covers the second before the reveal and the second before the buttons: the screen runs on
    // even when the roll gave nothing.
    seconds(2.5f);
    EXPECT_TRUE(shown(screen, "Button_Next"));
}

TEST_F(ResultLayerTest, ACoinCardOfZeroIsStillReported) {
    ResultLayer* screen = open(12, 0, 3);
    step(kStar3Frames);
    hostCalls();
    tap(at(screen, "Button_RewardCard4"));
    step(kFlipFrames);
    // An amount of 0 is still a reward that was rolled and is reported, unlike a roll that no
    // entry holds.
    EXPECT_EQ(callsOf(hostCalls(), "uploadRewardInfo"), std::vector<std::string>{"uploadRewardInfo 0.0,5"});
}

// First case: 210 + 500 = 710 points, beyond the 600 where level 7 starts, yet the level goes from
// 4 to 5 only. Second: 2550 + 500 = 3050 raises 14 to 15. At 15 the points stay at 3000 as well.
TEST_F(ResultLayerTest, AnAchievementCardRaisesOneLevelAtMostAndNothingAtTheTop) {
    struct Case {
        const char* label;
        int level, points, levelAfter, pointsAfter;
    };
    // Map 8's card gives 500 points. Level 4 starts at 210 points; 5 at 320, 6 at 450, 7 at 600.
    const Case cases[] = {
        {"past two thresholds: one level", 4, 210, 5, 710},
        {"the last level", 14, 2550, 15, 3050},
        {"at level 15 nothing is credited", 15, 3000, 15, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        manager->setUserInfo(0, "achieveLevel", c.level);
        manager->setUserInfo(0, "achievePoint", c.points);
        // Puts all the achievement-level tasks back to status 0, so that a 2 found later was set
        // by this pass.
        for (int id = 0; id < static_cast<int>(manager->getTaskTypeInfo(0).size()); ++id)
            setTask(0, id, 0, 0);
        ResultLayer* screen = open(8, 0, 3);
        step(kStar3Frames);
        hostCalls();
        tap(at(screen, "Button_RewardCard1"));
        step(kFlipFrames);
        EXPECT_EQ(node<engine::ui::GlyphText>(screen, "AtlasLabel_RewardNum12")->getString(), "+500")
            << "the amount shows in any case";
        EXPECT_EQ(storedInt("SELECT achieveLevel FROM UserInfo WHERE userID = 0"), c.levelAfter);
        EXPECT_EQ(storedInt("SELECT achievePoint FROM UserInfo WHERE userID = 0"), c.pointsAfter);
        const std::vector<std::string> calls = hostCalls();
        if (c.levelAfter > c.level) {
            EXPECT_EQ(callsOf(calls, "uploadAchieveLevel"),
                      std::vector<std::string>{"uploadAchieveLevel " + std::to_string(c.levelAfter)});
            // The level tasks the new level reaches are received at once.
            for (const auto& [position, row] : manager->getTaskTypeInfo(0)) {
                // Compared with the new level and not the old one, so the tasks of lower levels,
                // reset above, must be received too.
                if (row.targetCount <= c.levelAfter) {
                    EXPECT_EQ(row.finishStatus, 2) << "task 0/" << row.taskID;
                }
            }
            // Talents up to the new level are unlocked.
            TalentInfo talents = manager->getTalentInfo();
            for (int i = 0; i < talents.count; ++i) {
                if (talents.items[i].unlockCondition <= c.levelAfter) {
                    EXPECT_EQ(talents.items[i].unlockState, 1) << "talent " << talents.items[i].talentID;
                }
            }
        } else {
            EXPECT_TRUE(callsOf(calls, "uploadAchieveLevel").empty());
        }
        screen->removeFromParentAndCleanup(true);
        step();
    }
}

// Steps until the settle guide's intro has ended (step 1), at most 10 s.
static bool waitForGuideStep(ResultLayer* screen, int wanted) {
    // 600 frames at 60 a second are the 10 s. The guide is fetched anew in each frame, since it
    // may be gone by then. Running out of frames returns false, which the callers turn into a
    // fatal failure.
    for (int frame = 0; frame < 600; ++frame) {
        GuideLayer* guide = screen->getGuideLayer();
        if (guide && guide->getCurrStep() == wanted) return true;
        engine::Director::getInstance().step(engine::Director::FIXED_DT);
    }
    return false;
}

// The guide lies over the cards with one hole for each. A tap in a hole goes through the guide to
// the screen's own pick, so the reward, the reveal and the buttons follow as they do without a
// guide.
TEST_F(ResultLayerTest, TheFirstThreeStarWinShowsTheWinGuideWhoseCardPickIsTheScreensPick) {
    GameDataManager::getInstance()->setBoolForKey("isFinishSettleGuide", false);
    manager->setUserInfo(0, "currCoins", 0);
    ResultLayer* screen = open(7, 0, 3);
    ASSERT_NE(screen, nullptr);
    GuideLayer* guide = screen->getGuideLayer();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getGuideType(), GuideLayer::GAME_WIN_GUIDE);
    // The flag is already set while the guide is still open: showing it uses it up, not finishing
    // it.
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("isFinishSettleGuide", false));
    const std::vector<engine::Rect> holes =
        guide->getStencilRects(GuideLayer::GAME_WIN_GUIDE, GuideLayer::RECT_REWARD_CARD);
    // Fatal, because the loop below reads the holes 0 to 3 by index.
    ASSERT_EQ(holes.size(), 4u);
    for (int card = 0; card < 4; ++card)
        EXPECT_EQ(holes[card], GuideLayer::toWindowRect(node(screen, "Sprite_RewardCard" + std::to_string(card + 1))));
    ASSERT_TRUE(waitForGuideStep(screen, 1));
    EXPECT_FLOAT_EQ(screen->getCountDown(), 8.0f) << "the guide holds the countdown off";

    tap(at(screen, "Button_RewardCard2")); // the overlay takes the touch and hands the pick to the screen
    step(kFlipFrames);
    EXPECT_EQ(faceFrame(screen, 2), "resultlayer_reward_5.png");
    EXPECT_EQ(storedCoins(), starCoins(7, 3) + 40);
    seconds(4.0f);
    EXPECT_EQ(screen->getGuideLayer(), nullptr) << "the guide removed after its exit";
    // The pick came from the guide, so the countdown never began and keeps its full 8 s.
    EXPECT_EQ(screen->getCountDown(), 8.0f);
    EXPECT_TRUE(shown(screen, "Button_Next"));
    // If the guide and the card's button had both handled the tap, 80 coins would have been added
    // instead of 40.
    EXPECT_EQ(storedCoins(), starCoins(7, 3) + 40) << "one pick";
}

TEST_F(ResultLayerTest, TheFirstLossShowsTheLoseGuideAndItsEndBringsTheButtons) {
    GameDataManager::getInstance()->setBoolForKey("isFinishSettleGuide", false);
    ResultLayer* screen = open(9, 1, 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getGuideLayer(), nullptr);
    EXPECT_EQ(screen->getGuideLayer()->getGuideType(), GuideLayer::GAME_LOSE_GUIDE);
    ASSERT_TRUE(waitForGuideStep(screen, 1));
    // Without a guide these buttons show one frame after a loss; here they wait until it has
    // closed.
    EXPECT_FALSE(shown(screen, "Button_Again"));
    tap(Vec2(640, 400));
    seconds(3.0f);
    EXPECT_EQ(screen->getGuideLayer(), nullptr);
    EXPECT_TRUE(shown(screen, "Button_Back"));
    EXPECT_TRUE(shown(screen, "Button_Again"));
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("isFinishSettleGuide", false));
}

// The order of the three screens is the test: a two-star win leaves the flag alone, the loss then
// shows the guide and sets it, and the three-star win after that finds it used up.
TEST_F(ResultLayerTest, TheSettleGuideComesOnceAndWinsWithFewerStarsDoNotUseItUp) {
    GameDataManager::getInstance()->setBoolForKey("isFinishSettleGuide", false);
    ResultLayer* screen = open(9, 0, 2);
    EXPECT_EQ(screen->getGuideLayer(), nullptr);
    EXPECT_FALSE(GameDataManager::getInstance()->getBoolForKey("isFinishSettleGuide", false));
    screen->removeFromParentAndCleanup(true);
    screen = open(9, 1, 0);
    EXPECT_NE(screen->getGuideLayer(), nullptr);
    screen->removeFromParentAndCleanup(true);
    screen = open(7, 0, 3);
    EXPECT_EQ(screen->getGuideLayer(), nullptr) << "shown once in the game";
    // With no guide to hold it, the countdown runs from the start.
    seconds(0.5f);
    EXPECT_LT(screen->getCountDown(), 8.0f);
}

// The tips are 1 for a claimable task, 2 for a hero, 3 for a tower upgrade and 4 for a talent. The
// cases share one database, so each starts with nothingToDo and then adds only what it is about.
TEST_F(ResultLayerTest, TheGuideTipPointsAtTheFirstThingWorthDoing) {
    struct Case {
        const char* label;
        int mapID;
        std::function<void()> before;
        int tip;
    };
    // Starts from a state that earns no tip: no coins, tower level 6, all four heroes owned and no
    // task waiting to be claimed. The task types begin at 1 because type 0, the achievement
    // levels, never counts.
    auto nothingToDo = [this] {
        manager->setUserInfo(0, "currCoins", 0);
        manager->setUserInfo(0, "towerLevel", 6);
        for (int type = 1; type < TaskType::kCount; ++type)
            for (const auto& [position, row] : manager->getTaskTypeInfo(type))
                if (row.finishStatus == 1) setTask(type, row.taskID, 0, 0);
        for (int hero = 1; hero <= 4; ++hero)
            manager->setHeroBaseInfo(hero, "unlockStatus", 1);
    };
    const Case cases[] = {
        {"nothing to do: no tip", 9, nothingToDo, 0},
        {"maps 0 to 3: never a tip", 3,
         [&] {
             nothingToDo();
             setTask(5, 0, 5, 1);
         },
         0},
        {"a claimable task beats an affordable hero", 9,
         [&] {
             // Both a task and a hero are on offer here, so this case fixes their order.
             nothingToDo();
             setTask(5, 0, 5, 1);
             manager->setHeroBaseInfo(2, "unlockStatus", 0);
             manager->setUserInfo(0, "currCoins", 100000);
         },
         1},
        {"an achievement-level task never counts", 9,
         [&] {
             nothingToDo();
             setTask(0, 0, 2, 1);
         },
         0},
        {"an affordable hero", 9,
         [&] {
             nothingToDo();
             manager->setHeroBaseInfo(2, "unlockStatus", 0);
             manager->setUserInfo(0, "currCoins", 3000);
         },
         2},
        {"a hero with showSwitch 2 never", 9,
         [&] {
             nothingToDo();
             manager->setHeroBaseInfo(2, "unlockStatus", 0);
             manager->setHeroBaseInfo(2, "showSwitch", 2);
             manager->setUserInfo(0, "currCoins", 100000);
         },
         0},
        {"tower level 6 never, however rich", 9,
         [&] {
             nothingToDo();
             manager->setUserInfo(0, "currCoins", 1000000);
             manager->setUserInfo(0, "achieveLevel", 15);
         },
         0},
        {"a tower upgrade in reach", 9,
         [&] {
             nothingToDo();
             manager->setUserInfo(0, "towerLevel", 1);
             manager->setUserInfo(0, "achieveLevel", 15);
             manager->setUserInfo(0, "currCoins", 1000000);
             // All talents are locked, which leaves the tower upgrade as the only thing to buy.
             // The case therefore does not say which of the two would come first.
             TalentInfo talents = manager->getTalentInfo();
             for (int i = 0; i < talents.count; ++i)
                 manager->setTalentBaseInfo(talents.items[i].talentID, "unlockState", 0);
         },
         3},
        {"a talent to learn", 9,
         [&] {
             nothingToDo();
             manager->setTalentBaseInfo(1, "unlockState", 1);
             manager->setTalentBaseInfo(1, "learnState", 0);
             // Exactly the talent's price: having just enough counts as affordable.
             manager->setUserInfo(0, "currCoins", manager->getTalentBaseInfo(1).learnCondition);
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.before();
        ResultLayer* screen = open(c.mapID, 1, 0);
        step(2);
        EXPECT_EQ(screen->getGuideTipType(), c.tip);
        EXPECT_EQ(shown(screen, "Sprite_GuideTextBg"), c.tip != 0);
        EXPECT_EQ(plays(GameSound::RESULT_GUIDE_MESSAGE), c.tip != 0 ? 1u : 0u);
        screen->removeFromParentAndCleanup(true);
        // plays() counts everything recorded so far, so the sound of this pass must not carry over
        // into the next.
        audio->calls.clear();
        step();
    }
}

TEST_F(ResultLayerTest, GoBeforeATipOnlyClicksAndWithOneOpensItsScreen) {
    manager->setUserInfo(0, "currCoins", 0);
    manager->setUserInfo(0, "towerLevel", 6);
    for (int hero = 1; hero <= 4; ++hero)
        manager->setHeroBaseInfo(hero, "unlockStatus", 1);
    ResultLayer* screen = open(9, 1, 0);
    step(2);
    ASSERT_EQ(screen->getGuideTipType(), 0) << "nothing to claim or buy";
    hostCalls();
    // The handler is called directly with a finished touch, not through a tap, to reach it while
    // no tip is up.
    screen->onTouchButtonGo(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
    step(2);
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 1u);
    // Go hides the advertisements only when it opens a screen, so an empty list shows that it
    // stopped before that.
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_EQ(director().getRunningScene(), scene);

    // Each tip's Go hides the advertisements and opens its screen at once, calling none of the owner's callbacks.
    const std::pair<int, int> tips[] = {{1, 9}, {2, 6}, {3, 10}, {4, 5}}; // tip type, the screen's scene tag
    for (auto [type, tag] : tips) {
        SCOPED_TRACE(type);
        // The Go of the pass before has left another scene running. Each pass therefore starts a
        // new one and replaces the fixture's scene and owner, which open() uses.
        director().runWithScene(engine::Scene::create());
        step();
        scene = director().getRunningScene();
        owner = RecordingOwner::create();
        scene->addChild(owner.get());
        screen = open(9, 1, 0);
        step(2);
        // Sets the tip directly, so that no task, coins or talent has to be prepared for it.
        screen->showGuideInfo(type);
        seconds(0.2f);
        hostCalls();
        tap(at(screen, "Button_Go"));
        std::vector<std::string> calls = hostCalls();
        // Keeps at most the first two calls. The min() matters: resize() to a larger size would
        // add empty strings to a shorter list.
        calls.resize(std::min<size_t>(calls.size(), 2)); // the new screen then reports its level
        EXPECT_EQ(calls, (std::vector<std::string>{"hideBanner()V", "hideNativeAd()V"}));
        step(2);
        ASSERT_NE(director().getRunningScene(), nullptr);
        EXPECT_EQ(director().getRunningScene()->getTag(), tag);
        EXPECT_TRUE(owner->calls.empty());
    }
}
