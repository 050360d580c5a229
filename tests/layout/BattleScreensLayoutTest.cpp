// The battle as a player sees it, in both languages: the level banner, the HUD, the cancel-dispatch popup, the
// pause dialog, the prop shop, the luck box, the rate prompt and the result screen (a three-star win with its
// cards, the free hero, a loss and the settle guide), drawn over a running battle through the battle's own calls.
#include "layout/LayoutTestSupport.h"

#include "Main/GameLayer/BattleAutoPlayer.h"
#include "Main/GameLayer/GameLayer.h"

#include <cmath>

namespace {

using layout_test::ScreenLayoutTest;

class BattleLayoutTest : public ScreenLayoutTest {
protected:
    // A battle of the map on stage, `frames` frames after it began (the banner holds its first 2.2 s).
    GameLayer* battle(int mapID, int frames) {
        data()->setUserInfo(0, "currMapID", mapID);
        show(GameLayer::createScene(), frames);
        return screen<GameLayer>();
    }
    // Plays the battle to its end, undrawn (the frames advance without being drawn; the backend stays, so the
    // pictures loaded meanwhile are decoded for drawing), with the game's own player for the player's side (or
    // nobody), until the rate prompt or the result screen is shown; then draws a frame.
    void playToEnd(GameLayer* layer, bool autoplay) {
        BattleAutoPlayer player(layer);
        for (int frame = 0; frame < 60 * 900; ++frame) {
            if (layer->getChildByTag(GameLayer::kResultLayerTag) || layer->getChildByTag(GameLayer::kRateLayerTag))
                break;
            if (autoplay) player.update();
            director().advance(engine::Director::FIXED_DT);
        }
        ASSERT_TRUE(layer->getChildByTag(GameLayer::kResultLayerTag) || layer->getChildByTag(GameLayer::kRateLayerTag))
            << "the battle did not end";
        step();
    }
    // The window point of a tower.
    static engine::Vec2 windowOf(GameLayer* layer, const TowerConfigInfo& tower) {
        return layer->getMapLayer()->convertToWorldSpace(tower.position);
    }
};

TEST_P(BattleLayoutTest, BannerHudAndPopups) {
    data()->setUserInfo(0, "currCoins", 3000);
    for (int prop = 0; prop < 4; ++prop)
        data()->setPropBaseInfo(prop, "currCount", prop == 1 ? 0 : 2);
    GameLayer* layer = battle(6, 60);
    ASSERT_TRUE(layer);
    check("battle_banner");
    step(140);
    check("battle_hud");

    // A stream from an own tower to a linked one, then a tap on the sending tower: the cancel popup.
    const TowerConfigInfo* own = nullptr;
    const TowerConfigInfo* target = nullptr;
    for (const TowerConfigInfo& tower : layer->getTowerConfigInfos()) {
        if (tower.userId != 0 || tower.connIds.empty() || own) continue;
        for (const TowerConfigInfo& other : layer->getTowerConfigInfos())
            if (other.id == tower.connIds.front()) own = &tower, target = &other;
    }
    ASSERT_TRUE(own && target);
    drag(windowOf(layer, *own), windowOf(layer, *target), 12);
    step(120);
    tap(windowOf(layer, *own));
    step(10);
    check("battle_cancel");
    tap(engine::Vec2(1240, 40));
    step(10);

    pressBack();
    step(20);
    check("battle_pause");
    tapNode("ButtonPlay");
    step(30);

    tapNode("BuyPropButton_1");
    step(60);
    check("battle_propshop");
    pressBack();
    step(40);

    layer->addLuckBoxLayer();
    step(75);
    check("battle_luckbox");
    tap(engine::Vec2(640, 360));
    step(80);
    check("battle_luckbox_prop");
}

TEST_P(BattleLayoutTest, RatePromptAndResults) {
    // The first three-star win on map 8: the rate prompt, then the settle guide over the cards.
    GameLayer* layer = battle(7, 1);
    ASSERT_TRUE(layer);
    playToEnd(layer, true);
    step(20);
    check("battle_rate");
    tapNode("ButtonNextTime");
    step(240);
    check("result_guide");
    director().reset();

    // A later win: the cards, one picked and the others revealed, then the buttons.
    settings()->setBoolForKey("isFinishSettleGuide", true);
    settings()->setBoolForKey("isRated", true);
    data()->setHeroBaseInfo(1, "unlockStatus", 1);
    layer = battle(7, 1);
    ASSERT_TRUE(layer);
    playToEnd(layer, true);
    step(150);
    check("result_cards");
    tapNode("Button_RewardCard2");
    step(90);
    check("result_revealed");
    step(90);
    check("result_win3");
    director().reset();

    // A win on map 6 before the first hero is owned: the free hero.
    data()->setHeroBaseInfo(1, "unlockStatus", 0);
    layer = battle(5, 1);
    ASSERT_TRUE(layer);
    playToEnd(layer, true);
    step(150);
    if (shown("Button_RewardCard1")) tapNode("Button_RewardCard1");
    step(200);
    check("result_hero");
    director().reset();

    // A loss: nobody plays the player's side.
    layer = battle(9, 1);
    ASSERT_TRUE(layer);
    playToEnd(layer, false);
    step(40);
    check("result_lost");
}

INSTANTIATE_TEST_SUITE_P(Layout, BattleLayoutTest, ::testing::Values("en", "zh"), layout_test::languageName);

} // namespace
