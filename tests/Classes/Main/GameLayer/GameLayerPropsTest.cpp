// The props' buttons, stock, cooldowns, pick-up and cast, the computer side's schedule and aim and the buy buttons
// that open the prop shop, frame by frame on a fixture battle with the real HUD and effect files.
#include "Classes/Main/GameLayer/PropsTestSupport.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/PropShopLayer/PropShopLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "support/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::TouchPhase;
using engine::Vec2;
using testing_support::FixtureMap;
using testing_support::PropsTest;

namespace {

class GameLayerPropsTest : public PropsTest {
protected:
    // Two towers of the player (ids 1, 2) and two of side 1 (3, 4) in a row 300 apart; side 1 neither recruits nor
    // sends for a long while.
    GameLayer* start(int fire, int freeze, int lightning, int horn) {
        installMap(kMap, FixtureMap::line({0, 0, 1, 1}));
        setSide(kMap, 1, 1, 20, 40, 100, 100);
        setStocks(fire, freeze, lightning, horn);
        return startBattle(kMap);
    }
    engine::ui::LoadingBar* bar(int id) const {
        return hud<engine::ui::LoadingBar>("PropIconBar_" + std::to_string(id));
    }
    engine::ui::Button* buy(int id) const { return hud<engine::ui::Button>("BuyPropButton_" + std::to_string(id)); }
};

} // namespace

TEST_F(GameLayerPropsTest, EachButtonShowsItsStockAndOffersTheShopExactlyForAPropOwnedNone) {
    ASSERT_NE(start(0, 1, 3, 9), nullptr);
    const int stocks[] = {0, 1, 3, 9};
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        const bool owned = stocks[id] > 0;
        EXPECT_EQ(hud<engine::ui::GlyphText>("PropCount_" + std::to_string(id))->getString(),
                  std::to_string(stocks[id]));
        EXPECT_EQ(hud("PropCountBg_" + std::to_string(id))->isVisible(), owned);
        EXPECT_EQ(hud("PropCount_" + std::to_string(id))->isVisible(), owned);
        EXPECT_EQ(icon(id)->getSpriteFrameName(),
                  "gamelayer_propicon" + std::to_string(id) + (owned ? "_normal.png" : "_disable.png"));
        EXPECT_TRUE(icon(id)->isVisible());
        EXPECT_FALSE(bar(id)->isVisible());
        EXPECT_EQ(buy(id)->isVisible(), !owned);
        EXPECT_EQ(buy(id)->isTouchEnabled(), !owned);
        EXPECT_EQ(battle()->isPropReady(0, id), owned);
    }
}

TEST_F(GameLayerPropsTest, OnlyAnOwnedReadyPropIsPickedUpUnderItsIconWithAGreyRangeMarkerAtTheFinger) {
    ASSERT_NE(start(2, 0, 1, 1), nullptr);
    GameLayer* layer = battle();
    // None owned: its icon picks nothing up (its buy button is there instead, above the icon's corner).
    EXPECT_FALSE(layer->isSelectedProp(iconAt(1)));
    // The HUD panel beside the icons picks nothing up either.
    EXPECT_FALSE(layer->isSelectedProp(Vec2(640, 690)));
    EXPECT_EQ(layer->getPropAttackRange(), nullptr);
    EXPECT_EQ(played("ClickCustomButton"), 0);

    const Vec2 finger = iconAt(0) + Vec2(10, -12);
    ASSERT_TRUE(layer->isSelectedProp(finger));
    EXPECT_EQ(layer->getSelectedPropID(), 0);
    EXPECT_EQ(icon(0)->getSpriteFrameName(), "gamelayer_propicon0_select.png");
    EXPECT_EQ(played("ClickCustomButton"), 1);
    PropAttackRange* marker = layer->getPropAttackRange();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getParent(), hud("PropLayer"));
    EXPECT_EQ(marker->getPosition(), finger);
    EXPECT_EQ(marker->getPropBaseInfo().propID, 0);
    EXPECT_TRUE(marker->getRangeSprite()->isGrey());
    // The fire marker's hit ellipse is 90 by 46 units (0.3 and 0.27 of its 300 x 170 picture).
    EXPECT_EQ(marker->getContentSize(), engine::Size(300, 170));

    // Picked up again, the old marker goes: one marker on the layer.
    ASSERT_TRUE(layer->isSelectedProp(iconAt(2)));
    EXPECT_EQ(layer->getSelectedPropID(), 2);
    int markers = 0;
    for (engine::Node* child : hud("PropLayer")->getChildren())
        markers += dynamic_cast<PropAttackRange*>(child) != nullptr;
    EXPECT_EQ(markers, 1);
    layer->releaseSelectedProp();
    EXPECT_TRUE(hud("PropLayer")->getChildren().empty());

    // A cooling prop is not picked up although owned.
    ASSERT_TRUE(layer->isSelectedProp(iconAt(0)));
    layer->dragSelectedProp(windowOf(towerAt(1, 3)) - iconAt(0));
    ASSERT_TRUE(layer->releaseSelectedProp());
    EXPECT_FALSE(layer->isSelectedProp(iconAt(0)));
}

TEST_F(GameLayerPropsTest, TheMarkerShowsInColourExactlyOverATowerThePropActsOn) {
    ASSERT_NE(start(1, 1, 1, 1), nullptr);
    struct Case {
        int prop;
        Vec2 at; // map point
        bool coloured;
    };
    const Vec2 own = towerAt(0, 1), enemy = towerAt(1, 3);
    const Case cases[] = {
        {0, enemy, true},
        {0, own, false},
        {0, enemy + Vec2(95, 0), false},
        {0, enemy + Vec2(0, 40), true},
        {0, enemy + Vec2(0, 50), false},
        {2, enemy, true},
        {1, own + Vec2(60, 0), false},
        {3, own, true},
        {3, enemy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "prop " << c.prop << " at " << c.at.x << "," << c.at.y);
        ASSERT_TRUE(battle()->isSelectedProp(iconAt(c.prop)));
        battle()->dragSelectedProp(windowOf(c.at) - iconAt(c.prop));
        EXPECT_EQ(battle()->getPropAttackRange()->getPosition(), windowOf(c.at));
        EXPECT_EQ(!battle()->getPropAttackRange()->getRangeSprite()->isGrey(), c.coloured);
        battle()->dragSelectedProp(Vec2(0, 300)); // away over the HUD: grey again
        EXPECT_TRUE(battle()->getPropAttackRange()->getRangeSprite()->isGrey());
        battle()->releaseSelectedProp(); // over the HUD: nothing is cast
    }
    EXPECT_EQ(storedStock(0), 1);
}

TEST_F(GameLayerPropsTest, AReleaseOnATowerCastsAndSpendsOneWhileAReleaseOnNothingChangesNothing) {
    OSTROVEL_START_HOST();
    ASSERT_NE(start(2, 0, 0, 0), nullptr);
    testing_support::takeHostCalls();
    const int tasks = storedPropTask();

    // Dropped on empty ground: no cast; the stock, the ready flag and the counters stay; the marker goes.
    carry(0, windowOf(Vec2(640, 200)));
    EXPECT_FALSE(battle()->isPropDrag());
    EXPECT_EQ(battle()->getPropAttackRange(), nullptr);
    EXPECT_EQ(battle()->getSelectedPropID(), -1);
    EXPECT_EQ(icon(0)->getSpriteFrameName(), "gamelayer_propicon0_normal.png");
    EXPECT_EQ(storedStock(0), 2);
    EXPECT_TRUE(battle()->isPropReady(0, 0));
    EXPECT_FALSE(battle()->isPropCoolDown(0, 0));
    EXPECT_EQ(storedPropTask(), tasks);
    EXPECT_EQ(played("FireAttack"), 0);

    // Dropped on an enemy tower: cast, one spent (in the file too), the task counter and the host told.
    carry(0, windowOf(towerAt(1, 3)));
    EXPECT_EQ(played("FireAttack"), 1);
    EXPECT_EQ(storedStock(0), 1);
    EXPECT_EQ(hud<engine::ui::GlyphText>("PropCount_0")->getString(), "1");
    EXPECT_FALSE(battle()->isPropReady(0, 0));
    EXPECT_TRUE(battle()->isPropCoolDown(0, 0));
    EXPECT_EQ(storedPropTask(), tasks + 1);
    const auto calls = testing_support::takeHostCalls();
    EXPECT_EQ(calls, std::vector<std::string>{"uploadPropUsed(IIF)V 0,1,100.0"});
    EXPECT_EQ(icon(0)->getSpriteFrameName(), "gamelayer_propicon0_normal.png");
    EXPECT_FALSE(buy(0)->isVisible());
    EXPECT_FALSE(battle()->isPropDrag());

    // The last one spent: the icon turns to its disabled look and the buy button is offered.
    run(15.1f);
    carry(0, windowOf(towerAt(1, 4)));
    EXPECT_EQ(storedStock(0), 0);
    EXPECT_EQ(icon(0)->getSpriteFrameName(), "gamelayer_propicon0_disable.png");
    EXPECT_FALSE(hud("PropCountBg_0")->isVisible());
    EXPECT_TRUE(buy(0)->isVisible());
    EXPECT_TRUE(buy(0)->isTouchEnabled());
    run(20.0f);
    EXPECT_FALSE(battle()->isSelectedProp(iconAt(0))); // ready again, but none is left
}

TEST_F(GameLayerPropsTest, TheCooldownBarRunsFromAFullBarDownToNothingOverTheCooldown) {
    ASSERT_NE(start(3, 0, 0, 0), nullptr);
    ASSERT_FLOAT_EQ(battle()->getPropWaitTime(0, 0), 15.0f);
    carry(0, windowOf(towerAt(1, 3)));
    ASSERT_TRUE(battle()->isPropCoolDown(0, 0));
    // Seconds after the cast (one frame of the three the carry took counted already) and the percent left.
    struct Sample {
        float seconds;
        float percent;
    };
    const Sample samples[] = {{0.0f, 100.0f}, {1.5f, 90.0f}, {7.5f, 50.0f}, {13.5f, 10.0f}, {14.9f, 0.66f}};
    float elapsed = 0.0f;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.seconds);
        run(s.seconds - elapsed);
        elapsed = s.seconds;
        const float left = battle()->getPropCurrWaitTime(0, 0);
        EXPECT_NEAR(bar(0)->getPercent(), left / 15.0f * 100.0f, 0.01f);
        EXPECT_NEAR(bar(0)->getPercent(), s.percent, 0.5f);
        EXPECT_TRUE(bar(0)->isVisible());
        EXPECT_FALSE(battle()->isSelectedProp(iconAt(0)));
    }
    // The frame the time runs out: hidden, ready, the full length set back; the prop is picked up again.
    const int frames = stepsUntil([&] { return !battle()->isPropCoolDown(0, 0); }, 60);
    EXPECT_LE(frames, 7);
    EXPECT_FALSE(bar(0)->isVisible());
    EXPECT_TRUE(battle()->isPropReady(0, 0));
    EXPECT_FLOAT_EQ(battle()->getPropCurrWaitTime(0, 0), 15.0f);
    EXPECT_TRUE(battle()->isSelectedProp(iconAt(0)));

    // A paused battle counts nothing down.
    battle()->releaseSelectedProp();
    carry(0, windowOf(towerAt(1, 4)));
    const float left = battle()->getPropCurrWaitTime(0, 0);
    battle()->setPause(true);
    run(2.0f);
    EXPECT_FLOAT_EQ(battle()->getPropCurrWaitTime(0, 0), left);
    battle()->setPause(false);
}

TEST_F(GameLayerPropsTest, ACooldownOfNoLengthEndsAtOnceInsteadOfNeverEnding) {
    // Talent 11 at 100 % (or more) leaves every prop of the player without a cooldown.
    for (int value : {100, 150}) {
        SCOPED_TRACE(value);
        learnTalent(11, value);
        ASSERT_NE(start(2, 0, 0, 0), nullptr);
        EXPECT_FLOAT_EQ(battle()->getPropWaitTime(0, 0), 0.0f);
        carry(0, windowOf(towerAt(1, 3)));
        step();
        EXPECT_FALSE(battle()->isPropCoolDown(0, 0));
        EXPECT_TRUE(battle()->isPropReady(0, 0));
        EXPECT_FALSE(bar(0)->isVisible());
        EXPECT_FALSE(std::isnan(bar(0)->getPercent()));
        EXPECT_TRUE(battle()->isSelectedProp(iconAt(0)));
        battle()->releaseSelectedProp();
    }
}

TEST_F(GameLayerPropsTest, TalentSixteenGivesTheSpentPropBackOnARollOfFiveOrLessDrawnAtTheClocksSecond) {
    // Seconds of the clock whose roll (the stream seeded with them) is lucky and unlucky.
    long lucky = -1, unlucky = -1;
    for (long second = 1800000000; second < 1800100000 && (lucky < 0 || unlucky < 0); ++second) {
        GameUtils::seedRandom(second);
        const int roll = GameUtils::randomNum(1, 100);
        if (roll <= 5 && lucky < 0) lucky = second;
        if (roll > 5 && unlucky < 0) unlucky = second;
    }
    ASSERT_GE(lucky, 0);
    struct Case {
        bool learned;
        long second;
        int after; // stock after one cast from 1
    };
    const Case cases[] = {{true, lucky, 2}, {true, unlucky, 0}, {false, lucky, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.learned << " " << c.second);
        if (c.learned)
            learnTalent(16, 5);
        else
            sql("UPDATE Talent SET learnState = 0 WHERE talentID = 16;");
        ASSERT_NE(start(1, 0, 0, 0), nullptr);
        const long long ms = c.second * 1000LL + 400;
        GameDataManager::setClock([ms] { return ms; });
        carry(0, windowOf(towerAt(1, 3)));
        EXPECT_EQ(storedStock(0), c.after);
        EXPECT_EQ(hud<engine::ui::GlyphText>("PropCount_0")->getString(), std::to_string(c.after));
        EXPECT_EQ(hud("PropCountBg_0")->isVisible(), c.after > 0);
    }
}

TEST_F(GameLayerPropsTest, TheComputerAimsAtThePlayersWeakestTowerAndSoundsItsHornOverItsOwnWeakest) {
    ASSERT_NE(start(0, 0, 0, 0), nullptr);
    GameLayer* layer = battle();
    struct Case {
        int delta1, delta2; // idle soldiers added to the player's towers 1 and 2
        int prop;
        int expectedSide, expectedId;
    };
    // Side 1's towers 3 and 4 both hold 20: the later id wins the tie. The player's hold 8 each at the start.
    const Case cases[] = {
        {0, 0, 0, 0, 2},
        {0, 3, 1, 0, 1},
        {5, 0, 2, 0, 2},
        {0, 0, 3, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta1 << " " << c.delta2 << " prop " << c.prop);
        layer->setCurrIdleSoldierCount(0, 1, c.delta1);
        layer->setCurrIdleSoldierCount(0, 2, c.delta2);
        Vec2 pos;
        ASSERT_TRUE(layer->findPropAttackPosition(1, c.prop, pos));
        EXPECT_EQ(pos, towerAt(c.expectedSide, c.expectedId));
        layer->setCurrIdleSoldierCount(0, 1, -c.delta1);
        layer->setCurrIdleSoldierCount(0, 2, -c.delta2);
    }
    // An inactive tower is passed over; a side without an active tower gives no aim.
    tower(0, 2)->setActive(false);
    Vec2 pos;
    ASSERT_TRUE(layer->isActivePropAttackTower(0, pos));
    EXPECT_EQ(pos, towerAt(0, 1));
    tower(0, 1)->setActive(false);
    EXPECT_FALSE(layer->isActivePropAttackTower(0, pos));
    EXPECT_FALSE(layer->isActivePropAttackTower(3, pos));
    EXPECT_FALSE(layer->addPropAttackEffect(1, 0));
    EXPECT_FALSE(layer->addPropAttackEffect(2, 0));
    EXPECT_FALSE(layer->addPropAttackEffect(0, 0)); // no marker
}

TEST_F(GameLayerPropsTest, ADueScheduleEntryHoldsTheBattleClockUntilItsRollCastsOnePropAFrame) {
    struct Case {
        const char* name;
        const char* times;
        const char* mins;
        const char* maxs;
        float castAt;   // battle seconds when the first cast comes; < 0: none within the run
        int casts;      // entries cast by the end of the run
        bool clockHeld; // the clock stands at the end of the run
    };
    const Case cases[] = {
        {"a fire at 1 s", "1", "1", "100", 1.0f, 1, false},
        {"a roll window that can hold no roll", "1", "0", "0", -1.0f, 0, true},
        {"an entry at second 0 never comes", "0", "1", "100", -1.0f, 0, false},
        {"a freeze by the second window", "1", "0,1", "0,100", 1.0f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSchedule(c.times, c.mins, c.maxs);
        ASSERT_NE(start(0, 0, 0, 0), nullptr);
        GameDataManager::setClock(LoginTime{2026, 12, 26, 8, 0, 0});
        const int before = played("FireAttack") + played("FreezeAttack");
        run(0.99f);
        EXPECT_EQ(played("FireAttack") + played("FreezeAttack"), before);
        EXPECT_TRUE(battle()->isGameTimeRunning());
        run(1.0f);
        int castCount = 0;
        for (const auto& [k, entry] : battle()->getPropAttackTimes())
            castCount += entry.propStatus == 1;
        EXPECT_EQ(castCount, c.casts);
        EXPECT_EQ(played("FireAttack") + played("FreezeAttack") - before, c.casts);
        EXPECT_EQ(!battle()->isGameTimeRunning(), c.clockHeld);
        if (c.clockHeld) {
            // Held at the due second: frames run, the clock does not.
            const float held = battle()->getGameTime();
            run(0.5f);
            EXPECT_FLOAT_EQ(battle()->getGameTime(), held);
            EXPECT_NEAR(held, 1.0f, 0.02f);
        } else {
            EXPECT_GT(battle()->getGameTime(), 1.9f);
        }
    }
}

TEST_F(GameLayerPropsTest, ASecondEntryDueInTheSameFrameWaitsWithTheClockHeldUntilItsCastFindsATarget) {
    setSchedule("1,1", "1", "100");
    ASSERT_NE(start(0, 0, 0, 0), nullptr);
    Tower* aimed = tower(0, 2); // both of the player's towers hold 8: the later id is aimed at
    ASSERT_LE(stepsUntil([&] { return played("FireAttack") > 0; }), 70);
    EXPECT_TRUE(aimed->isPropAttacked(0));
    EXPECT_EQ(battle()->getPropAttackTimes().at(0).propStatus, 1);
    EXPECT_EQ(battle()->getPropAttackTimes().at(1).propStatus, 0);
    // The next frame the second entry aims at the same tower, which burns: no target, the clock stands.
    step();
    EXPECT_FALSE(battle()->isGameTimeRunning());
    const float held = battle()->getGameTime();
    // It is cast in the frame the first fire's explosion ends (that tower is still the weakest): the flight's
    // 10 frames and the explosion's 42 after the first cast.
    const int frames = stepsUntil([&] { return played("FireAttack") == 2; }, 200);
    EXPECT_EQ(frames + 1, 52);
    engine::Node* map = battle()->getMapLayer();
    EXPECT_TRUE(effects(map, "effect_prop_fire_exp").empty());
    EXPECT_EQ(effects(map, "effect_prop_fire_fly").size(), 1u);
    EXPECT_EQ(battle()->getPropAttackTimes().at(1).propStatus, 1);
    EXPECT_TRUE(battle()->isGameTimeRunning());
    EXPECT_FLOAT_EQ(battle()->getGameTime(), held);
}

TEST_F(GameLayerPropsTest, ADueEntryWithoutATargetIsTriedEveryFrameWithTheClockHeld) {
    setSchedule("1", "1", "100");
    ASSERT_NE(start(0, 0, 0, 0), nullptr);
    tower(0, 1)->setActive(false);
    tower(0, 2)->setActive(false);
    run(1.5f);
    EXPECT_FALSE(battle()->isGameTimeRunning());
    EXPECT_NEAR(battle()->getGameTime(), 1.0f, 0.02f);
    EXPECT_EQ(battle()->getPropAttackTimes().at(0).propStatus, 0);
    tower(0, 1)->setActive(true);
    step();
    EXPECT_EQ(battle()->getPropAttackTimes().at(0).propStatus, 1);
    EXPECT_TRUE(battle()->isGameTimeRunning());
    EXPECT_TRUE(tower(0, 1)->isPropAttacked(0));
}

TEST_F(GameLayerPropsTest, ABuyButtonSlidesTheHudOutAndOpensOneShopOverThePausedBattle) {
    ASSERT_NE(start(1, 1, 0, 1), nullptr);
    auto* panel = hud<engine::ui::Layout>("UserInfoLayer");
    const Vec2 home = panel->getPosition();
    const Vec2 button = buy(2)->getParent()->convertToWorldSpace(buy(2)->getPosition());
    // Touch phases other than the end do nothing.
    battle()->onTouchBuyPropButton2(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::BEGAN));
    step(10);
    EXPECT_EQ(panel->getPosition(), home);
    // A tap and a second one while the panel slides: one shop only.
    tap(button);
    EXPECT_EQ(played("ClickHeroIcon"), 1);
    tap(button);
    battle()->onTouchBuyPropButton2(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
    EXPECT_EQ(PropShopLayer::getOpenShop(battle()), nullptr);
    step(6);
    EXPECT_EQ(panel->getPosition(), Vec2(0, 720));
    PropShopLayer* shop = PropShopLayer::getOpenShop(battle());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getCurrPropID(), 2);
    int shops = 0;
    for (engine::Node* child : battle()->getChildren())
        shops += dynamic_cast<PropShopLayer*>(child) != nullptr;
    EXPECT_EQ(shops, 1);
    EXPECT_TRUE(battle()->isPause());
    EXPECT_TRUE(hud("MaskBg")->isVisible());
    // Taps on the other buy buttons while it is open open nothing more.
    battle()->onTouchBuyPropButton2(nullptr, static_cast<int>(engine::ui::Widget::TouchEventType::ENDED));
    step(10);
    EXPECT_EQ(PropShopLayer::getOpenShop(battle()), shop);

    // A purchase from none: the count and its background show and the buy button goes while the shop is open.
    setStock(2, 1);
    battle()->callbackPropShopBuySuccess(shop);
    EXPECT_EQ(hud<engine::ui::GlyphText>("PropCount_2")->getString(), "1");
    EXPECT_TRUE(hud("PropCountBg_2")->isVisible());
    EXPECT_FALSE(buy(2)->isVisible());
    EXPECT_TRUE(battle()->isPropReady(0, 2));
    EXPECT_EQ(icon(2)->getSpriteFrameName(), "gamelayer_propicon2_normal.png");

    // Closing: the backdrop goes, the panel slides back, and the battle resumes only once it is in place.
    battle()->callbackPropShopClose(shop);
    shop->removeFromParent();
    EXPECT_FALSE(hud("MaskBg")->isVisible());
    step(3);
    EXPECT_TRUE(battle()->isPause());
    step(4);
    EXPECT_EQ(panel->getPosition(), home);
    EXPECT_FALSE(battle()->isPause());
}

TEST_F(GameLayerPropsTest, AStateRefreshMakesANewlyOwnedPropReadyButNeverAPropThatCoolsDown) {
    ASSERT_NE(start(1, 0, 0, 0), nullptr);
    carry(0, windowOf(towerAt(1, 3)));
    ASSERT_EQ(storedStock(0), 0);
    setStocks(3, 2, 0, 0);
    battle()->updatePropState(0);
    battle()->updatePropState(1);
    EXPECT_FALSE(battle()->isPropReady(0, 0)); // still cooling down
    EXPECT_TRUE(battle()->isPropReady(0, 1));
    EXPECT_EQ(hud<engine::ui::GlyphText>("PropCount_0")->getString(), "3");
    EXPECT_FALSE(buy(0)->isVisible());
    EXPECT_FALSE(buy(1)->isVisible());
}

TEST_F(GameLayerPropsTest, InTheFourthGameGuideADropCastsOnlyOnTheTowerTheGuideShowsAndMovesTheGuideOn) {
    // Map 3's guide: after its guided attack it gives one of each prop and asks for the fire on side 1's tower.
    GameLayer* b = startBattle(3);
    ASSERT_NE(b, nullptr);
    GuideLayer* guide = b->getGuideLayer();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->getGuideType(), GuideLayer::GAME_GUIDE_4);
    ASSERT_LE(stepsUntil([&] { return guide->getCurrStep() == 2; }, 300), 300);
    Tower* own = b->getTower(0).begin()->second;
    auto neutral = b->getTower(2);
    ASSERT_EQ(neutral.size(), 3u);
    Tower* third = std::next(neutral.begin(), 2)->second;
    tap(windowOf(own->getTowerConfigInfo().position));
    const bool sent = b->beginTowerDrag(own->getTowerConfigInfo().position) &&
                      b->dispatchByDrag(third->getTowerConfigInfo().position);
    b->finishAttackTowerGuide4(2, sent);
    run(GuideLayer::kTimedStepSeconds + 0.1f);
    ASSERT_EQ(guide->getCurrStep(), 5);
    ASSERT_GT(storedStock(0), 0);
    Tower* target = b->getTower(1).begin()->second;
    // Dropped on a tower the guide does not show (a neutral one in the area): nothing cast, the hint again.
    touch(TouchPhase::BEGAN, iconAt(0));
    ASSERT_TRUE(b->isPropDrag()) << "the guide lets the touch on the fire's icon through";
    const engine::Rect dest = guide->getDestRect();
    EXPECT_TRUE(dest.containsPoint(windowOf(target->getTowerConfigInfo().position)));
    touch(TouchPhase::MOVED, windowOf(third->getTowerConfigInfo().position));
    touch(TouchPhase::ENDED, windowOf(third->getTowerConfigInfo().position));
    EXPECT_FALSE(third->isPropAttacked(0));
    EXPECT_EQ(storedStock(0), 1);
    ASSERT_LE(stepsUntil([&] { return guide->getCurrStep() == 5; }, 300), 300);
    // On the tower it shows: cast, and the guide goes on to the freeze.
    carry(0, windowOf(target->getTowerConfigInfo().position));
    EXPECT_TRUE(target->isPropAttacked(0));
    EXPECT_EQ(storedStock(0), 0);
    EXPECT_FALSE(buy(0)->isVisible()) << "no buy button while the guide runs";
    EXPECT_GE(guide->getCurrStep(), 6);
}
