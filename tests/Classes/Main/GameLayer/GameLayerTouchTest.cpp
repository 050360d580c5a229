// The player's fingers on the battlefield, injected into the engine's dispatcher: the drag's target choice
// (the 15-degree window, its wrap at 180 degrees, ties, own towers sending to each other), taps on a tower and the
// cancel-dispatch popup, scrolling a wide map, the hero's moves and one finger at a time.
#include "Classes/Main/GameLayer/PlayTestSupport.h"

#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Main/GameLayer/CancleDispatchLayer.h"
#include "engine/ui/Button.h"

using engine::Vec2;
using play_test::PlayTest;
using testing_support::FixtureMap;
using testing_support::kFixtureMap;

namespace {

Vec2 middle(const engine::Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }

class GameLayerTouchTest : public PlayTest {
protected:
    // An own tower (1) in the middle with linked towers around it at the given angles, 300 away; the others are
    // neutral unless `sides` says otherwise. The map is `width` wide.
    GameLayer* startStar(const std::vector<float>& angles, const std::vector<int>& sides = {}, int width = 1280,
                         const std::string& links = "") {
        FixtureMap map;
        map.width = width;
        const Vec2 centre(640, 360);
        std::string around;
        for (size_t k = 0; k < angles.size(); ++k) {
            const Vec2 at = toward(centre, angles[k], 300);
            map.nodes.push_back({int(k) + 2, at.x, at.y, "1"});
            map.towers.push_back({int(k) + 2, k < sides.size() ? sides[k] : 2});
            around += (around.empty() ? "" : "|") + std::to_string(k + 2);
        }
        map.nodes.insert(map.nodes.begin(), {1, centre.x, centre.y, links.empty() ? around : links});
        map.towers.insert(map.towers.begin(), {1, 0, 1, true});
        installMap(kFixtureMap, map);
        setSide(kFixtureMap, 1, 1, 5, 30, 100, 100);
        return startBattle(kFixtureMap);
    }
    // A drag from the own tower released 200 away at `degrees`.
    void dragFromCentre(float degrees) { drag(nodeOnWindow(1), onWindow(toward(nodePosition(1), degrees, 200))); }
};

} // namespace

TEST_F(GameLayerTouchTest, ADragGivesTheOrderToTheLinkedTowerWithin15DegreesOfIt) {
    ASSERT_NE(startStar({0}), nullptr);
    Tower* source = tower(0, 1);
    const struct {
        float degrees;
        bool ordered;
    } cases[] = {{14.9f, true}, {15.1f, false}, {-14.9f, true}, {-15.1f, false}, {0.0f, true}, {90.0f, false}};
    int unknown = 0;
    for (const auto& c : cases) {
        clearOrder(source);
        dragFromCentre(c.degrees);
        EXPECT_EQ(order(source), (c.ordered ? std::make_pair(2, true) : std::make_pair(-1, false))) << c.degrees;
        if (c.ordered) {
            EXPECT_EQ(source->getCurrDispatchInfo().dispatchType, 2) << "to another side";
        }
        unknown += !c.ordered;
        EXPECT_EQ(signs("gamelayer_unknow.png"), unknown) << c.degrees << ": the sign shows only without an order";
        EXPECT_FALSE(battle()->isTouching());
        EXPECT_FALSE(battle()->isTowerDrag());
        EXPECT_EQ(battle()->getAttackArrow(), nullptr) << "the arrow goes with the release";
    }
    EXPECT_EQ(played("DestAddrError"), unknown);
}

TEST_F(GameLayerTouchTest, TheWindowWrapsAt180DegreesAndTheUnwrappedDifferenceDecides) {
    // Towers at 170 and -170 degrees: a drag at -178 is within the window of both (across the wrap for the
    // first), and the one at -170 (a difference of 8, not 348) is chosen, whichever is visited first.
    for (const std::string& links : {std::string("2|3"), std::string("3|2")}) {
        ASSERT_NE(startStar({170, -170}, {}, 1280, links), nullptr);
        dragFromCentre(-178);
        EXPECT_EQ(order(tower(0, 1)), std::make_pair(3, true)) << links;
        clearOrder(tower(0, 1));
        dragFromCentre(178);
        EXPECT_EQ(order(tower(0, 1)), std::make_pair(2, true)) << links;
    }
}

TEST_F(GameLayerTouchTest, OfTwoTowersInOneDirectionTheOneVisitedLaterIsTheTarget) {
    for (const auto& [links, target] : {std::make_pair(std::string("2|3"), 3), std::make_pair(std::string("3|2"), 2)}) {
        FixtureMap map;
        map.nodes = {{1, 200, 360, links}, {2, 500, 360, "1"}, {3, 900, 360, "1"}};
        map.towers = {{1, 0, 1, true}, {2, 2}, {3, 2}};
        installMap(kFixtureMap, map);
        ASSERT_NE(startBattle(kFixtureMap), nullptr);
        drag(nodeOnWindow(1), Vec2(380, 360));
        EXPECT_EQ(order(tower(0, 1)).first, target) << links;
    }
}

TEST_F(GameLayerTouchTest, TwoOwnTowersDoNotSendToEachOtherButAnEnemyThatSendsToTheSourceIsTaken) {
    // Own towers 1 and 2, enemy tower 3; 2 and 3 both send to 1.
    ASSERT_NE(startStar({0, 180}, {0, 1}), nullptr);
    Tower* source = tower(0, 1);
    DispatchInfo toSource;
    toSource.dispatchType = 1;
    toSource.fromTowerId = 2;
    toSource.toTowerId = 1;
    tower(0, 2)->setCurrDispatchInfo(toSource);
    toSource.dispatchType = 2;
    toSource.fromTowerId = 3;
    tower(1, 3)->setCurrDispatchInfo(toSource);
    dragFromCentre(0);
    EXPECT_EQ(order(source), std::make_pair(-1, false));
    EXPECT_EQ(signs("gamelayer_unknow.png"), 1);
    dragFromCentre(180);
    EXPECT_EQ(order(source), std::make_pair(3, true));
    EXPECT_EQ(source->getCurrDispatchInfo().dispatchType, 2);
    // Without the reverse order the own tower takes a stream, marked as one between own towers.
    clearOrder(tower(0, 2));
    dragFromCentre(0);
    EXPECT_EQ(order(source), std::make_pair(2, true));
    EXPECT_EQ(source->getCurrDispatchInfo().dispatchType, 1);
}

TEST_F(GameLayerTouchTest, TheArrowRunsFromTheSourcesRoadNodeToTheFingerOutsideTheSource) {
    ASSERT_NE(startStar({0}), nullptr);
    const Vec2 start = nodeOnWindow(1);
    down(start);
    EXPECT_TRUE(battle()->isTowerDrag());
    move(start + Vec2(5, 5));
    EXPECT_EQ(battle()->getAttackArrow(), nullptr) << "not drawn while the finger is over the source";
    const Vec2 finger = onWindow(toward(nodePosition(1), 60, 250));
    move(finger);
    engine::Node* arrow = battle()->getAttackArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), battle()->getMapLayer());
    EXPECT_EQ(arrow->getLocalZOrder(), 2000);
    EXPECT_EQ(arrow->getPosition(), nodePosition(1));
    EXPECT_NEAR(arrow->getContentSize().width, 250.0f, 0.01f);
    EXPECT_NEAR(arrow->getRotation(), -60.0f, 0.01f) << "the engine turns clockwise";
    EXPECT_EQ(arrow->getAnchorPoint(), Vec2(0, 0.5f));
    move(start); // back over the source: the arrow keeps its last shape
    EXPECT_NEAR(arrow->getContentSize().width, 250.0f, 0.01f);
    up(start);
    EXPECT_EQ(battle()->getAttackArrow(), nullptr);
}

TEST_F(GameLayerTouchTest, ATapOnASendingTowerOpensTheCancelPopupWhoseStopEndsTheStream) {
    ASSERT_NE(startStar({0}), nullptr);
    Tower* source = tower(0, 1);
    tap(nodeOnWindow(1));
    EXPECT_EQ(cancelPopup(), nullptr) << "a tower that is not sending opens nothing";
    dragFromCentre(0);
    ASSERT_EQ(order(source), std::make_pair(2, true));
    tap(nodeOnWindow(1));
    engine::Node* popup = cancelPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 2000);
    EXPECT_EQ(popup->getPosition(), nodePosition(1)) << "centred on the tower's road node";
    EXPECT_EQ(order(source), std::make_pair(2, true)) << "a tap changes no order by itself";
    EXPECT_FALSE(battle()->isPause()) << "the battle runs on under the popup";
    auto* cancel = static_cast<CancleDispatchLayer*>(popup);
    tap(middle(cancel->getButtonSoldierStop()->getWorldBoundingBox()));
    EXPECT_EQ(cancelPopup(), nullptr);
    EXPECT_EQ(order(source), std::make_pair(-1, false));
    EXPECT_EQ(source->getCurrDispatchInfo().dispatchType, 0);
    EXPECT_EQ(source->getCurrDispatchInfo().fromTowerId, -1);
}

TEST_F(GameLayerTouchTest, ClosingTheCancelPopupOtherwiseKeepsTheStream) {
    ASSERT_NE(startStar({0}), nullptr);
    Tower* source = tower(0, 1);
    dragFromCentre(0);
    const struct {
        const char* how;
        bool back;
        Vec2 at;
    } cases[] = {{"a tap beside the board", false, Vec2(1000, 100)}, {"the Back key", true, Vec2()}};
    for (const auto& c : cases) {
        tap(nodeOnWindow(1));
        ASSERT_NE(cancelPopup(), nullptr) << c.how;
        const float mapX = battle()->getMapLayer()->getPositionX();
        if (c.back)
            pressBack();
        else
            drag(c.at, c.at + Vec2(-300, 0)); // a drag across the field only closes the popup
        step();
        EXPECT_EQ(cancelPopup(), nullptr) << c.how;
        EXPECT_EQ(order(source), std::make_pair(2, true)) << c.how;
        EXPECT_EQ(battle()->getMapLayer()->getPositionX(), mapX) << c.how;
        EXPECT_EQ(battle()->getChildByTag(GameLayer::kPauseLayerTag), nullptr)
            << c.how << ": Back only closes the popup";
    }
}

TEST_F(GameLayerTouchTest, ASecondCancelPopupReplacesTheFirst) {
    ASSERT_NE(startStar({0}), nullptr);
    dragFromCentre(0);
    tap(nodeOnWindow(1));
    battle()->addCancleDispatchLayer(nodePosition(1));
    step();
    int popups = 0;
    for (engine::Node* child : battle()->getMapLayer()->getChildren())
        popups += dynamic_cast<CancleDispatchLayer*>(child) != nullptr;
    EXPECT_EQ(popups, 1);
}

TEST_F(GameLayerTouchTest, AWideMapScrollsBetweenItsEndsAndANarrowOneRefusesTouchesThatStartNothing) {
    ASSERT_NE(startStar({0}, {}, 1600), nullptr);
    engine::Node* map = battle()->getMapLayer();
    const Vec2 field(1000, 150);
    const struct {
        float dx;
        float x;
    } steps[] = {{-100, -100}, {-1000, -320}, {150, -170}, {2000, 0}};
    for (const auto& s : steps) {
        drag(field, field + Vec2(s.dx, 0));
        EXPECT_FLOAT_EQ(map->getPositionX(), s.x) << s.dx;
        EXPECT_FLOAT_EQ(map->getPositionY(), 0);
    }
    // A tower that may not send starts no drag: on a wide map its touch scrolls.
    tower(0, 1)->setDispatchSoldierEnabled(false);
    drag(nodeOnWindow(1), nodeOnWindow(1) + Vec2(-200, 0));
    EXPECT_FLOAT_EQ(map->getPositionX(), -200);
    EXPECT_EQ(order(tower(0, 1)).second, false);

    ASSERT_NE(startStar({0}), nullptr);
    down(field);
    EXPECT_FALSE(battle()->isTouching()) << "refused: nothing to scroll";
    move(field + Vec2(-300, 0));
    up(field + Vec2(-300, 0));
    EXPECT_FLOAT_EQ(battle()->getMapLayer()->getPositionX(), 0);
    tower(0, 1)->setDispatchSoldierEnabled(false);
    down(nodeOnWindow(1));
    EXPECT_FALSE(battle()->isTouching());
    EXPECT_FALSE(battle()->isTowerDrag());
    up(nodeOnWindow(1));
}

TEST_F(GameLayerTouchTest, TheHeroGoesAlongTheRoadsToATappedTowerWithTheFlag) {
    // An L of roads: the own main city at 1, the corner 2, another own tower at 3 (no enemy to stop for); the
    // straight line from 1 to 3 crosses no road.
    FixtureMap map;
    map.nodes = {{1, 200, 200, "2"}, {2, 200, 520, "1|3"}, {3, 800, 520, "2"}};
    map.towers = {{1, 0, 1, true}, {3, 0}};
    installMap(kFixtureMap, map);
    setUser("heroID", 1);
    ASSERT_NE(startBattle(kFixtureMap), nullptr);
    Hero* hero = battle()->getHeroes().at(0);
    auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(battle(), "HeroIconButton"));
    ASSERT_NE(button, nullptr);
    const Vec2 heroButton = middle(button->getWorldBoundingBox());
    tap(heroButton);
    EXPECT_TRUE(battle()->isHeroMoveMode());
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(hero->isSelect());
    EXPECT_EQ(played("ClickHeroIcon"), 1);
    // Nowhere near a road or tower: the unknown sign, no move, the mode stays on.
    tap(Vec2(700, 250));
    EXPECT_EQ(signs("gamelayer_unknow.png"), 1);
    EXPECT_FALSE(hero->isMoveAction());
    EXPECT_TRUE(battle()->isHeroMoveMode());
    // The tower: the flag at its road node, the walk starts at the touch-down, the mode goes off.
    down(nodeOnWindow(3));
    EXPECT_FALSE(battle()->isTouching()) << "the move is complete at the touch-down";
    up(nodeOnWindow(3));
    EXPECT_EQ(signs("gamelayer_flag.png"), 1);
    EXPECT_EQ(played("ClickDestAddr"), 1);
    EXPECT_TRUE(hero->isMoveAction());
    EXPECT_EQ(hero->getEndPoint(), nodePosition(3));
    EXPECT_FALSE(battle()->isHeroMoveMode());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->isBright());
    EXPECT_FALSE(hero->isSelect());
    // It walks up the first road to the corner, then along the second.
    bool upTheFirstRoad = false, alongTheSecond = false;
    for (int frame = 0; frame < 60 * 20 && hero->isMoveAction(); ++frame) {
        step();
        const Vec2 at = hero->getPosition();
        upTheFirstRoad |= std::fabs(at.x - 200) < 0.5f && at.y > 300 && at.y < 500;
        alongTheSecond |= std::fabs(at.y - 520) < 0.5f && at.x > 300 && at.x < 700;
        ASSERT_TRUE(std::fabs(at.x - 200) < 0.5f || std::fabs(at.y - 520) < 0.5f)
            << "off the roads at (" << at.x << ", " << at.y << ")";
    }
    EXPECT_TRUE(upTheFirstRoad);
    EXPECT_TRUE(alongTheSecond);
    EXPECT_EQ(hero->getPosition(), nodePosition(3));
    EXPECT_EQ(signs("gamelayer_flag.png"), 0) << "the flag fades out and goes";
    // The mode is off: a tap on the field is no hero move.
    tap(nodeOnWindow(1));
    EXPECT_EQ(hero->getEndPoint(), nodePosition(3));
}

TEST_F(GameLayerTouchTest, OneFingerAtATimeForTheFieldAndTheHudAlike) {
    ASSERT_NE(startStar({0, 180}), nullptr);
    auto* pause = dynamic_cast<engine::ui::Button*>(seekNodeByName(battle(), "PasueButton"));
    ASSERT_NE(pause, nullptr);
    const Vec2 pauseAt = middle(pause->getWorldBoundingBox());
    const Vec2 target = onWindow(toward(nodePosition(1), 0, 200));
    down(nodeOnWindow(1), 0);
    // A second finger: on the pause button, and on the field.
    down(pauseAt, 1);
    up(pauseAt, 1);
    down(onWindow(toward(nodePosition(1), 180, 200)), 1);
    up(onWindow(toward(nodePosition(1), 180, 200)), 1);
    EXPECT_EQ(battle()->getChildByTag(GameLayer::kPauseLayerTag), nullptr) << "the pause button ignores it";
    EXPECT_FALSE(battle()->isPause());
    EXPECT_TRUE(battle()->isTouching());
    move(target, 0);
    up(target, 0);
    EXPECT_EQ(order(tower(0, 1)), std::make_pair(2, true)) << "the first finger's drag";
    EXPECT_FALSE(battle()->isTouching());
}

TEST_F(GameLayerTouchTest, ACancelledTouchEndsLikeAReleaseEvenUnderAPopup) {
    ASSERT_NE(startStar({0}), nullptr);
    const Vec2 target = onWindow(toward(nodePosition(1), 0, 200));
    // Cancelled by the platform mid-drag.
    down(nodeOnWindow(1));
    move(target);
    ASSERT_NE(battle()->getAttackArrow(), nullptr);
    input().cancelAllTouches();
    step();
    EXPECT_FALSE(battle()->isTouching());
    EXPECT_FALSE(battle()->isTowerDrag());
    EXPECT_EQ(battle()->getAttackArrow(), nullptr);
    // The battle takes the next touch.
    down(nodeOnWindow(1));
    EXPECT_TRUE(battle()->isTouching());
    // A popup opens while the finger is down (the Back key): the touch still ends at the battle layer.
    pressBack();
    ASSERT_NE(battle()->getChildByTag(GameLayer::kPauseLayerTag), nullptr);
    up(target);
    EXPECT_FALSE(battle()->isTouching());
    input().cancelAllTouches();
    step();
    EXPECT_FALSE(battle()->isTouching());
}

TEST_F(GameLayerTouchTest, AStopAfterTheTowerWasCapturedClosesThePopupAndChangesNothing) {
    ASSERT_NE(startStar({0, 180}, {2, 1}), nullptr);
    dragFromCentre(0);
    tap(nodeOnWindow(1));
    auto* cancel = dynamic_cast<CancleDispatchLayer*>(cancelPopup());
    ASSERT_NE(cancel, nullptr);
    // An enemy soldier takes the emptied tower under the open popup.
    GameLayer* b = battle();
    b->setCurrIdleSoldierCount(0, 1, -tower(0, 1)->getCurrIdleSoldierCount());
    b->setCurrMoveSoldierCount(1, 3, 1);
    b->onDispatchSoldier(1, 3, 0, 1, 1);
    Soldier* soldier = b->getSoldiers().at(1).rbegin()->second;
    soldier->stopAllActions();
    soldier->setPosition(nodePosition(1));
    step();
    ASSERT_EQ(tower(0, 1), nullptr) << "taken";
    Tower* taken = tower(1, 1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(b->getTouchBeganTower(), nullptr);
    const std::pair<int, bool> before = order(taken);
    tap(middle(cancel->getButtonSoldierStop()->getWorldBoundingBox()));
    EXPECT_EQ(cancelPopup(), nullptr);
    EXPECT_EQ(order(taken), before);
}
