// The battle as the host of its tutorial, on the shipped maps 0 to 4 (and a few maps of the tests' own): which
// guide starts and when not, the targets it is given in window coordinates, the steps the battle's events move
// it to with the pauses between them, the prop gift, the end that gives the buttons back, and a battle decided
// while a guide is on screen.
#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::Rect;
using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

Vec2 middle(const Rect& rect) { return Vec2(rect.getMidX(), rect.getMidY()); }

class GameLayerGuideTest : public BattleTest {
protected:
    GuideLayer* guide() const { return battle() ? battle()->getGuideLayer() : nullptr; }
    int currStep() const { return guide() ? guide()->getCurrStep() : -1; }

    static bool flag(const std::string& key) {
        return GameDataManager::getInstance()->getBoolForKey(key.c_str(), false);
    }

    // Steps frames until `done` holds, at most `seconds` of frames; false when it never did.
    static bool stepUntil(const std::function<bool()>& done, float seconds = 5.0f) {
        for (int frame = 0; frame < int(seconds * 60.0f); ++frame) {
            if (done()) return true;
            step();
        }
        return done();
    }
    bool reachStep(int wanted, float seconds = 5.0f) {
        return stepUntil([&] { return currStep() == wanted; }, seconds);
    }
    // The rectangles registered under the overlay's own type.
    std::vector<Rect> rects(int kind) const { return guide()->getStencilRects(guide()->getGuideType(), kind); }
    static Rect windowBox(const engine::Node* node) { return GuideLayer::toWindowRect(node); }

    engine::ui::Button* button(const std::string& name) const {
        return dynamic_cast<engine::ui::Button*>(seekNodeByName(battle()->getHudLayout(), name));
    }
    static bool isOn(const engine::ui::Button* b) { return b->isEnabled() && b->isTouchEnabled(); }

    // A guided drag as the touch orders give it: the touch-down at the start (the overlay passes it or keeps
    // it), then the order from the tower under that point towards `to` (map points), and the running guide's
    // report of it.
    bool guidedDrag(const Vec2& from, const Vec2& to, const std::function<void(int, bool)>& report) {
        const int at = currStep();
        tap(battle()->getMapLayer()->convertToWorldSpace(from));
        const bool ok = battle()->beginTowerDrag(from) && battle()->dispatchByDrag(to);
        report(at, ok);
        return ok;
    }

    // A soldier of `side` from its tower `from` standing on the tower `at` (map node), which it strikes in the next
    // frame; the tower's garrison is emptied first so the blow takes it.
    void captureWith(int side, int from, Tower* target) {
        GameLayer* b = battle();
        b->setCurrIdleSoldierCount(target->getUserID(), target->getID(), -target->getCurrIdleSoldierCount());
        b->setCurrMoveSoldierCount(side, from, 1);
        b->onDispatchSoldier(side, from, target->getUserID(), target->getID(), 1);
        Soldier* soldier = b->getSoldiers().at(side).rbegin()->second;
        soldier->stopAllActions();
        soldier->setPosition(target->getTowerConfigInfo().position);
        step();
    }
    Tower* only(int side) const {
        auto towers = battle()->getTower(side);
        return towers.empty() ? nullptr : towers.begin()->second;
    }
    Tower* nth(int side, size_t n) const {
        auto towers = battle()->getTower(side);
        auto it = towers.begin();
        for (size_t i = 0; i < n && it != towers.end(); ++i)
            ++it;
        return it == towers.end() ? nullptr : it->second;
    }
    static Vec2 placeOf(const Tower* t) { return t->getTowerConfigInfo().position; }
};

} // namespace

TEST_F(GameLayerGuideTest, EachGuidedMapStartsItsGuideOnceWithTheTargetsInWindowCoordinates) {
    struct Case {
        int map;
        int type;
        const char* flag;
        size_t side1, side2, own; // the rectangles of kinds 4, 5 and 6 at the start
    };
    const Case cases[] = {
        {0, GuideLayer::GAME_GUIDE_1, "isFinishGameGuide1", 2, 0, 1},
        {1, GuideLayer::GAME_GUIDE_2, "isFinishGameGuide2", 2, 1, 2}, // the extra own rectangle
        {2, GuideLayer::GAME_GUIDE_3, "isFinishGameGuide3", 0, 2, 1},
        {3, GuideLayer::GAME_GUIDE_4, "isFinishGameGuide4", 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        EXPECT_FALSE(flag(c.flag));
        GameLayer* b = startBattle(c.map);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(guide(), nullptr);
        EXPECT_EQ(guide()->getGuideType(), c.type);
        EXPECT_TRUE(b->isGuideRunning());
        EXPECT_TRUE(flag(c.flag)) << "stored when the guide starts";
        EXPECT_TRUE(b->isPause());
        EXPECT_EQ(guide()->getParent(), b);
        EXPECT_EQ(guide()->getLocalZOrder(), 0);
        EXPECT_EQ(b->getChildren().back(), guide()) << "the overlay hears touches before the HUD";
        EXPECT_FALSE(isOn(button("HeroIconButton")));
        EXPECT_FALSE(isOn(button("PasueButton")));
        EXPECT_FALSE(button("PasueButton")->isBright());
        for (int n = 0; n < 4; ++n)
            EXPECT_FALSE(button("BuyPropButton_" + std::to_string(n))->isVisible());
        EXPECT_EQ(rects(GuideLayer::RECT_AI_TOWER).size(), c.side1);
        EXPECT_EQ(rects(GuideLayer::RECT_THIRD_TOWER).size(), c.side2);
        ASSERT_EQ(rects(GuideLayer::RECT_ME_TOWER).size(), c.own);
        // A tower's rectangle is its box on the window, through the map node.
        EXPECT_EQ(rects(GuideLayer::RECT_ME_TOWER)[0], windowBox(only(0)));
        if (c.side2) {
            EXPECT_EQ(rects(GuideLayer::RECT_THIRD_TOWER)[0], windowBox(only(2)));
        }
        if (c.type == GuideLayer::GAME_GUIDE_1 || c.type == GuideLayer::GAME_GUIDE_4) {
            EXPECT_EQ(rects(GuideLayer::RECT_AI_TOWER)[0], windowBox(only(1)));
        }
        // Play has started with the guide: the clock stands still while the guide holds the battle.
        run(1.0f);
        EXPECT_EQ(b->getGameTime(), 0.0f);
    }
    // A second battle on a guided map, and a map without a guide: no overlay, play runs.
    for (int map : {0, 5}) {
        GameLayer* b = startBattle(map);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(guide(), nullptr) << map;
        EXPECT_FALSE(b->isGuideRunning());
        EXPECT_FALSE(b->isPause());
        EXPECT_TRUE(isOn(button("PasueButton")));
    }
}

TEST_F(GameLayerGuideTest, AMapLackingATargetOfItsGuideShowsNoGuideAndKeepsTheFlag) {
    // Map 3 with two neutral towers where its guide points at the third.
    installMap(3, FixtureMap::line({0, 2, 2, 1}, 250.0f));
    GameLayer* b = startBattle(3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_FALSE(b->isGuideRunning());
    EXPECT_FALSE(flag("isFinishGameGuide4")) << "the guide can show once the map has its towers";
    EXPECT_FALSE(b->isPause());
    EXPECT_TRUE(isOn(button("PasueButton")));
    EXPECT_TRUE(button("BuyPropButton_0")->isVisible()) << "the player has no fire prop yet";
    run(1.0f);
    EXPECT_GT(b->getGameTime(), 0.5f);
}

TEST_F(GameLayerGuideTest, GameGuide1RunsThroughItsStepsWithTheBattleHeldBetweenThem) {
    GameLayer* b = startBattle(0);
    ASSERT_NE(guide(), nullptr);
    ASSERT_TRUE(reachStep(1)) << "the intro ends";
    tap(Vec2(640, 650));
    EXPECT_EQ(currStep(), 2);
    tap(Vec2(100, 650));
    EXPECT_EQ(currStep(), 3);
    Tower* own = only(0);
    Tower* enemy = only(1); // side 1's first tower: the one the guide points at
    const auto report = [b](int s, bool ok) { b->finishAttackTowerGuide1(s, ok); };
    // A release where no linked tower lies: back to step 2, still held.
    EXPECT_FALSE(guidedDrag(placeOf(own), placeOf(own) + Vec2(0, -200), report));
    EXPECT_EQ(currStep(), 3) << "step 2 replays and leads to 3 again";
    EXPECT_TRUE(b->isPause());
    EXPECT_EQ(guide()->getDestRect(), rects(GuideLayer::RECT_AI_TOWER)[0]);
    // The drag onto the enemy tower: play runs for the timed step, then the battle is held at step 6.
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(enemy), report));
    EXPECT_EQ(currStep(), 4);
    EXPECT_FALSE(b->isPause());
    run(GuideLayer::kTimedStepSeconds - 0.5f);
    EXPECT_EQ(currStep(), 4);
    EXPECT_GT(b->getGameTime(), 2.0f);
    run(1.0f);
    EXPECT_EQ(currStep(), 6);
    EXPECT_TRUE(b->isPause());
    // The release on the own tower after it stopped sending: no popup to point at, so step 5 comes back.
    b->stopDispatchSoldier();
    tap(middle(rects(GuideLayer::RECT_ME_TOWER)[0]));
    b->finishAttackTowerGuide1(6, true);
    EXPECT_EQ(currStep(), 6);
    EXPECT_TRUE(rects(GuideLayer::RECT_STOP_BUTTON).empty());
    // From step 9 (after the stop button) the second drag ends the guide.
    guide()->runStep(9);
    ASSERT_EQ(currStep(), 10);
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(enemy), report));
    EXPECT_FALSE(b->isPause());
    EXPECT_TRUE(guide()->isEnding());
    ASSERT_TRUE(stepUntil([&] { return guide() == nullptr; }));
    EXPECT_FALSE(b->isGuideRunning());
    EXPECT_FALSE(b->isPause());
    EXPECT_TRUE(isOn(button("PasueButton")));
    EXPECT_TRUE(button("PasueButton")->isBright());
    // The player has no hero: the hero button stays as the battle set it up.
    EXPECT_FALSE(isOn(button("HeroIconButton")));
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(button("BuyPropButton_" + std::to_string(n))->isVisible()) << n;
    const float clock = b->getGameTime();
    run(1.0f);
    EXPECT_GT(b->getGameTime(), clock + 0.5f);
}

TEST_F(GameLayerGuideTest, AHookDoesNothingForAnotherGuideOrAStepItDoesNotList) {
    GameLayer* b = startBattle(0);
    ASSERT_TRUE(reachStep(1));
    const struct {
        std::function<void()> call;
        const char* what;
    } calls[] = {
        {[b] { b->finishAttackTowerGuide2(2, true); }, "guide 2's hook"},
        {[b] { b->finishAttackTowerGuide3(2, true); }, "guide 3's hook"},
        {[b] { b->finishAttackTowerGuide4(2, true); }, "guide 4's hook"},
        {[b] { b->finishPropIconGuide4(5, true); }, "guide 4's prop hook"},
        {[b] { b->finishDestoryTowerGuide2(3); }, "guide 2's capture hook"},
        {[b] { b->finishAttackTowerGuide1(1, true); }, "step 1"},
        {[b] { b->finishAttackTowerGuide1(4, false); }, "step 4"},
    };
    for (const auto& c : calls) {
        c.call();
        EXPECT_EQ(currStep(), 1) << c.what;
        EXPECT_TRUE(b->isPause()) << c.what;
    }
    // The type callbacks act only for their own type at its end step.
    b->callbackGameGuide1(guide());
    b->callbackGameGuide2(guide());
    b->callbackHeroGuide(guide());
    EXPECT_TRUE(b->isGuideRunning());
    EXPECT_TRUE(b->isPause());
}

TEST_F(GameLayerGuideTest, GameGuide2MovesOnOnlyWhenThePlayerHasTakenTheNeutralTower) {
    GameLayer* b = startBattle(1);
    ASSERT_TRUE(reachStep(1));
    const Rect extra = rects(GuideLayer::RECT_ME_TOWER)[1];
    Tower* neutral = only(2);
    EXPECT_EQ(extra.origin, windowBox(neutral).origin);
    EXPECT_EQ(extra.size, windowBox(only(0)).size);
    tap(Vec2(640, 650));
    ASSERT_EQ(currStep(), 2);
    const auto report = [b](int s, bool ok) { b->finishAttackTowerGuide2(s, ok); };
    Tower* own = only(0);
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(neutral), report));
    ASSERT_EQ(currStep(), 3);
    EXPECT_FALSE(b->isPause());
    own->setDispatchSoldier(false); // the captures below are the test's
    // Side 1 takes the neutral tower first: the guide waits.
    Tower* enemy = nullptr;
    for (const auto& [id, t] : b->getTower(1))
        if (!t->getTowerConfigInfo().isMainCity) enemy = t;
    ASSERT_NE(enemy, nullptr);
    const int neutralId = neutral->getID();
    captureWith(1, enemy->getID(), neutral);
    ASSERT_NE(b->getTower(1, neutralId), nullptr);
    EXPECT_EQ(currStep(), 3);
    EXPECT_FALSE(b->isPause());
    // The player takes it: held, the targets registered again behind the first ones, and the hand on the extra
    // rectangle, where the taken tower stands.
    captureWith(0, own->getID(), b->getTower(1, neutralId));
    Tower* taken = b->getTower(0, neutralId);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(currStep(), 5);
    EXPECT_TRUE(b->isPause());
    const std::vector<Rect> owns = rects(GuideLayer::RECT_ME_TOWER);
    ASSERT_EQ(owns.size(), 4u) << "two at the start, two after the capture";
    EXPECT_EQ(owns[1], extra);
    EXPECT_TRUE(extra.containsPoint(middle(windowBox(taken))));
    // From the taken tower to side 1's first tower: play goes on and the guide ends.
    tap(middle(extra));
    EXPECT_EQ(guide()->getDestRect(), rects(GuideLayer::RECT_AI_TOWER)[0]);
    ASSERT_TRUE(guidedDrag(placeOf(taken), placeOf(enemy), report));
    EXPECT_FALSE(b->isPause());
    ASSERT_TRUE(stepUntil([&] { return guide() == nullptr; }));
    EXPECT_FALSE(b->isGuideRunning());
}

TEST_F(GameLayerGuideTest, GameGuide3PointsAtTheStarsAndTakesBothNeutralTowers) {
    GameLayer* b = startBattle(2);
    ASSERT_TRUE(reachStep(1));
    // The middle third of each star badge of a tower not of the player, in tower-id order.
    std::vector<Rect> stars;
    for (const auto& [id, badge] : b->getTowerStarNums()) {
        if (badge->getUserID() == 0) continue;
        const Rect box = windowBox(badge);
        stars.emplace_back(box.getMidX() - box.size.width / 6, box.origin.y, box.size.width / 3, box.size.height);
    }
    const std::vector<Rect> registered = rects(GuideLayer::RECT_STAR);
    ASSERT_EQ(registered.size(), 3u);
    for (size_t i = 0; i < stars.size(); ++i) {
        EXPECT_NEAR(registered[i].origin.x, stars[i].origin.x, 0.01f) << i;
        EXPECT_NEAR(registered[i].origin.y, stars[i].origin.y, 0.01f) << i;
        EXPECT_NEAR(registered[i].size.width, stars[i].size.width, 0.01f) << i;
    }
    tap(Vec2(640, 650));
    ASSERT_EQ(currStep(), 2);
    const auto report = [b](int s, bool ok) { b->finishAttackTowerGuide3(s, ok); };
    Tower* own = only(0);
    // The second neutral tower is not the target yet.
    EXPECT_FALSE(guidedDrag(placeOf(own), placeOf(nth(2, 1)), report));
    EXPECT_EQ(currStep(), 2);
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(nth(2, 0)), report));
    EXPECT_EQ(currStep(), 3);
    EXPECT_FALSE(b->isPause());
    run(GuideLayer::kTimedStepSeconds + 0.1f);
    EXPECT_EQ(currStep(), 5);
    EXPECT_TRUE(b->isPause());
    EXPECT_EQ(guide()->getDestRect(), rects(GuideLayer::RECT_THIRD_TOWER)[0]) << "until the next guided touch";
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(nth(2, 1)), report));
    EXPECT_FALSE(b->isPause());
    ASSERT_TRUE(stepUntil([&] { return guide() == nullptr; }));
}

TEST_F(GameLayerGuideTest, GameGuide4GivesEachMissingPropOnceAndWalksThroughTheFour) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->setPropBaseInfo(1, "currCount", 2); // the player owns freezes already
    GameLayer* b = startBattle(3);
    ASSERT_NE(guide(), nullptr);
    // No taps before the first guided step.
    ASSERT_TRUE(reachStep(2));
    for (int n = 0; n < 4; ++n) {
        const Rect icon = windowBox(seekNodeByName(b->getHudLayout(), "PropIcon_" + std::to_string(n)));
        EXPECT_EQ(rects(GuideLayer::RECT_PROP_ICON)[n], icon) << n;
    }
    const auto report = [b](int s, bool ok) { b->finishAttackTowerGuide4(s, ok); };
    Tower* own = only(0);
    // The guide points at side 2's third tower; the first one is no target.
    EXPECT_FALSE(guidedDrag(placeOf(own), placeOf(nth(2, 0)), report));
    EXPECT_EQ(currStep(), 2) << "step 1 replays the hint and leads to 2";
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(nth(2, 2)), report));
    EXPECT_EQ(currStep(), 3);
    EXPECT_EQ(data->getPropBaseInfo(0).currCount, 0) << "the gift comes with the timed step";
    run(GuideLayer::kTimedStepSeconds + 0.1f);
    EXPECT_EQ(currStep(), 5);
    EXPECT_TRUE(b->isPause());
    const int counts[] = {1, 2, 1, 1};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(data->getPropBaseInfo(n).currCount, counts[n]) << n;
        EXPECT_TRUE(b->isPropReady(0, n)) << n;
        auto* label =
            dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(b->getHudLayout(), "PropCount_" + std::to_string(n)));
        EXPECT_EQ(label->getString(), std::to_string(counts[n])) << n;
    }
    // A drop that is not cast replays its hint; each cast moves to the next prop; the last one lets play go on.
    b->finishPropIconGuide4(5, false);
    EXPECT_EQ(currStep(), 5);
    const int after[][2] = {{5, 7}, {7, 9}, {9, 11}};
    for (const auto& [at, next] : after) {
        b->finishPropIconGuide4(at, true);
        EXPECT_EQ(currStep(), next) << at;
        EXPECT_TRUE(b->isPause()) << at;
    }
    b->finishPropIconGuide4(11, true);
    EXPECT_FALSE(b->isPause());
    ASSERT_TRUE(stepUntil([&] { return guide() == nullptr; }));
    // Every prop is owned now: no buy button.
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(button("BuyPropButton_" + std::to_string(n))->isVisible()) << n;
    EXPECT_TRUE(isOn(button("PasueButton")));
}

TEST_F(GameLayerGuideTest, TheHeroGuideWaitsForABattleHeroAndScrollsTheMapToTheEnemyCity) {
    GameLayer* b = startBattle(4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(guide(), nullptr) << "the player has no hero yet";
    EXPECT_FALSE(flag("isFinishHeroGuide"));
    setUser("heroID", 1);
    b = startBattle(4);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getGuideType(), GuideLayer::HERO_GUIDE);
    EXPECT_TRUE(flag("isFinishHeroGuide"));
    EXPECT_TRUE(b->isPause());
    EXPECT_EQ(rects(GuideLayer::RECT_HERO_ICON)[0], windowBox(button("HeroIconButton")));
    Tower* city = b->getTower(1, b->getMainTower(1));
    ASSERT_NE(city, nullptr);
    const Rect before = windowBox(city);
    ASSERT_GE(before.origin.x, 1280.0f) << "map 4's enemy city stands beyond the window";
    const float overhang = b->getMapLayerSize().width - 1280.0f;
    const Rect target = rects(GuideLayer::RECT_AI_TOWER)[0];
    EXPECT_FLOAT_EQ(target.origin.x, before.origin.x - overhang);
    // The tap on the hero icon: hero-move mode, the map at its right end, where the city meets its target.
    ASSERT_TRUE(reachStep(1));
    tap(middle(rects(GuideLayer::RECT_HERO_ICON)[0]));
    EXPECT_TRUE(b->isHeroMoveMode());
    EXPECT_TRUE(button("HeroIconButton")->isHighlighted());
    EXPECT_FLOAT_EQ(b->getMapLayer()->getPositionX(), -overhang);
    EXPECT_EQ(windowBox(city), target);
    EXPECT_EQ(currStep(), 3);
    EXPECT_TRUE(b->isPause());
    // The end (once the hero has been sent): the buttons back and play on.
    guide()->runStep(4);
    ASSERT_TRUE(stepUntil([&] { return guide() == nullptr; }));
    EXPECT_FALSE(b->isGuideRunning());
    EXPECT_FALSE(b->isPause());
    EXPECT_TRUE(isOn(button("HeroIconButton")));
    EXPECT_TRUE(isOn(button("PasueButton")));
}

TEST_F(GameLayerGuideTest, ABattleDecidedDuringAGameGuideEndsTheGuideAndReachesItsResult) {
    GameLayer* b = startBattle(0);
    ASSERT_TRUE(reachStep(1));
    tap(Vec2(640, 650));
    tap(Vec2(640, 650));
    ASSERT_EQ(currStep(), 3);
    Tower* own = only(0);
    ASSERT_TRUE(guidedDrag(placeOf(own), placeOf(only(1)), [b](int s, bool ok) { b->finishAttackTowerGuide1(s, ok); }));
    ASSERT_EQ(currStep(), 4);
    // The enemy's main city falls while play runs at step 4.
    Tower* city = b->getTower(1, b->getMainTower(1));
    captureWith(0, own->getID(), city);
    ASSERT_TRUE(b->isGameOver());
    EXPECT_TRUE(guide()->isEnding()) << "nothing the guide waits for can come any more";
    EXPECT_FALSE(b->isResultDone());
    ASSERT_TRUE(stepUntil([&] { return b->getResultPopup() != 0; }));
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(b->getWinUserID(), 0);
    EXPECT_TRUE(b->isResultDone());
    EXPECT_EQ(b->getResultPopup(), 2);
    EXPECT_TRUE(b->isPause());
    // The decided battle keeps its buttons off, and the timed step of the gone guide does nothing.
    EXPECT_FALSE(isOn(button("HeroIconButton")));
    EXPECT_FALSE(button("PasueButton")->isTouchEnabled());
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(button("BuyPropButton_" + std::to_string(n))->isTouchEnabled()) << n;
    run(GuideLayer::kTimedStepSeconds);
    EXPECT_TRUE(b->isPause());
    EXPECT_EQ(b->getResultPopup(), 2);
}

TEST_F(GameLayerGuideTest, TargetsFollowTheScrolledMapNode) {
    // Map 1 on a map wider than the window, scrolled.
    FixtureMap wide = FixtureMap::line({0, 2, 1, 1});
    wide.width = 1600;
    installMap(1, wide);
    GameLayer* b = startBattle(1);
    ASSERT_NE(guide(), nullptr);
    b->getMapLayer()->setPositionX(-150.0f);
    b->resetStencilRect();
    Tower* neutral = only(2);
    const std::vector<Rect> neutrals = rects(GuideLayer::RECT_THIRD_TOWER);
    ASSERT_EQ(neutrals.size(), 2u);
    EXPECT_EQ(neutrals[1], windowBox(neutral));
    EXPECT_FLOAT_EQ(neutrals[1].origin.x, neutrals[0].origin.x - 150.0f);
    // A drag target is tested where it stands on the window.
    guide()->setDestRect(neutrals[1]);
    EXPECT_TRUE(b->isInGuideDestRect(placeOf(neutral)));
    guide()->setDestRect(neutrals[0]);
    EXPECT_FALSE(b->isInGuideDestRect(placeOf(neutral)));
}
