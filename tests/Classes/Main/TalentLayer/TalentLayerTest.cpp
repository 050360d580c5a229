// The talent screen headless: the three looks of an item, learning with exactly the coins and one short, the
// category bars, the bubbles that follow the finger, the panel after the coin shop and catalogues that are short.
#include "Main/TalentLayer/TalentLayer.h"

#include "Classes/Main/ScreenTestSupport.h"
#include "Main/TalentLayer/TalentRules.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

using progress_test::ScreenTest;

namespace {

// Runs the talent screen and compares what the player would see with what is stored. unlock() and
// learn() write talent rows before open() builds the screen, and look() and panel() fold the state
// of many nodes into a short string, so one comparison covers a whole item or the whole panel.
// Tests then tap or touch nodes by name, or call a handler directly where no tap could reach it.
// Sounds and host calls add up until read, so a bare effects() call throws away what came before
// the step under test.
class TalentLayerTest : public ScreenTest {
protected:
    TalentLayer* open() { return run<TalentLayer>(TalentLayer::createScene()); }
    void unlock(int id) { manager->setTalentBaseInfo(id, "unlockState", 1); }
    // Writes both states straight into the data without the learn step, so no coins are taken and
    // no learn event is sent while a test is being set up.
    void learn(int id) {
        unlock(id);
        manager->setTalentBaseInfo(id, "learnState", 1);
    }
    // An item's look: D learned (gold frame over its glow), N not learned (plain frame), L locked (plain frame in
    // grey, its picture dimmed), "+" a red tip.
    static std::string look(const char* prefix, int k) {
        // Item nodes are numbered from 1 within their category, so Tower 3 is talent 9, after the
        // six hero talents and Tower 1 and 2.
        const std::string x = std::string(prefix) + "TalentItem", n = std::to_string(k);
        auto* frameSprite = find<engine::Sprite>(x + "Frame" + n);
        const std::string frame = frameSprite->getSpriteFrameName();
        const bool glow = shown(find(x + "FrameBg" + n));
        const bool dim = find(x + "Button" + n)->getColor() != engine::Color3B::WHITE;
        // The grey frame and the dimmed picture belong together; if only one of them is set the
        // look is reported as "?", which no test expects.
        if (frameSprite->isGrey() != dim) return "?";
        // The third branch needs no test of dim: a plain frame without glow that is not dimmed has
        // already left as "N". Mixtures such as a glow over the plain frame fall through to "?".
        std::string out = glow && frame == "talentlayer_itemframe1.png" && !dim    ? "D"
                          : !glow && frame == "talentlayer_itemframe2.png" && !dim ? "N"
                          : !glow && frame == "talentlayer_itemframe2.png"         ? "L"
                                                                                   : "?";
        return shown(find(x + "RedTips" + n)) ? out + "+" : out;
    }
    // The parts are added in a fixed order with a space after each word, so a locked talent gives
    // "locked rank? " and an empty panel gives "". The learn button counts only while it is both
    // visible and touchable, and its title is the price.
    static std::string panel() {
        std::string out;
        if (shown(find("TalentUnlockBg"))) out += "locked ";
        if (shown(find("UnlockDesc"))) out += "rank? ";
        if (shown(find("CourseCleared"))) out += "learned ";
        auto* learnButton = find<engine::ui::Button>("ButtonLearnItem");
        if (shown(learnButton) && learnButton->isTouchEnabled()) out += "learn:" + learnButton->getTitleText();
        return out;
    }
};

} // namespace

TEST_F(TalentLayerTest, ItemsShowTheirLookAndThePanelItsState) {
    manager->setUserInfo(0, "achieveLevel", 3);
    learn(1);
    unlock(3); // open, level 3 reached: red tip
    unlock(2); // open, but its level (5) not reached: no tip
    TalentLayer* layer = open();
    EXPECT_EQ(look("Hero", 1), "D");
    EXPECT_EQ(look("Hero", 2), "N");
    EXPECT_EQ(look("Hero", 3), "N+");
    EXPECT_EQ(look("Hero", 4), "L");
    EXPECT_EQ(layer->getCurrTalentId(), 1) << "the panel shows the first hero talent";
    EXPECT_EQ(panel(), "learned ");
    struct Case {
        const char* prefix;
        int k;
        const char* state;
    };
    // The taps share one panel, so each case also shows that the parts of the item before it were
    // hidden again. Returning to Hero 1 at the end checks that the learn button and the lock texts
    // go away.
    for (const Case& c : {Case{"Hero", 3, "learn:450"}, Case{"Hero", 5, "locked rank? "},
                          Case{"Tower", 1, "locked rank? "}, Case{"Hero", 1, "learned "}}) {
        tap(find(std::string(c.prefix) + "TalentItemButton" + std::to_string(c.k)));
        EXPECT_EQ(panel(), c.state) << c.prefix << c.k;
    }
    // Hero 1 is selected by now and this line is hidden, so only its text is checked here.
    EXPECT_EQ(find<engine::ui::Text>("UnlockDesc")->getString(), "Unlocks at rank 2");
    EXPECT_FALSE(shown(find<engine::ui::LoadingBar>("TowerProgressBar"))) << "no tower talent learned";
    EXPECT_TRUE(shown(find<engine::ui::LoadingBar>("HeroProgressBar")));
}

TEST_F(TalentLayerTest, LearningWithExactlyThePriceRedrawsAndOneCoinShortOpensTheShop) {
    // Three of the four tower talents are learned, which gives the 75 percent below; talent 9 is
    // the one left to buy.
    for (int id : {7, 8, 10})
        learn(id);
    unlock(9); // price 900
    manager->setUserInfo(0, "achieveLevel", 9);
    manager->setUserInfo(0, "currCoins", 899);
    TalentLayer* layer = open();
    EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>("TowerProgressBar")->getPercent(), 75.0f);
    tap(find("TowerTalentItemButton3"));
    ASSERT_EQ(panel(), "learn:900");
    effects();
    tap(find("ButtonLearnItem"));
    step();
    EXPECT_EQ(sceneTag(), kShopTag);
    // The refused try makes the ordinary click sound; the learn sound is kept for a successful
    // purchase.
    EXPECT_EQ(effects(), (std::vector<GameSound::Id>{GameSound::CLICK_CUSTOM_BUTTON}));
    EXPECT_EQ(manager->getTalentBaseInfo(9).learnState, 0);
    EXPECT_EQ(user().currCoins, 899);

    // The coins are raised while the shop still covers the talent screen, so the screen has to
    // work with the new balance when it comes back.
    manager->setUserInfo(0, "currCoins", 900);
    director().popScene();
    step(2);
    ASSERT_EQ(screen<TalentLayer>(), layer);
    EXPECT_EQ(layer->getCurrTalentId(), 1) << "after the shop the panel shows talent 1";
    // The selection was reset on return, so talent 9 must be picked again before it can be
    // learned.
    tap(find("TowerTalentItemButton3"));
    effects();
    engine::Node* info = find("TalentInfoBg");
    // The learn flash is added as a child of the panel, so the child count shows its arrival and
    // its removal.
    const size_t before = info->getChildrenCount();
    tap(find("ButtonLearnItem"));
    EXPECT_EQ(effects(), (std::vector<GameSound::Id>{GameSound::CLICK_LEARN_TALENT}));
    EXPECT_EQ(user().currCoins, 0);
    EXPECT_EQ(manager->getTalentBaseInfo(9).learnState, 1);
    EXPECT_EQ(panel(), "learned ");
    EXPECT_EQ(look("Tower", 3), "D");
    // Category 1 is the tower: talents 7, 8 and 10 from the setup and now 9.
    EXPECT_EQ(layer->getLearnedCount(1), 4);
    EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>("TowerProgressBar")->getPercent(), 100.0f);
    EXPECT_EQ(info->getChildrenCount(), before + 1) << "the learn flash";
    step(40);
    EXPECT_EQ(info->getChildrenCount(), before) << "the flash removed itself";
    // The host calls were not read earlier in this test, so a single event also shows that the
    // refused try sent none.
    EXPECT_EQ(events(hostCalls(), "TalentEvent"), std::vector<std::string>{"TalentId_09_Learn"});
}

TEST_F(TalentLayerTest, BubblesFollowTheFingerOverTheCategoryIcons) {
    open();
    auto* tower = find<engine::ui::ImageView>("TowerTalentIconBubble");
    auto* prop = find<engine::ui::ImageView>("PropTalentIconBubble");
    ASSERT_FALSE(shown(tower));
    const engine::Vec2 onTower = centreOf(find("TowerTalentIconBg")), onProp = centreOf(find("PropTalentIconBg"));
    touch(engine::TouchPhase::BEGAN, onTower);
    EXPECT_TRUE(shown(tower));
    // One frame more than the 0.15 s of growth, so the scale is read after the action has ended.
    step(framesOf(0.15f) + 1);
    EXPECT_FLOAT_EQ(tower->getScale(), 1.0f);
    touch(engine::TouchPhase::MOVED, onProp);
    EXPECT_FALSE(shown(tower));
    EXPECT_TRUE(shown(prop));
    // The prop bubble has not been pressed before, so its last scale is 0. Growth belongs to the
    // start of a touch, not to a finger moving in.
    EXPECT_FLOAT_EQ(prop->getScale(), 0.0f) << "shown at the scale it last had, without growing";
    touch(engine::TouchPhase::ENDED, onProp);
    EXPECT_FALSE(shown(prop));
    EXPECT_FALSE(shown(tower));
    EXPECT_FALSE(shown(find("HeroTalentIconBubble")));
}

TEST_F(TalentLayerTest, BackLeadsHomeWithoutASound) {
    open();
    effects();
    pressBack();
    step();
    EXPECT_EQ(sceneTag(), 2);
    EXPECT_EQ(effects(), std::vector<GameSound::Id>{});
}

namespace {
// A catalogue with two hero talents only and no prop talents.
class ShortCatalogueTest : public TalentLayerTest {
    std::string extraSql() const override {
        // Leaves hero talents 1 and 2 and the whole tower category; type 2 is the prop category.
        return "DELETE FROM Talent WHERE talentID IN (3, 4, 5, 6) OR talentType = 2;";
    }
};
// No hero talent at all.
class NoHeroTalentTest : public TalentLayerTest {
    std::string extraSql() const override { return "DELETE FROM Talent WHERE talentType = 0;"; }
};
} // namespace

TEST_F(ShortCatalogueTest, ItemsWithoutATalentStayEmptyAndDoNothing) {
    TalentLayer* layer = open();
    EXPECT_EQ(layer->getTalentList(0).size(), 2u);
    EXPECT_TRUE(layer->getTalentList(2).empty());
    for (int k = 3; k <= 6; ++k) {
        EXPECT_FALSE(shown(find("HeroTalentItemFrame" + std::to_string(k))));
        EXPECT_FALSE(find<engine::ui::Button>("HeroTalentItemButton" + std::to_string(k))->isTouchEnabled());
    }
    // These calls pass the touch check and go straight to the lookup: a hero item beyond the two
    // that remain, an item of an empty category, and a category that does not exist. None may
    // change the selection.
    layer->onTouchButtonItem(0, 4, engine::ui::Widget::TouchEventType::ENDED);
    layer->onTouchButtonItem(2, 0, engine::ui::Widget::TouchEventType::ENDED);
    layer->onTouchButtonItem(7, 0, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(layer->getCurrTalentId(), 1);
}

TEST_F(NoHeroTalentTest, AnEmptyHeroCategoryLeavesThePanelEmpty) {
    TalentLayer* layer = open();
    // Id 0 stands for no talent selected.
    EXPECT_EQ(layer->getCurrTalentId(), 0);
    EXPECT_EQ(panel(), "");
    // With plenty of coins, a lack of money cannot be the reason why nothing is paid.
    manager->setUserInfo(0, "currCoins", 100000);
    layer->onTouchButtonLearnItem(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(user().currCoins, 100000);
}
