// The prop screen headless: the cards' spacing (and its minimum), a purchase's three outcomes, coins and count
// changing together, the button's rest after a tap, the events, drags of the list and the shop's return.
#include "Main/PropLayer/PropLayer.h"

#include "Classes/Main/ScreenTestSupport.h"
#include "Main/PropLayer/PropItemLayer.h"
#include "Main/ScreenHeader/Milestones.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ScrollView.h"

using progress_test::ScreenTest;

namespace {

// Helpers for driving the prop screen through its own nodes. They look the button, the count and
// the toast up afresh on each call, so a test sees the state after its last tap and not a copy
// kept from before it. The button is searched for inside one card, because the cards share that
// node name.
class PropLayerTest : public ScreenTest {
protected:
    PropLayer* open() { return run<PropLayer>(PropLayer::createScene()); }
    static engine::ui::Button* buyButton(PropLayer* layer, int card) {
        return find<engine::ui::Button>("ButtonBuyItem", layer->getCards().at(card));
    }
    int count(int prop) { return manager->getPropBaseInfo(prop).currCount; }
    // A toast is recognised by its z-order alone among the direct children of the layer, so the
    // prop screen has to be the current screen when this is asked.
    bool hasToast() {
        for (engine::Node* child : screen<PropLayer>()->getChildren())
            if (child->getLocalZOrder() == TipToast::kZOrder) return true;
        return false;
    }
};

} // namespace

TEST_F(PropLayerTest, CardsAreSpreadEvenlyOverTheView) {
    // Switched off before the screen is created, because the cards are built from the prop rows at
    // that point.
    manager->setPropBaseInfo(2, "showSwitch", 0);
    PropLayer* layer = open();
    ASSERT_EQ(layer->getCards().size(), 4u) << "a prop that is not on show still gets its card";
    const float view = layer->getList()->getContentSize().width;
    const engine::Size card = layer->getCards()[0]->getItemBgSize();
    // Four cards leave five equal gaps, one before, one after and three between. With a view of
    // 1200 and cards 250 wide the gap is 40 and the centres stand at 165, 455, 745 and 1035, which
    // ends the last card 40 short of the right edge.
    const float gap = (view - 4 * card.width) / 5;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(layer->getCards()[i]->getPositionX(), (i + 1) * gap + (i + 0.5f) * card.width, 0.01f) << i;
    EXPECT_NEAR(layer->getList()->getInnerContainerSize().width, view, 0.01f);

    // Cards that do not fit keep the least gap and make the list scroll.
    layer->getList()->setContentSize(engine::Size(600, layer->getList()->getContentSize().height));
    // The list is narrowed first, as the layout is worked out from its width. The count is checked
    // again below because this second call has to replace the cards; adding to them would give
    // eight.
    layer->initPropInfo(manager->getPropInfo());
    const auto& cards = layer->getCards();
    ASSERT_EQ(cards.size(), 4u);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(cards[i]->getPositionX() - cards[i - 1]->getPositionX(), card.width + PropLayer::kMinGap, 0.01f);
    EXPECT_GT(layer->getList()->getInnerContainerSize().width, 600.0f);
}

TEST_F(PropLayerTest, APurchaseTakesTheCoinsAndRaisesTheCountTogether) {
    // Exactly the price, so the purchase sits on the boundary and leaves 0 coins for the refused
    // tap that follows.
    manager->setUserInfo(0, "currCoins", 120); // freeze costs 120
    PropLayer* layer = open();
    // Both logs are drained here, so the exact comparisons below see what the tap caused and
    // nothing from the opening of the screen.
    effects();
    hostCalls();
    tap(buyButton(layer, 1));
    EXPECT_EQ(layer->getCards()[1]->getUserData(), PropItemLayer::BOUGHT);
    EXPECT_EQ(user().currCoins, 0);
    EXPECT_EQ(count(1), 1);
    // Read by SQL as well as through the manager: a change held in memory alone would pass the
    // checks above and fail here.
    EXPECT_EQ(storedInt("SELECT currCount FROM Prop WHERE propID = 1"), 1);
    EXPECT_EQ(storedInt("SELECT currCoins FROM UserInfo"), 0);
    EXPECT_EQ(find<engine::ui::GlyphText>("ItemCount", layer->getCards()[1])->getString(), "1");
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount", layer)->getString(), "0");
    EXPECT_EQ(effects(), (std::vector<GameSound::Id>{GameSound::CLICK_CUSTOM_BUTTON, GameSound::BUY_PROP_SUCCESS}));
    std::vector<std::string> calls = hostCalls();
    EXPECT_EQ(events(calls, "PropEvent"), (std::vector<std::string>{"PropId_01_Buy", "PropId_01_Click"}));
    // Searched for anywhere in the calls, so its place relative to the other reports is left open.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "uploadPropBought 1,1,120.0"), calls.end());
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kUseCoinCount, 0), 120);
    EXPECT_TRUE(hasToast());

    // Now short of coins: the shop, nothing changed, only the click reported.
    step(framesOf(PropItemLayer::kButtonRest) + 1);
    tap(buyButton(layer, 1));
    EXPECT_EQ(layer->getCards()[1]->getUserData(), PropItemLayer::COINS_SHORT);
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(events(hostCalls(), "PropEvent"), std::vector<std::string>{"PropId_01_Click"});
    // The scene change takes effect with the next frame, so the tag is read after a step.
    step();
    EXPECT_EQ(sceneTag(), kShopTag);

    // The shop's return shows the counts and coins as they stand.
    manager->setUserInfo(0, "currCoins", 777);
    manager->setPropBaseInfo(0, "currCount", 5);
    director().popScene();
    step(2);
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount", layer)->getString(), "777");
    EXPECT_EQ(find<engine::ui::GlyphText>("ItemCount", layer->getCards()[0])->getString(), "5");
}

TEST_F(PropLayerTest, AtTheLimitATipAndNothingStored) {
    manager->setUserInfo(0, "currCoins", 1000);
    // The limit comes from the shipped data, and the count starts one below it: the first purchase
    // reaches the limit, the second tap is refused.
    const int limit = manager->getPropBaseInfo(0).upperLimit;
    manager->setPropBaseInfo(0, "currCount", limit - 1);
    PropLayer* layer = open();
    tap(buyButton(layer, 0));
    EXPECT_EQ(count(0), limit);
    step(framesOf(PropItemLayer::kButtonRest) + 1);
    hostCalls();
    tap(buyButton(layer, 0));
    EXPECT_EQ(layer->getCards()[0]->getUserData(), PropItemLayer::AT_LIMIT);
    EXPECT_EQ(count(0), limit);
    // One price is missing after two taps, so the refused one took no coins.
    EXPECT_EQ(user().currCoins, 1000 - manager->getPropBaseInfo(0).salePrice);
    // Being at the limit keeps the player on this screen, unlike being short of coins, which leads
    // to the shop.
    EXPECT_EQ(sceneTag(), PropLayer::kSceneTag);
    EXPECT_TRUE(hasToast());
}

TEST_F(PropLayerTest, TwoTapsWithinHalfASecondBuyOnceAndADragBuysNothing) {
    manager->setUserInfo(0, "currCoins", 1000);
    PropLayer* layer = open();
    tap(buyButton(layer, 0));
    // No step lies between the two taps, so this one falls into the rest started by the first and
    // the count stays at 1.
    tap(buyButton(layer, 0));
    EXPECT_EQ(count(0), 1);
    step(framesOf(PropItemLayer::kButtonRest) + 1);
    EXPECT_TRUE(buyButton(layer, 0)->isTouchEnabled());
    tap(buyButton(layer, 0));
    EXPECT_EQ(count(0), 2);

    // The cards fit the view, so a drag only pulls the list against its bounce; it buys nothing.
    step(framesOf(PropItemLayer::kButtonRest) + 1);
    // The drag starts on a buy button on purpose: the press begins where a tap would buy, and the
    // 80 of movement has to cancel it.
    engine::Vec2 at = centreOf(buyButton(layer, 2));
    drag(at, at + engine::Vec2(80, 0));
    step(30);
    EXPECT_EQ(count(2), 0);
}
