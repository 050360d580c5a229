// The daily login gift: the reward types, each claim credited by its type, the one-level rise, the card states,
// and the popups that could trap a player (two claimable cards, absent rows, nothing to claim).
#include "Main/LoginGiftLayer/LoginGiftLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/LoginGiftLayer/LoginGiftItemLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using menu_test::MenuTest;

namespace {

// Builds a reward row from its six amounts in the order coins, points, props 1 to 4, which keeps
// the case tables below to one line a row.
LoginGiftRewardBaseInfo reward(int coin, int exp, int p1, int p2, int p3, int p4) {
    LoginGiftRewardBaseInfo r;
    r.rewardCoin = coin;
    r.rewardExp = exp;
    r.rewardProp1 = p1;
    r.rewardProp2 = p2;
    r.rewardProp3 = p3;
    r.rewardProp4 = p4;
    return r;
}

// The fixture opens the gift through the home hub, as a player meets it, after the test has set
// the reward amounts and the days already claimed. The tests then read the card states, the user
// data and the recorded host calls.
class LoginGiftLayerTest : public MenuTest {
protected:
    // The home hub of a later visit on login day `day`: its gift popup (when one is due), the pop-in done.
    LoginGiftLayer* openOnDay(int day) {
        // The flag and the login day must be set before the home scene is created, because the hub
        // decides from them whether the popup is due.
        settings()->setBoolForKey("isFinishClickBattleGuide", true);
        settings()->setCurrLoginTime(day);
        show(HomeLayer::createScene());
        step(12);
        home = screen<HomeLayer>();
        // Gives null when no popup hangs under the tag, so a test asserts the result before it
        // uses it.
        return dynamic_cast<LoginGiftLayer*>(home->getChildByTag(LoginGiftLayer::kPopupTag));
    }
    // Gives the reward row of gift day `day` the amounts.
    void setReward(int day, const LoginGiftRewardBaseInfo& r) {
        // The gift row names its reward row by rewardID, and the amounts are written there.
        // Another day with the same rewardID would change with it.
        const int id = data()->getLoginGiftBaseInfo(day).rewardID;
        data()->setLoginGiftRewardBaseInfo(id, "rewardCoin", r.rewardCoin);
        data()->setLoginGiftRewardBaseInfo(id, "rewardExp", r.rewardExp);
        data()->setLoginGiftRewardBaseInfo(id, "rewardProp1", r.rewardProp1);
        data()->setLoginGiftRewardBaseInfo(id, "rewardProp2", r.rewardProp2);
        data()->setLoginGiftRewardBaseInfo(id, "rewardProp3", r.rewardProp3);
        data()->setLoginGiftRewardBaseInfo(id, "rewardProp4", r.rewardProp4);
    }
    // Marks days 0 to day - 1 as claimed and leaves `day` itself open; for day 0 nothing is
    // written.
    void claimDaysBefore(int day) {
        for (int d = 0; d < day; ++d)
            data()->setLoginGiftBaseInfo(d, "rewardFinish", 1);
    }
    // Keeps the order of the cards, so an index into the result is the card's position in the
    // popup.
    static std::vector<LoginGiftItemLayer::State> states(LoginGiftLayer* gift) {
        std::vector<LoginGiftItemLayer::State> out;
        for (LoginGiftItemLayer* card : gift->getCards())
            out.push_back(card->getState());
        return out;
    }
    static int propCount(int id) { return data()->getPropBaseInfo(id).currCount; }
    // The text of the newest toast on the popup.
    static std::string toastText(engine::Node* popup) {
        // Toasts are told from the other children by their z order of 10000. Each label found
        // overwrites the one before, so the last in child order wins, and without a toast the text
        // stays empty.
        std::string text;
        for (engine::Node* child : popup->getChildren()) {
            if (child->getLocalZOrder() != 10000) continue;
            for (engine::Node* inner : child->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(inner)) text = label->getString();
        }
        return text;
    }
    // Set by openOnDay only. It stays null in a test that shows the home scene itself, and it must
    // not be used after the director is reset.
    HomeLayer* home = nullptr;
};

} // namespace

TEST_F(LoginGiftLayerTest, RewardsAreClassifiedByWhatTheyHold) {
    // Only four exact mixes have a type: coins alone 1, coins with points 2, the first two props
    // 3, all four props 4. Everything else gives 0, such as coins together with props, one or
    // three props, points without coins, or a negative coin amount.
    const std::pair<LoginGiftRewardBaseInfo, int> cases[] = {
        {reward(100, 0, 0, 0, 0, 0), 1}, {reward(100, 10, 0, 0, 0, 0), 2}, {reward(0, 0, 1, 2, 0, 0), 3},
        {reward(0, 0, 1, 1, 1, 1), 4},   {reward(0, 10, 0, 0, 0, 0), 0},   {reward(100, 0, 1, 0, 0, 0), 0},
        {reward(100, 0, 1, 1, 0, 0), 0}, {reward(0, 0, 1, 0, 0, 0), 0},    {reward(0, 0, 1, 1, 1, 0), 0},
        {reward(0, 0, 0, 0, 0, 0), 0},   {reward(-5, 0, 0, 0, 0, 0), 0},   {reward(0, 5, 1, 1, 1, 1), 0},
    };
    for (const auto& [r, type] : cases)
        EXPECT_EQ(LoginGiftLayer::getLoginGiftRewardType(r), type)
            << r.rewardCoin << " " << r.rewardExp << " " << r.rewardProp1 << r.rewardProp2 << r.rewardProp3
            << r.rewardProp4;
}

TEST_F(LoginGiftLayerTest, EachClaimStoresTheDayCreditsItsRewardTellsTheOpenerAndCloses) {
    // One claim: the reward put into the table, what the player must gain from it, and the key of
    // the toast text.
    struct Case {
        const char* name;
        LoginGiftRewardBaseInfo reward;
        int coins;                // gained
        std::array<int, 4> props; // gained
        const char* tip;
    };
    // The last row holds 30 points and no coins, which is type 0. The claim credits nothing and
    // shows the failure text, yet it still uses up the day.
    const Case cases[] = {
        {"coins", reward(250, 0, 0, 0, 0, 0), 250, {0, 0, 0, 0}, "STR_LOGINGIFT_SUCCESS"},
        {"coins and points", reward(300, 20, 0, 0, 0, 0), 300, {0, 0, 0, 0}, "STR_LOGINGIFT_SUCCESS"},
        {"two props", reward(0, 0, 2, 3, 0, 0), 0, {2, 3, 0, 0}, "STR_LOGINGIFT_SUCCESS"},
        {"four props", reward(0, 0, 1, 2, 3, 4), 0, {1, 2, 3, 4}, "STR_LOGINGIFT_SUCCESS"},
        {"nothing to credit", reward(0, 30, 0, 0, 0, 0), 0, {0, 0, 0, 0}, "STR_LOGINGIFT_FAILURE"},
    };
    // Each case takes the next gift day, the first day 0 and the fifth day 4, because a claim
    // stays stored in the data after the director is reset.
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        claimDaysBefore(day);
        setReward(day, c.reward);
        // Taken after the table is changed and before the popup opens. The checks below compare
        // differences, so what earlier cases credited does not matter.
        const UserInfo before = data()->getUserInfo();
        const std::array<int, 4> propsBefore = {propCount(0), propCount(1), propCount(2), propCount(3)};
        LoginGiftLayer* gift = openOnDay(day);
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(states(gift)[day], LoginGiftItemLayer::State::CLAIMABLE);
        // Drops the host calls and sounds that opening the hub produced, so the lists read below
        // hold only what the claim caused.
        hostCalls();
        audio->calls.clear();
        // The second argument counts the buttons of that name from 1, so day 0 is button 1.
        tapNode("Button_Item", day + 1);
        EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickDailyReward.mp3"});
        const std::vector<std::string> calls = hostCalls();
        char event[64];
        // The day is written with two digits: day 3 gives LoginGiftId_03_Finish.
        std::snprintf(event, sizeof event, "uploadUMengEvent LoginGiftEvent,LoginGiftId_%02d_Finish", day);
        EXPECT_TRUE(has(calls, event));
        EXPECT_EQ(data()->getLoginGiftBaseInfo(day).rewardFinish, 1) << "claimed, whatever it held";
        // The line above reads the value through the data manager; this one asks the database, so
        // a claim kept only in memory would fail.
        EXPECT_EQ(queryInt("select rewardFinish from LoginGift where giftID = " + std::to_string(day)), 1);
        const UserInfo after = data()->getUserInfo();
        EXPECT_EQ(after.currCoins - before.currCoins, c.coins);
        for (int prop = 0; prop < 4; ++prop)
            EXPECT_EQ(propCount(prop) - propsBefore[prop], c.props[prop]) << "prop " << prop;
        // A coin reward is reported as an amount with one decimal: 250 coins give
        // "uploadRewardInfo 250.0,6".
        if (c.coins > 0) {
            EXPECT_TRUE(has(calls, "uploadRewardInfo " + std::to_string(c.coins) + ".0,6"));
        }
        // Prop reports carry the id, the count and the sale price. Only prop 0 is looked up here:
        // the two-prop case expects id 0 with count 2.
        if (c.props[0] > 0) {
            const int price = data()->getPropBaseInfo(0).salePrice;
            EXPECT_TRUE(
                has(calls, "uploadRewardInfo 0," + std::to_string(c.props[0]) + "," + std::to_string(price) + ".0,6"));
        }
        // The toast is a child of the popup, so it has to be read before the popup closes.
        EXPECT_EQ(toastText(gift), text(c.tip));
        // The opener refreshed its header (the coin count) when something was credited.
        EXPECT_EQ(node<engine::ui::GlyphText>("CoinCount")->getString(), std::to_string(after.currCoins));
        // Every card is claimed or locked now, and the popup goes 2.5 s after the claim.
        for (LoginGiftItemLayer::State state : states(gift))
            EXPECT_NE(state, LoginGiftItemLayer::State::CLAIMABLE);
        // 150 frames are 2.5 s at 60 frames a second.
        step(150);
        EXPECT_EQ(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr);
        // Takes the hub down so that the next pass enters a new one, which reads the login day
        // again.
        director().reset();
        ++day;
    }
}

TEST_F(LoginGiftLayerTest, PointsRaiseTheLevelByOneAtMostAndNotAtTheTop) {
    // 200 points from level 1 (0 to 50, level 2 from 50 to 120, level 3 from 120): one level only.
    setReward(0, reward(100, 200, 0, 0, 0, 0));
    // The table must hold the 200 points before the popup is opened and its cards are made.
    ASSERT_NE(openOnDay(0), nullptr);
    hostCalls();
    tapNode("Button_Item");
    UserInfo user = data()->getUserInfo();
    EXPECT_EQ(user.achievePoint, 200);
    // The points are stored in full although 200 lies past the 120 where level 3 begins; only the
    // level is held to a single step.
    EXPECT_EQ(user.achieveLevel, 2);
    EXPECT_TRUE(has(hostCalls(), "uploadAchieveLevel 2"));
    // The rank task the rise completes is received at once, without its coins.
    const TaskBaseInfo rank2 = data()->getTaskBaseInfo(0, 0);
    // The task asks for level 2, which is the level just reached, and a status of 2 means its
    // reward counts as received.
    EXPECT_EQ(rank2.targetCount, 2);
    EXPECT_EQ(rank2.finishStatus, 2);
    // 500 coins at the start plus 100 from the gift. If the rank task had paid as well, the sum
    // would be higher.
    EXPECT_EQ(user.currCoins, 500 + 100);
    // The next rank task takes over the new level as its progress, 2, but remains unfinished.
    EXPECT_EQ(data()->getTaskBaseInfo(0, 1).finishStatus, 0);
    EXPECT_EQ(data()->getTaskBaseInfo(0, 1).currCount, 2);
    // The talents of rank 2 are unlocked.
    EXPECT_EQ(data()->getTalentBaseInfo(1).unlockState, 1);
    EXPECT_EQ(data()->getTalentBaseInfo(7).unlockState, 1);
    director().reset();

    // At the top level only the coins are paid.
    data()->setUserInfo(0, "achieveLevel", 15);
    // Points and level are both set by hand, so the unchanged values below show that the 200
    // points of the second gift were dropped, not added without a level rise.
    data()->setUserInfo(0, "achievePoint", 3400);
    setReward(1, reward(100, 200, 0, 0, 0, 0));
    // Day 0 was claimed in the first half, so the popup for day 1 can open with its second card
    // claimable.
    ASSERT_NE(openOnDay(1), nullptr);
    tapNode("Button_Item", 2);
    user = data()->getUserInfo();
    EXPECT_EQ(user.achievePoint, 3400);
    EXPECT_EQ(user.achieveLevel, 15);
    // 600 coins from the first half plus 100 from this gift.
    EXPECT_EQ(user.currCoins, 700);
}

TEST_F(LoginGiftLayerTest, CardsShowTheirDayRewardAndState) {
    claimDaysBefore(2);
    LoginGiftLayer* gift = openOnDay(2);
    ASSERT_NE(gift, nullptr);
    using S = LoginGiftItemLayer::State;
    // With two days claimed and login day 2, exactly the third card is open; the four days ahead
    // are locked.
    EXPECT_EQ(states(gift),
              (std::vector<S>{S::CLAIMED, S::CLAIMED, S::CLAIMABLE, S::LOCKED, S::LOCKED, S::LOCKED, S::LOCKED}));
    const std::vector<LoginGiftItemLayer*>& cards = gift->getCards();
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        auto* caption = dynamic_cast<engine::ui::Text*>(seekNodeByName(cards[i], "Text_DayNum"));
        // The caption keys count from 0 like the positions, so the first card takes
        // STR_LOGINGIFTLAYER_DAY0.
        EXPECT_EQ(caption->getString(), text("STR_LOGINGIFTLAYER_DAY" + std::to_string(i)));
        auto* captionBg = dynamic_cast<engine::Sprite*>(seekNodeByName(cards[i], "Sprite_DayNumBg"));
        EXPECT_EQ(captionBg->getSpriteFrameName(),
                  i == 6 ? "logingiftlayer_daynumred.png" : "logingiftlayer_daynumblue.png");
        const bool claimed = cards[i]->getState() == S::CLAIMED;
        const bool claimable = cards[i]->getState() == S::CLAIMABLE;
        EXPECT_EQ(seekNodeByName(cards[i], "Sprite_RewardFinish")->isVisible(), claimed);
        // The mask lies over claimed and locked cards alike; the finish mark above is what sets a
        // claimed card apart.
        EXPECT_EQ(seekNodeByName(cards[i], "Sprite_RewardMask")->isVisible(), !claimable);
        EXPECT_EQ(seekNodeByName(cards[i], "Node_Effect")->isVisible(), claimable);
        EXPECT_EQ(dynamic_cast<engine::ui::Button*>(seekNodeByName(cards[i], "Button_Item"))->isTouchEnabled(),
                  claimable);
        // A card that cannot be claimed refuses touches, but its button keeps the bright look,
        // since the mask already does the shading.
        EXPECT_TRUE(dynamic_cast<engine::ui::Button*>(seekNodeByName(cards[i], "Button_Item"))->isBright());
    }
    // The shipped rewards: day 1 coins, day 2 coins and points, day 3 two props, day 7 four props.
    EXPECT_TRUE(seekNodeByName(cards[0], "Node_Reward1")->isVisible());
    EXPECT_TRUE(seekNodeByName(cards[1], "Node_Reward2")->isVisible());
    EXPECT_TRUE(seekNodeByName(cards[2], "Sprite_Reward3")->isVisible());
    EXPECT_TRUE(seekNodeByName(cards[6], "Sprite_Reward4")->isVisible());
    // A card shows the node of its own reward type; a four-prop card must not show the coin node
    // too.
    EXPECT_FALSE(seekNodeByName(cards[6], "Node_Reward1")->isVisible());
    // Touches beside the cards reach nothing behind the popup.
    tap({640, 690});
    step();
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    EXPECT_NE(home->getChildByTag(LoginGiftLayer::kPopupTag), nullptr);
}

TEST_F(LoginGiftLayerTest, OneClaimPerPopupEvenWithTwoCardsOfTheSameDay) {
    LoginGiftLayer* gift = openOnDay(0);
    ASSERT_NE(gift, nullptr);
    // A second card of day 0 (a table that holds the day twice): the fifth card made again with day 0's row.
    LoginGiftItemLayer* twin = gift->getCards()[4];
    // The parent has to be kept before the removal, because a node taken out of the tree no longer
    // has one.
    engine::Node* board = twin->getParent();
    // Holds the card alive while it has no parent; the tree's reference goes with the removal
    // below.
    engine::RefPtr<LoginGiftItemLayer> keep(twin);
    twin->removeFromParentAndCleanup(false);
    LoginGiftBaseInfo day0 = data()->getLoginGiftBaseInfo(0);
    // The arguments put login day 0 and day 0's own row at position 4, with the last one saying
    // that the row exists. That makes the card claimable like the first one.
    twin->setData(4, 0, day0, data()->getLoginGiftRewardBaseInfo(day0.rewardID), true);
    board->addChild(twin);
    // If the twin were not claimable here, the lock checked after the first claim would prove
    // nothing.
    ASSERT_EQ(twin->getState(), LoginGiftItemLayer::State::CLAIMABLE);
    const int coins = data()->getUserInfo().currCoins;
    tapNode("Button_Item", 1);
    const int afterFirst = data()->getUserInfo().currCoins;
    EXPECT_GT(afterFirst, coins);
    EXPECT_EQ(twin->getState(), LoginGiftItemLayer::State::LOCKED) << "the first claim locks every other card";
    // The handler and the popup's callback are called directly, past the disabled button, so the
    // claim must be refused in the code behind the touch as well.
    twin->onTouchButtonItem(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
    gift->callbackRewardSuccessed(twin);
    EXPECT_EQ(data()->getUserInfo().currCoins, afterFirst) << "one claim per popup";
}

namespace {
// A table whose days all lie far ahead: opened for day 3 (a data slip), no card can be claimed.
class LoginGiftFarDaysTest : public LoginGiftLayerTest {
protected:
    // Days 0 to 6 become 20 to 26, far from the day 3 that the test passes in.
    std::string extraSql() const override { return "UPDATE LoginGift SET giftID = giftID + 20;"; }
};
} // namespace

TEST_F(LoginGiftFarDaysTest, APopupWithNothingToClaimClosesAtOnce) {
    settings()->setBoolForKey("isFinishClickBattleGuide", true);
    // No row carries day -1. The popup under test is made by hand below and hung under the tag the
    // hub uses for its own, so there must be no other one there.
    settings()->setCurrLoginTime(-1);
    show(HomeLayer::createScene());
    HomeLayer* screenHome = screen<HomeLayer>();
    LoginGiftLayer* gift = LoginGiftLayer::create();
    ASSERT_NE(gift, nullptr);
    LoginGiftBaseInfo day;
    day.giftID = 3;
    // Data goes in before the popup is added to the hub, so that it knows on entering that no card
    // can be claimed.
    gift->setData(3, day);
    screenHome->addChild(gift, 1000, LoginGiftLayer::kPopupTag);
    for (LoginGiftItemLayer::State state : states(gift))
        EXPECT_EQ(state, LoginGiftItemLayer::State::LOCKED);
    // Two frames and no touch: the popup has to leave by itself, not after a claim.
    step(2);
    EXPECT_EQ(screenHome->getChildByTag(LoginGiftLayer::kPopupTag), nullptr) << "gone rather than trapping the player";
}

namespace {
// A table that lacks the row at position 5: the sixth and seventh days shift, the last position is empty.
class LoginGiftAbsentRowTest : public LoginGiftLayerTest {
protected:
    // Six rows remain for seven positions, so position 5 reads the row of day 6 and position 6
    // finds none.
    std::string extraSql() const override { return "DELETE FROM LoginGift WHERE giftID = 5;"; }
};
} // namespace

TEST_F(LoginGiftAbsentRowTest, ACardForAPositionTheTableLacksIsLockedAndNeverWritten) {
    LoginGiftLayer* gift = openOnDay(0);
    ASSERT_NE(gift, nullptr);
    using S = LoginGiftItemLayer::State;
    // The popup makes a card for each of the seven positions, even for the one without a row.
    ASSERT_EQ(gift->getCards().size(), 7u);
    EXPECT_EQ(gift->getCards()[0]->getState(), S::CLAIMABLE);
    // An absent row reads as giftID 0 and not claimed, which on login day 0 looks just like
    // today's gift.
    EXPECT_EQ(gift->getCards()[6]->getState(), S::LOCKED) << "read as zeros (day 0), still not claimable";
    EXPECT_TRUE(seekNodeByName(gift->getCards()[6], "Sprite_RewardMask")->isVisible());
    tapNode("Button_Item", 1);
    EXPECT_EQ(data()->getLoginGiftBaseInfo(0).rewardFinish, 1);

    // A card made for an absent row by itself: its zeros (day 0, not claimed) never make it claimable.
    LoginGiftItemLayer* card = LoginGiftItemLayer::create();
    ASSERT_NE(card, nullptr);
    // Login day and giftID are both 0 and nothing is claimed, so the numbers alone would match.
    // The final false, saying the row is absent, is what must keep the card locked.
    card->setData(6, 0, LoginGiftBaseInfo{}, LoginGiftRewardBaseInfo{}, false);
    home->addChild(card);
    EXPECT_EQ(card->getState(), S::LOCKED);
    EXPECT_FALSE(dynamic_cast<engine::ui::Button*>(seekNodeByName(card, "Button_Item"))->isTouchEnabled());
}
