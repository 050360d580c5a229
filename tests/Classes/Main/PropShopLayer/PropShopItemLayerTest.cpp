// One card of the battle's prop shop: what it shows, what a tap on its buy button books and reports, the rest
// after every tap, and a press that ends a drag of the ring.
#include "Classes/Main/PropShopLayer/PropShopTestSupport.h"

#include "SDK/Common/GameConfigManager.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/Text.h"

using namespace propshop_test;
using engine::TouchPhase;
using Calls = std::vector<std::string>;

namespace {

// Builds the entry as the host log spells it: the method, a space, then the arguments joined by
// commas.
std::string propEvent(const char* value) { return std::string("uploadUMengEvent PropEvent,") + value; }

// Gives nullptr both when no node has the name and when the node is of another type. The tests use
// the result directly, so a name and its type have to match the layout.
template <class T> T* nodeOf(engine::Node* card, const char* name) {
    return dynamic_cast<T*>(seekNodeByName(card, name));
}

// The purchase flash on the card's board, if one is showing.
engine::Node* flashOn(PropShopItemLayer* card) {
    // The flash is a direct child of the board, so a search one level deep finds it.
    engine::Node* board = seekNodeByName(card, "ItemBg");
    for (engine::Node* child : board->getChildren())
        if (child->getName() == "Effect") return child;
    return nullptr;
}

// Cards under test live inside an opened shop. Prop rows are written through the database manager
// before the shop opens, so that the cards are built from them, while storedCount reads the table
// by SQL and so proves that a purchase was really written.
class PropShopItemLayerTest : public PropShopHostTest {
protected:
    void setProp(int propID, int price, int count, int limit) {
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        data->setPropBaseInfo(propID, "salePrice", price);
        data->setPropBaseInfo(propID, "currCount", count);
        data->setPropBaseInfo(propID, "upperLimit", limit);
    }
    static int storedCount(int propID) {
        return storedInt("SELECT currCount FROM Prop WHERE propID = " + std::to_string(propID));
    }
};

} // namespace

TEST_F(PropShopItemLayerTest, ACardShowsItsPropsTextsPictureCountAndPrice) {
    // Count, price and limit all differ, so a value shown in the wrong field cannot pass.
    setProp(2, 150, 4, 9);
    ASSERT_NE(openShop(2), nullptr);
    PropShopItemLayer* lightning = card(2);
    ASSERT_NE(lightning, nullptr);
    GameConfigManager* strings = GameConfigManager::getInstance();
    auto* name = nodeOf<engine::ui::Text>(lightning, "ItemName");
    auto* desc = nodeOf<engine::ui::Text>(lightning, "ItemDesc");
    EXPECT_EQ(name->getString(), strings->getStr("STR_PROPSCENE_NAME2"));
    // The comparison with the string table alone would also hold if both sides gave the same wrong
    // text; the literal rules that out.
    EXPECT_EQ(name->getString(), "Lightning");
    EXPECT_EQ(desc->getString(), strings->getStr("STR_PROPSCENE_DESC2"));
    EXPECT_EQ(name->getFontName(), GameUtils::getFontName());
    EXPECT_EQ(nodeOf<engine::Sprite>(lightning, "ItemIcon")->getSpriteFrameName(), "propshoplayer_itemicon2.png");
    EXPECT_EQ(nodeOf<engine::ui::GlyphText>(lightning, "ItemCount")->getString(), "4");
    EXPECT_EQ(nodeOf<engine::ui::GlyphText>(lightning, "ItemPrice")->getString(), "150");
    EXPECT_EQ(lightning->getItemBgSize(), engine::Size(kCardWidth, 420));
    EXPECT_EQ(lightning->getContentSize(), lightning->getItemBgSize());
    EXPECT_FALSE(lightning->getButtonBuyItem()->isSwallowTouches()) << "a drag may start on the button";
}

TEST_F(PropShopItemLayerTest, ATapBooksOnePropWhenTheCoinsCoverThePriceAndTheLimitIsNotReached) {
    // Result 0 is a purchase, 1 is short of coins and 2 is at the limit. With a price of 300 the
    // first two rows stand on both sides of the coin boundary: 300 buys, 299 does not. The last
    // row fails both conditions and still gives 1, which fixes the order of the two checks.
    const struct {
        const char* name;
        int coins, count, limit;
        int result, countAfter;
        Calls events;
    } cases[] = {
        {"coins equal to the price", 300, 2, 5, 0, 3, {propEvent("PropId_00_Buy"), propEvent("PropId_00_Click")}},
        {"one coin short", 299, 2, 5, 1, 2, {propEvent("PropId_00_Click")}},
        {"at the upper limit", 1000, 5, 5, 2, 5, {propEvent("PropId_00_Click")}},
        {"short of coins and at the limit: coins come first", 10, 5, 5, 1, 5, {propEvent("PropId_00_Click")}},
    };
    for (const auto& c : cases) {
        // Coins and prop are set before the shop opens, since the card takes its values from the
        // database when it is built.
        GameDataBaseManager::getInstance()->setUserInfo(0, "currCoins", c.coins);
        setProp(0, 300, c.count, c.limit);
        ASSERT_NE(openShop(0), nullptr) << c.name;
        // Sounds, host calls and owner lines are emptied after the opening, so that the first
        // entries found later belong to the tap.
        hostCalls();
        takeSounds();
        owner->lines.clear();
        PropShopItemLayer* fire = card(0);
        tapAt(kCentreBuy);

        EXPECT_EQ(fire->getUserData(), c.result) << c.name;
        // The card's result has to arrive unchanged at the carousel, because the shop reads it
        // from there.
        EXPECT_EQ(view()->getUserData(), c.result) << c.name << ": the carousel relays the result";
        EXPECT_EQ(view()->getPropBaseInfo().propID, 0) << c.name;
        EXPECT_EQ(fire->getPropBaseInfo().currCount, c.countAfter) << c.name;
        EXPECT_EQ(GameDataBaseManager::getInstance()->getPropBaseInfo(0).currCount, c.countAfter) << c.name;
        EXPECT_EQ(storedCount(0), c.countAfter) << c.name << ": the count is in the file at once";
        EXPECT_EQ(nodeOf<engine::ui::GlyphText>(fire, "ItemCount")->getString(), std::to_string(c.countAfter));
        EXPECT_EQ(flashOn(fire) != nullptr, c.result == 0) << c.name << ": the flash over the count";
        Calls calls = hostCalls();
        // Keeps just the leading calls, as the shop adds reports of its own after the card's.
        // Taking the smaller size matters: resizing a shorter list upwards would pad it with empty
        // strings and blur the failure message.
        calls.resize(std::min(calls.size(), c.events.size()));
        EXPECT_EQ(calls, c.events) << c.name << ": the card's analytics come first";
        std::vector<std::string> sounds = takeSounds();
        ASSERT_FALSE(sounds.empty()) << c.name;
        // Only the first sound is compared, since a purchase plays a second one after the click.
        EXPECT_EQ(sounds.front(), "ClickCustomButton.mp3") << c.name;
        EXPECT_TRUE(fire->isButtonLockedOut()) << c.name << ": every tap rests the button";
        // At 60 frames a second 31 frames are about 0.517 s, just past the half-second rest.
        step(31);
        EXPECT_FALSE(fire->isButtonLockedOut()) << c.name;
        EXPECT_EQ(flashOn(fire), nullptr) << c.name << ": the flash removes itself after its 10 frames";
        // An open shop makes the next openShop fail, so each case takes its own away and lets a
        // frame pass.
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopItemLayerTest, APressThatEndsADragOfTheRingBooksNothing) {
    // What counts is how far the ring moved, not the finger. A ring dragged 9 still buys and one
    // dragged 10 does not. Two moves of 5 add up to 10 for the finger but leave the ring standing,
    // so that press buys; so does a slide of 40 when the carousel never took the touch.
    const struct {
        const char* name;
        std::vector<float> moves;
        bool rested; // more than 500 ms since the shop opened: the carousel takes the touch-down
        bool tap;
    } cases[] = {
        {"the ring dragged 60", {30.0f, 30.0f}, true, false},
        {"the ring dragged 10 in one move", {10.0f}, true, false},
        {"the ring dragged 9", {9.0f}, true, true},
        {"the finger slid 10 on the button, the ring stood", {5.0f, 5.0f}, true, true},
        {"the carousel refused the touch-down, the finger slid 40", {20.0f, 20.0f}, false, true},
    };
    for (const auto& c : cases) {
        GameDataBaseManager::getInstance()->setUserInfo(0, "currCoins", 1000);
        setProp(1, 120, 0, 9);
        ASSERT_NE(openShop(1), nullptr) << c.name;
        // Moves the test's clock past the 500 ms in which the carousel refuses a touch-down. The
        // case that needs the refusal leaves the clock alone.
        if (c.rested) nowMs += 1000;
        hostCalls();
        takeSounds();
        owner->lines.clear();
        drag(kCentreBuy, c.moves);
        if (c.tap) {
            // The count started at 0 and the coins cover the price of 120, so 1 means that exactly
            // one press was booked.
            EXPECT_EQ(storedCount(1), 1) << c.name;
            EXPECT_EQ(owner->lines, Calls{"buy-success"}) << c.name;
        } else {
            EXPECT_EQ(storedCount(1), 0) << c.name;
            EXPECT_TRUE(owner->lines.empty()) << c.name;
            EXPECT_TRUE(hostCalls().empty()) << c.name << ": no analytics at all";
            EXPECT_TRUE(takeSounds().empty()) << c.name << ": not even the click";
            EXPECT_FALSE(card(1)->isButtonLockedOut()) << c.name;
        }
        PropShopLayer::getOpenShop(owner.get())->removeFromParent();
        step();
    }
}

TEST_F(PropShopItemLayerTest, ScaleAndOrderStayInTheirRangesAndFartherCardsAreDarker) {
    ASSERT_NE(openShop(0), nullptr);
    PropShopItemLayer* item = card(1);
    // Scale is held between 0 and 1, while brightness stops falling at 158: a scale of 0.6 and one
    // clamped to 0 give the same shade. In between it follows the scale, so 0.8, halfway from 0.6
    // to 1.0, gives 207, about halfway from 158 to 255.
    const struct {
        float scale, kept;
        unsigned char brightness;
    } scales[] = {{1.4f, 1.0f, 255}, {1.0f, 1.0f, 255}, {0.8f, 0.8f, 207}, {0.6f, 0.6f, 158}, {-0.5f, 0.0f, 158}};
    for (const auto& s : scales) {
        item->setCurrScale(s.scale);
        EXPECT_EQ(item->getCurrScale(), s.kept) << s.scale;
        EXPECT_EQ(item->getColor().r, s.brightness) << s.scale;
    }
    // Orders are held between 0 and 10: -3 becomes 0, 14 becomes 10, and both ends themselves are
    // kept.
    const std::pair<int, int> orders[] = {{-3, 0}, {0, 0}, {9, 9}, {10, 10}, {14, 10}};
    for (auto [order, kept] : orders) {
        item->setCurrOrder(order);
        EXPECT_EQ(item->getLocalZOrder(), kept) << order;
    }
}
