// The hero screen and its skill popup headless: the hero viewed first, the panel's five states, buying (exact
// coins, one short, and only heroes on sale), choosing the battle hero, the list's taps and drags, the bars, the
// visit counter and the popup.
#include "Main/HeroLayer/HeroLayer.h"

#include "Classes/Main/ScreenTestSupport.h"
#include "Main/HeroLayer/HeroItemLayer.h"
#include "Main/HeroLayer/SkillLayer.h"
#include "Main/ResultLayer/ResultLayer.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using progress_test::ScreenTest;

namespace {

// Fixture for the hero screen. The helpers either go in as a player does, or skip the touch path
// and call the layer directly, so a test can also try what the panel would not offer.
class HeroLayerTest : public ScreenTest {
protected:
    HeroLayer* open() { return run<HeroLayer>(HeroLayer::createScene()); }
    // Marks a hero as owned straight in the data: no coins go, no sound plays and the battle hero
    // stays as it was. The tests call it before open(), so the screen is built with the hero
    // already owned.
    void buy(int heroID) { manager->setHeroBaseInfo(heroID, "unlockStatus", 1); }
    // What the panel offers: N not open, F free, $ price, B buy, S select, U unselect, K skills.
    std::string panel() {
        // The letters come out in the order of the table below, not in screen order, so an
        // expected string must keep that order: a hero on sale gives "$BK", never "BK$".
        std::string out;
        for (auto [name, mark] : {std::pair{"NotOpen", 'N'},
                                  {"FreeUnlock", 'F'},
                                  {"BuyHeroCoin", '$'},
                                  {"ButtonBuyHero", 'B'},
                                  {"ButtonSelectHero", 'S'},
                                  {"ButtonUnselectHero", 'U'},
                                  {"ButtonSkillTip", 'K'}}) {
            engine::Node* node = find(name);
            // Texts are not buttons, so the cast gives null and being shown is enough for them. A
            // button must also accept touches: one that is visible but disabled adds no letter.
            auto* button = dynamic_cast<engine::ui::Button*>(node);
            if (shown(node) && (!button || button->isTouchEnabled())) out += mark;
        }
        return out;
    }
    // Calls the list's callback with the hero's cell instead of tapping it, so the cell need not
    // be scrolled into view. at() throws for a hero without a cell.
    void view(HeroLayer* layer, int heroID) { layer->callbackSelectItem(layer->getHeroItems().at(heroID)); }
    // Runs a button's handler on the current hero screen even when the panel hides or disables
    // that button. This tests the handler's own checks, which a tap could not reach.
    static void press(void (HeroLayer::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType)) {
        (screen<HeroLayer>()->*handler)(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    }
    // The search starts at the hero's cell because every cell is asked for a node of the same
    // name.
    bool battleMark(HeroLayer* layer, int heroID) {
        return shown(find("HeroSelect", layer->getHeroItems().at(heroID)));
    }
};

} // namespace

// Viewing a hero and sending it to battle are separate states: with no battle hero (id 0) the
// screen views hero 1, yet no cell carries the battle mark.
TEST_F(HeroLayerTest, TheScreenOpensOnTheBattleHeroOrElseOnHeroOne) {
    HeroLayer* layer = open();
    EXPECT_EQ(layer->getCurrHeroID(), 1);
    EXPECT_EQ(layer->getBattleHeroID(), 0);
    for (const auto& [id, cell] : layer->getHeroItems())
        EXPECT_FALSE(battleMark(layer, id)) << id;
    EXPECT_EQ(layer->getHeroItems().size(), 4u);
    EXPECT_TRUE(layer->getHeroItems().at(1)->isSelect());
    director().reset();

    buy(2);
    // Owned and set as battle hero together, the same state a purchase leaves behind.
    manager->setUserInfo(0, "heroID", 2);
    layer = open();
    EXPECT_EQ(layer->getCurrHeroID(), 2);
    EXPECT_TRUE(battleMark(layer, 2));
    EXPECT_EQ(panel(), "UK");
    EXPECT_EQ(find<engine::ui::Text>("HeroName")->getString(), "Brakka");
}

TEST_F(HeroLayerTest, ThePanelOffersWhatTheHerosStateAllows) {
    buy(3);
    HeroLayer* layer = open();
    struct Case {
        int hero;
        const char* offers;
    };
    const Case cases[] = {
        {1, "FK"},  // on sale but never sold: it joins free, so no price stands under its text
        {2, "$BK"}, // on sale
        {3, "SK"},  // bought, not in battle
        {4, "N"},   // not open: not sold either
    };
    // One screen shows all four heroes in turn, so each view must also clear what the previous one
    // showed: going from hero 1 to hero 2, the F has to go when the $ and B appear.
    for (const Case& c : cases) {
        view(layer, c.hero);
        EXPECT_EQ(panel(), c.offers) << "hero " << c.hero;
    }
    // The data changes under an open screen, and viewing hero 3 again is what brings the panel up
    // to date.
    manager->setUserInfo(0, "heroID", 3);
    view(layer, 3);
    EXPECT_EQ(panel(), "UK") << "bought, in battle";

    // A hero that is not open: full bars without numbers, and a tip.
    hostCalls();
    view(layer, 4);
    EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>("HeroBloodBar")->getPercent(), 100.0f);
    EXPECT_FALSE(shown(find("HeroBloodNum")));
    EXPECT_EQ(find<engine::ui::Text>("HeroName")->getString(), "The Stranger");
    bool toast = false;
    // The tip is recognised by its z order among the layer's direct children.
    for (engine::Node* child : layer->getChildren())
        toast = toast || child->getLocalZOrder() == TipToast::kZOrder;
    EXPECT_TRUE(toast);
}

TEST_F(HeroLayerTest, TheFreeHerosTextNamesTheMapWhoseWinGivesIt) {
    // The result screen gives hero 1 on a win of map id kFreeHeroFirstMapID or later; maps count from 1 for the
    // player.
    open();
    const std::string text = find<engine::ui::Text>("FreeUnlock")->getString();
    // Ids count from 0, hence the + 1: if the first id were 4, the text would have to say "map 5".
    EXPECT_NE(text.find("map " + std::to_string(ResultLayer::kFreeHeroFirstMapID + 1)), std::string::npos) << text;
}

TEST_F(HeroLayerTest, BuyingWithExactlyThePriceMakesTheHeroTheBattleHero) {
    // Exactly hero 2's price, so the purchase must succeed and leave 0. The next test starts with
    // 2999 and must fail.
    manager->setUserInfo(0, "currCoins", 3000);
    HeroLayer* layer = open();
    view(layer, 2);
    // The results of these two reads are dropped on purpose: the exact comparisons below must see
    // only what the tap on the buy button causes.
    effects();
    hostCalls();
    tap(find("ButtonBuyHero"));
    EXPECT_EQ(user().currCoins, 0);
    EXPECT_EQ(user().heroID, 2);
    EXPECT_EQ(manager->getHeroBaseInfo(2).unlockStatus, 1);
    // Read with SQL, so the purchase must have reached the database and not just the manager's
    // copy in memory.
    EXPECT_EQ(storedInt("SELECT unlockStatus FROM Hero WHERE heroID = 2"), 1);
    EXPECT_EQ(task(TaskType::Hero, HeroTask::OwnHero2).finishStatus, FinishStatus::Finished);
    // This counter adds up coins spent, not purchases: one hero bought gives 3000.
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kUseCoinCount, 0), 3000);
    EXPECT_EQ(effects(), (std::vector<GameSound::Id>{GameSound::CLICK_CUSTOM_BUTTON, GameSound::BUY_HERO_SUCCESS}));
    std::vector<std::string> calls = hostCalls();
    EXPECT_EQ(events(calls, "HeroEvent"), std::vector<std::string>{"HeroId_02_Buy"});
    EXPECT_EQ(events(calls, "TaskEvent"), std::vector<std::string>{"Task_03_01_Finish"});
    EXPECT_TRUE(battleMark(layer, 2));
    EXPECT_FALSE(shown(find("HeroUnlock", layer->getHeroItems().at(2))));
    EXPECT_EQ(panel(), "UK");
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount")->getString(), "0");

    // Leaving and coming back shows the same.
    director().reset();
    layer = open();
    EXPECT_EQ(layer->getCurrHeroID(), 2);
    EXPECT_TRUE(battleMark(layer, 2));
}

TEST_F(HeroLayerTest, OneCoinShortPlaysTheFlashAndOpensTheShop) {
    manager->setUserInfo(0, "currCoins", 2999);
    HeroLayer* layer = open();
    view(layer, 2);
    engine::Node* floor = find("HeroFloor");
    const size_t before = floor->getChildrenCount();
    tap(find("ButtonBuyHero"));
    // Counted before step(), because after that frame the shop is the running scene.
    EXPECT_EQ(floor->getChildrenCount(), before + 1) << "the flash plays also when the coins are short";
    step();
    EXPECT_EQ(sceneTag(), kShopTag);
    // A refused purchase leaves all three values alone: coins, ownership and battle hero.
    EXPECT_EQ(user().currCoins, 2999);
    EXPECT_EQ(manager->getHeroBaseInfo(2).unlockStatus, 0);
    EXPECT_EQ(user().heroID, 0);
}

TEST_F(HeroLayerTest, OnlyAHeroOnSaleIsSoldAndOnlyABoughtHeroGoesToBattle) {
    manager->setUserInfo(0, "currCoins", 100000);
    buy(3);
    HeroLayer* layer = open();
    // Hero 1 is free, hero 3 already owned and hero 4 not open. The 100000 coins are far above
    // hero 2's price of 3000, so a refusal cannot come from a lack of coins.
    for (int hero : {1, 3, 4}) {
        view(layer, hero);
        press(&HeroLayer::onTouchButtonBuyHero);
    }
    // A scene change shows only after a frame, so without this step the tag check could miss the
    // shop opening.
    step();
    EXPECT_EQ(user().currCoins, 100000);
    EXPECT_EQ(sceneTag(), HeroLayer::kSceneTag);
    // None of these three is owned. The id is checked after each press, so one wrong acceptance
    // cannot be hidden by the next.
    for (int hero : {1, 2, 4}) {
        view(layer, hero);
        press(&HeroLayer::onTouchButtonSelectHero);
        EXPECT_EQ(user().heroID, 0) << "hero " << hero;
    }
    view(layer, 3);
    press(&HeroLayer::onTouchButtonSelectHero);
    EXPECT_EQ(user().heroID, 3);
    EXPECT_TRUE(battleMark(layer, 3));
    EXPECT_EQ(panel(), "UK");
    // Unselecting sets the id back to 0 but keeps the hero owned, so the panel returns to "SK" and
    // not to a purchase offer.
    press(&HeroLayer::onTouchButtonUnselectHero);
    EXPECT_EQ(user().heroID, 0);
    for (const auto& [id, cell] : layer->getHeroItems())
        EXPECT_FALSE(battleMark(layer, id)) << id;
    EXPECT_EQ(panel(), "SK");
}

TEST_F(HeroLayerTest, ATapOnACellViewsItsHeroAndADragOfTheListDoesNot) {
    HeroLayer* layer = open();
    engine::ui::ScrollView* list = layer->getHeroList();
    EXPECT_NEAR(list->getInnerContainerSize().height, 4 * HeroLayer::kCellSlot, 0.01f);
    effects();
    engine::Node* cell3 = find("ButtonHeroIcon", layer->getHeroItems().at(3));
    engine::Vec2 at = centreOf(cell3);
    // The drag begins and ends over the list from the centre of cell 3's button, so only the
    // movement tells it from a tap.
    drag(at, at + engine::Vec2(0, 30));
    EXPECT_EQ(layer->getCurrHeroID(), 1);
    // Gives the list time to settle. The cell's centre is then worked out again, as the drag may
    // have moved it away from the old point.
    step(30);
    tap(centreOf(cell3)); // where the cell stands now
    EXPECT_EQ(layer->getCurrHeroID(), 3);
    // The recording was emptied before the drag, so a single sound also proves that the drag made
    // none.
    EXPECT_EQ(effects(), std::vector<GameSound::Id>{GameSound::CLICK_HERO_ICON});
    EXPECT_TRUE(layer->getHeroItems().at(3)->isSelect());
    EXPECT_FALSE(layer->getHeroItems().at(1)->isSelect());
}

TEST_F(HeroLayerTest, TheBarsCompareLevelOneWithLevelFiveAndNeverDivideByZero) {
    // A wait time is better when shorter. The expected bar is a third, not the plain ratio 1.0 /
    // 2.0 = 50 percent, while the number beside it is the level 1 wait time itself with two
    // decimals.
    manager->setHeroLevelBaseInfo(2, 1, "attackWaitTime", 2.0f);
    manager->setHeroLevelBaseInfo(2, 5, "attackWaitTime", 1.0f);
    // Level 5 values are the divisors of the bars, so zeros here are the case that must give an
    // empty bar. The numbers stay visible, unlike those of a hero that is not open.
    manager->setHeroLevelBaseInfo(3, 5, "bloodCount", 0);
    manager->setHeroLevelBaseInfo(3, 5, "attackValue", 0);
    HeroLayer* layer = open();
    view(layer, 2);
    EXPECT_NEAR(find<engine::ui::LoadingBar>("HeroAttackSpeedBar")->getPercent(), 100.0f / 3.0f, 0.01f);
    EXPECT_EQ(find<engine::ui::GlyphText>("HeroAttackSpeedNum")->getString(), "2.00");
    const HeroLevelBaseInfo l1 = manager->getHeroLevelBaseInfo(2, 1), l5 = manager->getHeroLevelBaseInfo(2, 5);
    // The float factor comes first, so the quotient keeps its fraction even if both counts are
    // whole numbers.
    EXPECT_NEAR(find<engine::ui::LoadingBar>("HeroBloodBar")->getPercent(), 100.0f * l1.bloodCount / l5.bloodCount,
                0.01f);
    view(layer, 3);
    EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>("HeroBloodBar")->getPercent(), 0.0f);
    EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>("HeroAttackBar")->getPercent(), 0.0f);
    EXPECT_TRUE(shown(find("HeroBloodNum")));
}

TEST_F(HeroLayerTest, EveryFinishedEntryCountsAsAVisitTheShopsReturnIncluded) {
    open();
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kEnterHeroLayerCount, 0), 1);
    tap(find("ButtonBuyCoin"));
    step();
    ASSERT_EQ(sceneTag(), kShopTag);
    // The shop lies on top of the hero screen, so popping it returns to that screen, and this
    // return is the second visit.
    director().popScene();
    step(2);
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kEnterHeroLayerCount, 0), 2);
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kEnterTowerLayerCount, 0), 0);
    // The cells filled themselves again, with the frames of the screen's sheet.
    for (const auto& [id, cell] : screen<HeroLayer>()->getHeroItems()) {
        auto* head = find<engine::Sprite>("HeroIcon", cell);
        EXPECT_EQ(head->getSpriteFrameName(), "herolayer_herohead" + std::to_string(id) + ".png");
        // A sprite could hold the right name without an image, so the frame itself is checked too.
        EXPECT_NE(head->getSpriteFrame(), nullptr);
    }
}

TEST_F(HeroLayerTest, TheSkillPopupShowsTheHerosSkillsSwallowsTouchesAndClosesOnce) {
    buy(2);
    manager->setUserInfo(0, "heroID", 2);
    HeroLayer* layer = open();
    tap(find("ButtonSkillTip"));
    auto* popup = dynamic_cast<SkillLayer*>(layer->getChildByTag(SkillLayer::kPopupTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shown(find("MaskBg")));
    EXPECT_EQ(find<engine::ui::Text>("SkillName1", popup)->getString(), "Ground Breaker");
    EXPECT_EQ(find<engine::ui::Text>("SkillName2", popup)->getString(), "Iron Skin");
    // The icon number follows the skill, not the slot: hero 2's second slot shows icon 4.
    EXPECT_EQ(find<engine::Sprite>("SkillIcon2", popup)->getSpriteFrameName(), "skilllayer_icon4.png");
    // A touch on the screen below reaches nothing.
    tap(find("ButtonUnselectHero"));
    // Had the touch got through the popup, the unselect button would have set this to 0.
    EXPECT_EQ(user().heroID, 2);
    // Back closes the popup only, then leaves.
    pressBack();
    EXPECT_EQ(layer->getChildByTag(SkillLayer::kPopupTag), nullptr);
    EXPECT_FALSE(shown(find("MaskBg")));
    EXPECT_EQ(sceneTag(), HeroLayer::kSceneTag);

    // The close button: the owner hides the mask, then the popup goes.
    tap(find("ButtonSkillTip"));
    // Looked up afresh, since the popup closed by the back key is no longer a child of the layer.
    popup = dynamic_cast<SkillLayer*>(layer->getChildByTag(SkillLayer::kPopupTag));
    ASSERT_NE(popup, nullptr);
    tap(find("ButtonClose", popup));
    EXPECT_EQ(layer->getChildByTag(SkillLayer::kPopupTag), nullptr);
    EXPECT_FALSE(shown(find("MaskBg")));
    pressBack();
    EXPECT_EQ(sceneTag(), 2);
}

TEST_F(HeroLayerTest, AHeroWithOneSkillShowsOneSlot) {
    // A skill id of 0 means no second skill, and the slot's icon, name and description must all be
    // hidden.
    manager->setHeroBaseInfo(2, "heroSkillB", 0);
    buy(2);
    HeroLayer* layer = open();
    // No hero is in battle in this test, so the popup has to work from the hero being viewed.
    view(layer, 2);
    tap(find("ButtonSkillTip"));
    engine::Node* popup = layer->getChildByTag(SkillLayer::kPopupTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shown(find("SkillIcon1", popup)));
    EXPECT_TRUE(shown(find("SkillName1", popup)));
    EXPECT_FALSE(shown(find("SkillIcon2", popup)));
    EXPECT_FALSE(shown(find("SkillName2", popup)));
    EXPECT_FALSE(shown(find("SkillDesc2", popup)));
}
