// The battle's prop shop: how it opens over its owner (one at a time), the header, the close button, purchases
// with their coins, reports and spending bands, the tip toasts, and layouts that lack a node.
#include "Classes/Main/PropShopLayer/PropShopTestSupport.h"

#include "Main/ScreenHeader/Milestones.h"
#include "Main/ScreenHeader/TipToast.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace propshop_test;
using Calls = std::vector<std::string>;

namespace {

// Where the tests tap to close the shop, in the same coordinates as the other tap points.
const engine::Vec2 kClose(1166, 580);

std::string propEvent(const std::string& value) { return "uploadUMengEvent PropEvent," + value; }

// The shop's toasts now showing, oldest first.
std::vector<engine::ui::ImageView*> toastsOf(PropShopLayer* shop) {
    // Safe to call with no shop, which gives an empty list. A child has to have the toast's
    // z-order and be a picture to count. The tests rely on the order of the result: front() is the
    // oldest toast and back() the one just shown.
    std::vector<engine::ui::ImageView*> out;
    if (!shop) return out;
    for (engine::Node* child : shop->getChildren())
        if (child->getLocalZOrder() == TipToast::kZOrder)
            if (auto* picture = dynamic_cast<engine::ui::ImageView*>(child)) out.push_back(picture);
    return out;
}

// The text of the first label among the toast's children. A toast without a label gives an empty
// string, so callers that compare against the string table also check that the text is not empty.
std::string toastText(engine::ui::ImageView* toast) {
    for (engine::Node* child : toast->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
    return "";
}

// Reads the table itself, so that a balance changed in memory but not stored is noticed.
int storedCoins() { return storedInt("SELECT currCoins FROM UserInfo WHERE userID = 0"); }
// The default of -1 tells a counter that was never written from one that stands at 0.
int spent() { return GameDataManager::getInstance()->getIntegerForKey(Milestones::kUseCoinCount, -1); }

// Call it before openShop: the header takes coins, level and points as the shop opens, and later
// writes made here would not be on show.
void setPlayer(int coins, int level, int points) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setUserInfo(0, "currCoins", coins);
    data->setUserInfo(0, "achieveLevel", level);
    data->setUserInfo(0, "achievePoint", points);
}

// Price, count and limit decide together whether a tap buys, so the tests set all three and do not
// depend on the shipped values.
void setProp(int propID, int price, int count, int limit) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setPropBaseInfo(propID, "salePrice", price);
    data->setPropBaseInfo(propID, "currCount", count);
    data->setPropBaseInfo(propID, "upperLimit", limit);
}

using PropShopLayerTest = PropShopTest;
using PropShopPurchaseTest = PropShopHostTest;

} // namespace

TEST_F(PropShopLayerTest, OpenPlacesTheShopOverItsOwnerAndRefusesASecondOne) {
    PropShopLayer* shop = openShop(2);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), owner.get());
    EXPECT_EQ(shop->getTag(), 1005);
    EXPECT_EQ(shop->getLocalZOrder(), 1000);
    EXPECT_EQ(shop->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(shop->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The position above is meant for the middle of the shop. If the anchor were ignored, the same
    // point would place its lower left corner.
    EXPECT_FALSE(shop->isIgnoreAnchorPointForPosition());
    // Without the cascade the fade would touch the layer alone and its children would appear at
    // full strength.
    EXPECT_TRUE(shop->isCascadeOpacityEnabled());
    // From 100 to 255 in 12 frames is about 13 a frame, so the bound of 120 allows one frame to
    // have passed since the opening.
    EXPECT_LT(shop->getOpacity(), 120) << "it fades in from 100";
    EXPECT_EQ(shop->getCurrPropID(), 2);
    EXPECT_EQ(view()->getCurrPropID(), 2);
    // 13 frames are about 0.217 s, one frame more than the fade needs.
    step(13);
    EXPECT_EQ(shop->getOpacity(), 255) << "in 0.2 s";

    // A second tap on a buy button of the battle while the shop is open (or about to open) opens nothing more.
    EXPECT_EQ(PropShopLayer::open(owner.get(), &Owner::callbackPropShopClose, &Owner::callbackPropShopBuySuccess, 0),
              nullptr);
    step();
    // The nullptr above shows that the caller was refused; counting the children by tag shows that
    // no second shop was left under the owner either.
    EXPECT_EQ(std::count_if(owner->getChildren().begin(), owner->getChildren().end(),
                            [](engine::Node* child) { return child->getTag() == PropShopLayer::kPopupTag; }),
              1);
    EXPECT_EQ(PropShopLayer::getOpenShop(owner.get()), shop);

    // Closing has to clear the way for the next shop: open refuses as long as it finds one under
    // the owner.
    tapAt(kClose);
    EXPECT_EQ(PropShopLayer::getOpenShop(owner.get()), nullptr);
    EXPECT_NE(openShop(0), nullptr) << "once it is closed, the next one opens";
}

TEST_F(PropShopLayerTest, TheHeaderShowsCoinsAndRankAsTheShopOpens) {
    setPlayer(1340, 6, 512); // level 6 runs from 450 to 600 points
    PropShopLayer* shop = openShop(0);
    ASSERT_NE(shop, nullptr);
    const ScreenHeader& header = shop->getHeader();
    EXPECT_EQ(header.getCoinCount()->getString(), "1340");
    EXPECT_EQ(header.getAchieveLevelValue()->getString(), "6");
    // The text shows the total points against the end of the level, while the bar below shows the
    // part of the level done: (512 - 450) / (600 - 450) = 62 / 150, about 41.3 percent.
    EXPECT_EQ(header.getAchieveExpValue()->getString(), "512/600");
    EXPECT_NEAR(header.getAchieveExpBar()->getPercent(), 62.0f / 150.0f * 100.0f, 1e-3);
    EXPECT_EQ(header.getAchieveIcon()->getSpriteFrameName(), "common/achieveicon_6.png");
    EXPECT_EQ(header.getButtonBuyCoin(), nullptr) << "no buy-coins button in the battle";
    engine::ui::Button* icon = header.getButtonAchieveIconBg();
    EXPECT_TRUE(icon->isBright());
    EXPECT_TRUE(icon->isHighlighted());
    // The icon is left bright and highlighted although it takes no touches, so all three states
    // are checked separately.
    EXPECT_FALSE(icon->isTouchEnabled()) << "the achievement popup does not open from the shop";
    tapAt(engine::Vec2(60, 684));
    EXPECT_EQ(PropShopLayer::getOpenShop(owner.get()), shop);
    EXPECT_TRUE(owner->lines.empty());
    // A button with touch switched off does not take the tap, so this also shows that the shop
    // behind it does.
    EXPECT_EQ(owner->touchesBelow, 0);
}

TEST_F(PropShopLayerTest, TheShopClaimsEveryTouchItsWidgetsLeaveAndCloses) {
    PropShopLayer* shop = openShop(1);
    ASSERT_NE(shop, nullptr);
    takeSounds();
    // Three points at which no widget reacts. The shop has to claim these touches itself, or they
    // would reach the owner.
    for (const engine::Vec2& at : {engine::Vec2(30, 30), engine::Vec2(150, 300), engine::Vec2(640, 700)})
        tapAt(at);
    EXPECT_EQ(owner->touchesBelow, 0) << "nothing reaches the battle beneath";
    EXPECT_TRUE(takeSounds().empty());

    // Weak references, because a strong one would keep the nodes alive and hide whether closing
    // really frees them.
    engine::WeakRef<PropShopLayer> weak(shop);
    engine::WeakRef<engine::ui::ImageView> toast(nullptr);
    // Shown immediately before the close, so the toast's actions are still running when its parent
    // goes.
    shop->showTipsLayer(PropShopLayer::TIP_UPPER_LIMIT, engine::Vec2(640, 480));
    toast = toastsOf(shop).front();
    tapAt(kClose);
    EXPECT_EQ(owner->lines, Calls{"close"});
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"ClickCustomButton.mp3"});
    // The nodes are looked at one frame later, when the references held during the touch have been
    // let go.
    step();
    EXPECT_FALSE(weak) << "the shop removed itself";
    EXPECT_FALSE(toast) << "with the toast that was still rising";
}

TEST_F(PropShopLayerTest, CloseWorksWithoutCallbacksAndWhenTheOwnerRemovesTheShopItself) {
    // The owner's close callback takes the shop away (as the Back key does); the close button then has
    // nothing left to remove.
    owner->onClose = [this](PropShopLayer* shop) { owner->removeChild(shop, true); };
    ASSERT_NE(openShop(0), nullptr);
    tapAt(kClose);
    EXPECT_EQ(owner->lines, Calls{"close"});
    EXPECT_EQ(PropShopLayer::getOpenShop(owner.get()), nullptr);

    // No callbacks at all; and callbacks to an owner that is gone.
    for (bool ownerGone : {false, true}) {
        // Built with create and addChild instead of open, because open always takes callbacks. The
        // first pass sets none at all; the second sets them on another owner.
        PropShopLayer* shop = PropShopLayer::create();
        ASSERT_NE(shop, nullptr);
        engine::RefPtr<Owner> other = Owner::create();
        if (ownerGone) {
            shop->setCallBack(other.get(), &Owner::callbackPropShopClose, &Owner::callbackPropShopBuySuccess);
            // The test gives up its reference before the tap, so the shop holds callbacks whose
            // target has gone by the time they are due.
            other.reset();
        }
        // The same z-order and tag that open uses.
        owner->addChild(shop, 1000, 1005);
        engine::WeakRef<PropShopLayer> weak(shop);
        step();
        tapAt(kClose);
        step();
        EXPECT_FALSE(weak) << (ownerGone ? "owner gone" : "no callbacks");
    }
}

TEST_F(PropShopLayerTest, ToastsRiseFadeAndRemoveThemselvesAfterTwoSeconds) {
    PropShopLayer* shop = openShop(0);
    ASSERT_NE(shop, nullptr);
    // These codes choose a toast text and are separate from the purchase results: 3 is the message
    // for a successful purchase here, but means nothing as a result.
    const struct {
        int code;
        const char* key;
    } known[] = {{3, "STR_BUYPROP_SUCCESS"}, {4, "STR_BUYPROP_COINNOTENOUGH"}, {5, "STR_BUYPROP_UPPERLIMIT"}};
    for (const auto& k : known) {
        shop->showTipsLayer(k.code, engine::Vec2(640, 480));
        // The newest toast is the last one, as the earlier ones are still on show.
        engine::ui::ImageView* toast = toastsOf(shop).back();
        EXPECT_EQ(toastText(toast), GameConfigManager::getInstance()->getStr(k.key)) << k.code;
        EXPECT_FALSE(toastText(toast).empty()) << k.key << " is in the string table";
    }
    // 2 and 6 are the direct neighbours of the known range 3 to 5. Unknown codes have to add no
    // toast, which the count of three below confirms.
    for (int unknown : {0, 2, 6, -1})
        shop->showTipsLayer(unknown, engine::Vec2(640, 480));
    std::vector<engine::ui::ImageView*> toasts = toastsOf(shop);
    ASSERT_EQ(toasts.size(), 3u) << "one per known code, side by side";

    engine::ui::ImageView* toast = toasts.front();
    engine::WeakRef<engine::ui::ImageView> weak(toast);
    engine::Label* label = dynamic_cast<engine::Label*>(toast->getChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), 40.0f);
    // The picture is sized from its text plus the padding on both sides, so a longer translation
    // gets a wider toast.
    EXPECT_EQ(toast->getContentSize(), engine::Size(label->getContentSize().width + 2 * TipToast::kPaddingX,
                                                    label->getContentSize().height + 2 * TipToast::kPaddingY));
    EXPECT_EQ(label->getPosition(),
              engine::Vec2(toast->getContentSize().width / 2, toast->getContentSize().height / 2));
    // Stretching in nine parts keeps the corners in shape at whatever size the text asks for.
    EXPECT_TRUE(toast->isScale9Enabled());
    EXPECT_TRUE(toast->isCascadeOpacityEnabled());
    EXPECT_EQ(toast->getPosition(), engine::Vec2(640, 480));
    // 61 frames are just over one second, so the rise from 480 to 580 is complete and the fade has
    // not begun.
    step(61);
    EXPECT_NEAR(toast->getPositionY(), 580.0f, 0.01f) << "100 up in the first second";
    EXPECT_EQ(toast->getDisplayedOpacity(), 255);
    step(45); // 1.77 s
    // After 106 frames, about 1.77 s, some 0.27 s of the 0.5 s fade are over, which leaves an
    // opacity near 117. A frame is worth 8.5, so the tolerance of 12 allows for a little more than
    // one frame.
    EXPECT_NEAR(toast->getOpacity(), 255 * (1 - 0.27 / 0.5), 12) << "fading from 1.5 s";
    EXPECT_NEAR(toast->getPositionY(), 580.0f, 0.01f);
    // The total is now 121 frames, one past the two seconds.
    step(15); // 2.02 s
    EXPECT_FALSE(weak) << "gone after 2 s";
    EXPECT_TRUE(toastsOf(shop).empty());
}

// Follows one purchase of 300 from 1000 coins through the database, header, counter, sounds,
// reports, toast and owner, then repeats it to show that the amounts add up.
TEST_F(PropShopPurchaseTest, APurchaseTakesTheCoinsReportsItAndCountsTheSpending) {
    setPlayer(1000, 6, 512);
    setProp(0, 300, 2, 5);
    PropShopLayer* shop = openShop(0);
    ASSERT_NE(shop, nullptr);
    hostCalls();
    takeSounds();
    // Filled in from inside the owner's callback. After the tap everything has happened, so the
    // order of toast, counter and callback could no longer be told.
    bool toastShown = false;
    int spentSeen = -1;
    owner->onBuySuccess = [&](PropShopLayer* from) {
        std::vector<engine::ui::ImageView*> toasts = toastsOf(from);
        toastShown = toasts.size() == 1 && toasts.front()->getPosition() == engine::Vec2(640, 480);
        // Read at the moment of the callback: 300 means that the counter was raised before the
        // owner was told, -1 that it was not yet written.
        spentSeen = spent();
    };
    tapAt(kCentreBuy);

    EXPECT_EQ(GameDataBaseManager::getInstance()->getUserInfo().currCoins, 700);
    EXPECT_EQ(storedCoins(), 700);
    EXPECT_EQ(shop->getHeader().getCoinCount()->getString(), "700");
    EXPECT_EQ(storedInt("SELECT currCount FROM Prop WHERE propID = 0"), 3);
    EXPECT_EQ(spent(), 300);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"ClickCustomButton.mp3", "BuyPropSuccess.mp3"}));
    // The whole list is compared, so the order counts: the card's two events come first, then the
    // shop's report. No spending band is reported, since 300 is below the first one.
    EXPECT_EQ(hostCalls(),
              (Calls{propEvent("PropId_00_Buy"), propEvent("PropId_00_Click"), "uploadPropBought 0,1,300.0"}));
    ASSERT_EQ(toastsOf(shop).size(), 1u);
    EXPECT_EQ(toastText(toastsOf(shop).front()), "Prop bought!");
    EXPECT_EQ(owner->lines, Calls{"buy-success"});
    EXPECT_TRUE(toastShown) << "the owner is told after the toast, which stands at (640, 480)";
    EXPECT_EQ(spentSeen, 300) << "and after the spending counter";
    EXPECT_EQ(PropShopLayer::getOpenShop(owner.get()), shop) << "a purchase does not close the shop";
    EXPECT_EQ(shop->getHeader().getAchieveExpValue()->getString(), "512/600") << "only the coins change in the header";

    // Any number of purchases in one visit.
    owner->onBuySuccess = nullptr;
    // The button has to finish its rest, or the second tap would be ignored.
    step(31);
    tapAt(kCentreBuy);
    EXPECT_EQ(storedCoins(), 400);
    EXPECT_EQ(shop->getHeader().getCoinCount()->getString(), "400");
    // Two purchases of 300 on a counter that began unset.
    EXPECT_EQ(spent(), 600);
    EXPECT_EQ(owner->lines, (Calls{"buy-success", "buy-success"}));
}

TEST_F(PropShopPurchaseTest, ARefusedPressShowsItsToastAndChangesNothingElse) {
    // The price is 300 and the limit 5, so each row fails exactly one of the two conditions: 299
    // is one coin short, and 5 of 5 leaves no room although the coins suffice.
    const struct {
        const char* name;
        int coins, count;
        const char* toast;
    } cases[] = {
        {"coins short", 299, 2, "Not enough coins."},
        {"at the upper limit", 5000, 5, "You cannot carry any more of this prop."},
    };
    for (const auto& c : cases) {
        setPlayer(c.coins, 6, 512);
        setProp(0, 300, c.count, 5);
        // A value of its own, so that both a raised counter and one reset to 0 would be noticed.
        GameDataManager::getInstance()->setIntegerForKey(Milestones::kUseCoinCount, 1234);
        PropShopLayer* shop = openShop(0);
        ASSERT_NE(shop, nullptr) << c.name;
        hostCalls();
        takeSounds();
        owner->lines.clear();
        tapAt(kCentreBuy);
        EXPECT_EQ(storedCoins(), c.coins) << c.name;
        EXPECT_EQ(shop->getHeader().getCoinCount()->getString(), std::to_string(c.coins)) << c.name;
        EXPECT_EQ(storedInt("SELECT currCount FROM Prop WHERE propID = 0"), c.count) << c.name;
        EXPECT_EQ(spent(), 1234) << c.name;
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"ClickCustomButton.mp3"}) << c.name << ": no 152";
        // The click is reported even when nothing is bought; the purchase event and the purchase
        // report are absent.
        EXPECT_EQ(hostCalls(), Calls{propEvent("PropId_00_Click")}) << c.name;
        EXPECT_TRUE(owner->lines.empty()) << c.name;
        ASSERT_EQ(toastsOf(shop).size(), 1u) << c.name;
        EXPECT_EQ(toastText(toastsOf(shop).front()), c.toast) << c.name;
        shop->removeFromParent();
        step();
    }
}

// Calls the shop's callback by hand, as the carousel would, with results that a card does not give
// in these tests.
TEST_F(PropShopPurchaseTest, ResultCodesOtherThanTheThreeDoNothing) {
    setPlayer(1000, 6, 512);
    PropShopLayer* shop = openShop(0);
    ASSERT_NE(shop, nullptr);
    hostCalls();
    // 3 directly follows the last result, 2. It is also a toast code, so this checks that the two
    // sets of numbers are not mixed up.
    for (int code : {3, -1, 7}) {
        shop->getPropShopViewLayer()->setUserData(code);
        shop->callbackBuyItem(shop->getPropShopViewLayer());
    }
    // A null sender has to be accepted as well, without reading a result from it.
    shop->callbackBuyItem(nullptr);
    EXPECT_TRUE(toastsOf(shop).empty());
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_TRUE(owner->lines.empty());
    EXPECT_EQ(storedCoins(), 1000);
}

TEST_F(PropShopPurchaseTest, EachSpendingBandIsReportedOnceAndOnlyTheBandATotalLandsIn) {
    const std::string band1 = "uploadAdjustEvent y3km8d", band2 = "uploadAdjustEvent n6jk0a";
    // The bands begin at 2000, 20000, 50000, 100000 and 200000. The rows run in order on one
    // settings store, so a band sent earlier stays sent: 2500 and 19999 both lie in the first band
    // and report nothing, and 300000 is still in the last one.
    const struct {
        int spentBefore; // -1: as the previous purchase left it
        int price;
        int spentAfter;
        Calls tokens;
    } steps[] = {
        {1800, 199, 1999, {}},   // not yet a band
        {-1, 1, 2000, {band1}},  // passes 1999
        {-1, 500, 2500, {}},     // still band 1: sent once only
        {19000, 999, 19999, {}}, // 19999 is still band 1
        {-1, 1, 20000, {band2}}, // one coin more is band 2
        {-1, 30000, 50000, {"uploadAdjustEvent u2zt6w"}},
        {-1, 50000, 100000, {"uploadAdjustEvent f4hs0e"}},
        {-1, 100000, 200000, {"uploadAdjustEvent s2pu9g"}},
        {-1, 100000, 300000, {}},
    };
    // More than the prices of all the steps together, so no purchase is refused for lack of coins.
    GameDataBaseManager::getInstance()->setUserInfo(0, "currCoins", 10000000);
    for (const auto& s : steps) {
        // Sets the counter alone. The marks for bands already sent are left as they are, which the
        // step from 19000 depends on.
        if (s.spentBefore >= 0)
            GameDataManager::getInstance()->setIntegerForKey(Milestones::kUseCoinCount, s.spentBefore);
        // The price becomes the size of the step, and a count of 0 with a limit of 9 keeps the
        // limit out of play.
        setProp(3, s.price, 0, 9);
        ASSERT_NE(openShop(3), nullptr);
        hostCalls();
        tapAt(kCentreBuy);
        EXPECT_EQ(spent(), s.spentAfter) << "price " << s.price;
        Calls tokens;
        // Other reports are filtered out by prefix: rfind with position 0 matches at the start of
        // the string or not at all.
        for (const std::string& call : hostCalls())
            if (call.rfind("uploadAdjustEvent", 0) == 0) tokens.push_back(call);
        EXPECT_EQ(tokens, s.tokens) << "spent " << s.spentAfter;
        // The next step needs a new shop, so that its card is built with the new price.
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopPurchaseTest, ATotalJumpingOverABandReportsOnlyTheHigherOne) {
    GameDataBaseManager::getInstance()->setUserInfo(0, "currCoins", 100000);
    // 1500 lies below the first band and 1500 + 18600 = 20100 lies in the second, so one purchase
    // skips the whole range from 2000 to 19999.
    GameDataManager::getInstance()->setIntegerForKey(Milestones::kUseCoinCount, 1500);
    setProp(1, 18600, 0, 9);
    ASSERT_NE(openShop(1), nullptr);
    hostCalls();
    tapAt(kCentreBuy);
    EXPECT_EQ(spent(), 20100);
    Calls calls = hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "uploadAdjustEvent n6jk0a"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "uploadAdjustEvent y3km8d"), 0);
    // The skipped band is not marked as sent either; only the band the total landed in gets its
    // mark.
    EXPECT_FALSE(GameDataManager::getInstance()->getBoolForKey("UploadUseCoinCount_002000+", false));
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("UploadUseCoinCount_020000+", false));
}

namespace {

// The shop built from a resource root in which one layout lacks one node: every other file is the packaged one.
class PropShopLayoutTest : public PropShopTest {
protected:
    // Builds the changed resource root and points the game at it. It reads m_missing, so that list
    // has to be filled before the base set-up asks for the settings.
    GameServices::Settings services() override {
        namespace fs = std::filesystem;
        const fs::path packaged = OSTROVEL_RESOURCES_DIR;
        // Links instead of copies: directories come along whole, and the three layouts are
        // replaced by real files below.
        for (const auto& entry : fs::directory_iterator(packaged))
            fs::create_symlink(entry.path(), m_root.file(entry.path().filename().string()));
        for (const char* layout : {"PropShopLayer.csb", "PropShopViewLayer.csb", "PropShopItemLayer.csb"}) {
            // The link has to go first. Opening it for writing would follow it and overwrite the
            // packaged layout.
            fs::remove(m_root.file(layout));
            std::ifstream in(packaged / layout);
            std::stringstream text;
            text << in.rdbuf();
            std::string json = text.str();
            for (const auto& [file, node] : m_missing) {
                if (file != layout) continue;
                // The closing quote is part of the search, so a node whose name merely begins the
                // same way is not hit. The spacing has to match the layout file exactly.
                const std::string name = "\"name\": \"" + node + "\"";
                size_t at = json.find(name);
                // The node is renamed, not cut out, which keeps the JSON well formed and its
                // children in place. Only the first match changes, and a name that is not found
                // leaves the layout as it was.
                if (at != std::string::npos) json.replace(at, name.size(), "\"name\": \"Renamed" + node + "\"");
            }
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the game reads it.
            std::ofstream(m_root.file(layout)) << json;
        }
        // Everything but the resource root stays as in the other shop tests.
        GameServices::Settings settings = PropShopTest::services();
        settings.resourceRoot = m_root.path();
        return settings;
    }
    // Pairs of layout file and node name. Being static, the list outlives a single test, so
    // whoever fills it has to empty it again.
    static std::vector<std::pair<std::string, std::string>> m_missing;

private:
    testing_support::TempDir m_root;
};
std::vector<std::pair<std::string, std::string>> PropShopLayoutTest::m_missing;

// Runs the same test once for each pair of layout and node, with a resource root of its own each
// time.
class PropShopMissingNodeTest : public PropShopLayoutTest,
                                public ::testing::WithParamInterface<std::pair<std::string, std::string>> {
protected:
    void SetUp() override {
        // Before the base set-up, which builds the resource root from this list; set afterwards,
        // the layouts would be complete.
        m_missing = {GetParam()};
        PropShopLayoutTest::SetUp();
    }
    void TearDown() override {
        PropShopLayoutTest::TearDown();
        // Emptied after the base has finished, so the next test does not inherit the missing node.
        m_missing.clear();
    }
};

} // namespace

TEST_P(PropShopMissingNodeTest, AMissingNodeIsNamedAndNothingHalfBuiltIsShown) {
    // Plain names, not a structured binding: clang 14 cannot capture those in the lambda below.
    const std::string file = std::get<0>(GetParam());
    const std::string node = std::get<1>(GetParam());
    std::vector<std::string> log;
    // The sink writes into a local vector by reference, so the previous one is put back directly
    // after the opening and before anything else can log.
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { log.push_back(line); });
    PropShopLayer* shop = openShop(0);
    engine::setLogSink(previous);
    // File and node have to appear in the same line. The node is searched for with its quotes, so
    // a longer name containing it does not count.
    const bool named = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(file) != std::string::npos && line.find("\"" + node + "\"") != std::string::npos;
    });
    EXPECT_TRUE(named) << "the message names " << file << " and " << node;
    // The outcome depends on the layout. Without a complete main layout there is no shop at all,
    // and the test ends here because there is no close button to tap.
    if (file == "PropShopLayer.csb") {
        EXPECT_EQ(shop, nullptr) << "the owner is told the shop did not open";
        EXPECT_EQ(PropShopLayer::getOpenShop(owner.get()), nullptr);
        return;
    }
    ASSERT_NE(shop, nullptr) << "the shop opens, its close button works";
    // A broken carousel layout leaves the shop without a carousel. A broken card layout leaves the
    // carousel in place but empty, without a partly filled ring.
    if (file == "PropShopViewLayer.csb") {
        EXPECT_EQ(shop->getPropShopViewLayer(), nullptr);
    } else {
        EXPECT_TRUE(view()->getPropItems().empty()) << "no ring of three cards";
    }
    // With the cards missing, the player still has to be able to leave, and the owner has to hear
    // of it.
    tapAt(kClose);
    EXPECT_EQ(owner->lines, Calls{"close"});
}

// Covers all three layouts and different kinds of node, among them a text, buttons and the
// carousel's panel, so the check is not tied to one type of lookup.
INSTANTIATE_TEST_SUITE_P(Layouts, PropShopMissingNodeTest,
                         ::testing::Values(std::make_pair("PropShopLayer.csb", "CoinCount"),
                                           std::make_pair("PropShopLayer.csb", "ButtonAchieveIconBg"),
                                           std::make_pair("PropShopViewLayer.csb", "pLayout"),
                                           std::make_pair("PropShopItemLayer.csb", "ItemPrice"),
                                           std::make_pair("PropShopItemLayer.csb", "ButtonBuyItem")));
