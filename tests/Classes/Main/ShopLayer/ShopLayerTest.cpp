// The coin shop: the five slots from the Goods rows, buying through the host, the coins shown anew when the host
// reports a purchase while the shop is shown, the language's buying note, and its one way out.
#include "Main/ShopLayer/ShopLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "engine/jni/JavaBridge.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/Text.h"

using menu_test::MenuTest;

namespace {

// Opens the coin shop the way a player does, by a tap on the home hub's coin button, and checks
// what its slots show, what it asks of the host and what is left in the player data. openShop()
// leaves the hub under the shop and keeps a pointer to it, so a test can tell whether leaving the
// shop leads back to the same object. Sounds and host calls are recorded as they happen, so the
// tests empty those records just before the action they judge. ShopRowsTest runs on the same
// fixture with changed Goods rows.
class ShopLayerTest : public MenuTest {
protected:
    // The coin shop pushed over the home hub of a later visit (no gift in the way).
    ShopLayer* openShop() {
        // Both settings are written before the home scene is created, so they are in place
        // whenever the hub reads them.
        settings()->setBoolForKey("isFinishClickBattleGuide", true);
        settings()->setCurrLoginTime(-1);
        show(HomeLayer::createScene());
        step();
        home = screen<HomeLayer>();
        tapNode("ButtonBuyCoin");
        step(2);
        return screen<ShopLayer>();
    }
    // Counts, prices and the coin balance are glyph texts, not plain Text nodes, so they are read
    // through this cast.
    std::string atlas(const std::string& name) { return node<engine::ui::GlyphText>(name)->getString(); }
    HomeLayer* home = nullptr;
};

class ShopRowsTest : public ShopLayerTest {
protected:
    std::string extraSql() const override {
        // A slot shows the row whose goodsID equals the slot number. So slot 3 keeps its row with
        // the sale switched off, slot 4 loses its row to id 7, and slot 1 gets a whole-number
        // price.
        return "UPDATE Goods SET showSwitch = 0 WHERE goodsID = 3;"
               "UPDATE Goods SET goodsID = 7 WHERE goodsID = 4;"
               "UPDATE Goods SET goodsPrice = 2 WHERE goodsID = 1;";
    }
};

} // namespace

TEST_F(ShopRowsTest, SlotsShowTheirRowsAndOnlyARowOnSaleCanBeBought) {
    // Slot 3 not on sale; row 4 moved to goods id 7, which has no slot, so slot 4 has no row.
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(sceneTag(), ShopLayer::kSceneTag);
    EXPECT_EQ(atlas("ItemCoinCount0"), "1000");
    EXPECT_EQ(atlas("ItemCoinPrice0"), "0.99");
    // The price stored as 2 is shown with two decimals, like the 0.99 beside it.
    EXPECT_EQ(atlas("ItemCoinPrice1"), "2.00");
    EXPECT_EQ(atlas("ItemCoinCount3"), "14000") << "a pack off sale still shows what it holds";
    EXPECT_EQ(atlas("ItemCoinPrice3"), "11.99");
    EXPECT_EQ(atlas("ItemCoinCount4"), "") << "a slot without a row keeps the layout's";
    for (int slot = 0; slot < ShopLayer::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        engine::ui::Button* buy = shop->getBuyButton(slot);
        // Slots 0 to 2 are on sale. Slot 3 fails by its showSwitch and slot 4 by having no row,
        // and both must end in the same button state.
        const bool onSale = slot < 3;
        EXPECT_EQ(buy->isVisible(), onSale);
        EXPECT_EQ(buy->isEnabled(), onSale);
        EXPECT_EQ(buy->isTouchEnabled(), onSale);
        // A button that cannot be used is hidden and disabled but keeps its bright state, so
        // brightness says nothing about whether a slot is on sale.
        EXPECT_TRUE(buy->isBright());
        EXPECT_EQ(node("ItemRewardFlag" + std::to_string(slot))->isVisible(), slot == 0) << "the flag follows the slot";
        EXPECT_TRUE(node("ItemBg" + std::to_string(slot))->isVisible());
    }
    hostCalls();
    // The handler is called directly because a hidden button takes no tap. This proves that the
    // handler itself checks the row and does not rely on the button's state. Slot 4 tests the
    // absent row, slot 3 the row off sale.
    shop->onTouchButtonBuyItemCoin(4, nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
    shop->onTouchButtonBuyItemCoin(3, nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
    EXPECT_TRUE(hostCalls().empty()) << "nothing is sold from a slot without a row on sale";
    EXPECT_EQ(node<engine::ui::Text>("SceneTitle")->getString(), text("STR_COINSCENE_TITLE"));
    EXPECT_EQ(node<engine::ui::Text>("MostPopular")->getString(), text("STR_COINSCENE_POPULAR"));
    // The search starts at the shop, not at the whole scene stack: the button that opens the shop
    // from the hub must not exist inside it, or the shop could be opened over itself.
    EXPECT_EQ(seekNodeByName(shop, "ButtonBuyCoin"), nullptr);
    EXPECT_FALSE(node<engine::ui::Button>("ButtonAchieveIconBg")->isTouchEnabled());
}

TEST_F(ShopLayerTest, ABuyAsksTheHostForTheProductAndCreditsNothingTheHostsPurchaseShowsAtOnce) {
    // With this setting the host does not complete the purchase in answer to the request, so a
    // changed balance after the taps could come only from the shop.
    testing_support::setHostSetting("purchase.complete", "false");
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // The pack and the balance are copied before the taps, as the later sums need the values from
    // before the purchase.
    const GoodsBaseInfo pack = data()->getGoodsBaseInfo(2);
    const int coins = data()->getUserInfo().currCoins;
    hostCalls();
    audio->calls.clear();
    tapNode("ButtonBuyItemCoin2");
    tapNode("ButtonBuyItemCoin2");
    EXPECT_EQ(effects(), (std::vector<std::string>{"Sound/ClickCustomButton.mp3", "Sound/ClickCustomButton.mp3"}));
    const std::string buy = "buyItem " + pack.goodsName;
    // The goods id is padded to two digits in the event, so id 2 becomes 02.
    const std::string click = "uploadUMengEvent GoodsEvent,GoodsId_02_Click";
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{buy, click, buy, click})) << "two taps, two requests";
    EXPECT_EQ(data()->getUserInfo().currCoins, coins) << "the shop credits nothing itself";
    // The host's purchase arrives (from its own entry point) while the shop is shown.
    ASSERT_TRUE(
        engine::JavaBridge::callStaticVoidMethod("org/vexmora/cpp/AppActivity", "deliverPurchase", "(IZ)V", 2, false));
    // The label is read after a frame, which gives the shown shop time to take up the new balance.
    step();
    EXPECT_EQ(data()->getUserInfo().currCoins, coins + pack.coinCount);
    EXPECT_EQ(atlas("CoinCount"), std::to_string(coins + pack.coinCount));
    // Offer-wall coins too.
    ASSERT_TRUE(engine::JavaBridge::callStaticVoidMethod("org/vexmora/cpp/AppActivity", "deliverOfferCoins", "(IZ)V",
                                                         45, false));
    step();
    // The 45 coins come on top of the pack, so the label must show the running total and not just
    // the last delivery.
    EXPECT_EQ(atlas("CoinCount"), std::to_string(coins + pack.coinCount + 45));
}

TEST_F(ShopLayerTest, CloseAndBackInOneFramePopTheShopOnceBackToTheSameHome) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    audio->calls.clear();
    // The input is queued by hand because tapNode() and pressBack() in turn would not put Close
    // and Back into the same frame.
    auto& events = director().getEventDispatcher();
    const engine::Vec2 close = centreOf(node("ButtonClose"));
    events.queueTouch(engine::TouchPhase::BEGAN, close);
    events.queueTouch(engine::TouchPhase::ENDED, close);
    events.queueKey(engine::KeyCode::BACK, true);
    events.queueKey(engine::KeyCode::BACK, false);
    // The second frame gives a wrongly repeated pop the chance to show itself.
    step(2);
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    // One scene left means one pop: a second one would have taken the hub off as well.
    EXPECT_EQ(director().getSceneCount(), 1u);
    EXPECT_EQ(screen<HomeLayer>(), home);
    EXPECT_EQ(effects(), std::vector<std::string>{"Sound/ClickCustomButton.mp3"}) << "Close clicks, Back does not";
    // Back alone pops it too.
    tapNode("ButtonBuyCoin");
    step();
    ASSERT_EQ(sceneTag(), ShopLayer::kSceneTag);
    audio->calls.clear();
    pressBack();
    step();
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
    EXPECT_TRUE(effects().empty());
}

TEST_F(ShopLayerTest, TheBuyingNoteFollowsTheLanguage) {
    menu_test::TestApplication application;
    for (engine::Language language : {engine::Language::ENGLISH, engine::Language::CHINESE}) {
        application.setCurrentLanguage(language);
        const bool chinese = language == engine::Language::CHINESE;
        // The manager is dropped after the language is set, so that the next use builds it anew
        // with that language's strings. In the other order it could be rebuilt with the old ones.
        GameConfigManager::releaseInstance(); // the string table of the language
        ASSERT_NE(openShop(), nullptr);
        EXPECT_EQ(node("BuyTipCN")->isVisible(), chinese);
        EXPECT_EQ(node("BuyTipEN")->isVisible(), !chinese);
        EXPECT_EQ(node<engine::ui::Text>("SceneTitle")->getFontName(),
                  chinese ? "fonts/Chinese.ttf" : "fonts/English.ttf");
        // The scenes are cleared because openShop() shows a new hub in the next round.
        director().reset();
    }
}
