// The screens a player meets first, in both languages: the start-up screen, the home hub with its guide, popups,
// daily gift and coin shop, the map selection's pages with its guide, and the loading scene with each tip.
#include "layout/LayoutTestSupport.h"

#include "Main/HomeLayer/HomeLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"
#include "Main/MapLayer/MapLayer.h"
#include "Main/ShopLayer/ShopLayer.h"

namespace {

using layout_test::ScreenLayoutTest;

class MenuLayoutTest : public ScreenLayoutTest {
protected:
    void laterVisit() {
        settings()->setBoolForKey("isFinishClickBattleGuide", true);
        settings()->setBoolForKey(MapLayer::kGuideFlag, true);
    }
    void noGiftToday() { settings()->setCurrLoginTime(-1); }
};

TEST_P(MenuLayoutTest, StartUp) {
    show(InitLayer::createScene(), 60);
    check("startup");
}

TEST_P(MenuLayoutTest, HomeHubAndItsPopups) {
    show(HomeLayer::createScene(), 120);
    check("home_guide");
    director().reset();

    laterVisit();
    settings()->setCurrLoginTime(0);
    show(HomeLayer::createScene(), 120);
    check("logingift");
    tapNode("Button_Item");
    step(20);
    check("logingift_claimed");
    step(170);
    check("home");

    tapNode("ButtonSet");
    step(20);
    check("settings");
    pressBack();
    tapNode("ButtonAchieveIconBg");
    step(20);
    check("achieve");
    pressBack();
    step(5);
    // Back with nothing open and no host: the game's own question whether to quit.
    pressBack();
    step(5);
    check("home_quit");
    pressBack();
}

TEST_P(MenuLayoutTest, CoinShop) {
    show(ShopLayer::createScene(), 20);
    check("shop");
}

TEST_P(MenuLayoutTest, MapPages) {
    show(MapLayer::createScene(), 120);
    check("map_guide");
    director().reset();

    laterVisit();
    noGiftToday();
    data()->setUserInfo(0, "currMapID", 0);
    show(MapLayer::createScene(), 20);
    check("map_first");
    for (int page = 0; page < 5; ++page) {
        drag(engine::Vec2(1200, 300), engine::Vec2(100, 300));
        step(60);
    }
    step(30);
    check("map_last");
}

TEST_P(MenuLayoutTest, LoadingWithEachTip) {
    LoadingLayer::resetTipCounter();
    for (int tip = 1; tip <= LoadingLayer::kTipCount; ++tip) {
        show(LoadingLayer::createScene(), 60);
        check("loading_tip" + std::to_string(tip));
        director().reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, MenuLayoutTest, ::testing::Values("en", "zh"), layout_test::languageName);

} // namespace
