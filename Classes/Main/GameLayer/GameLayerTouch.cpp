// The battle layer's touch input: the gestures on the field (a carried prop, a tower drag, a scroll, a hero
// move), the drag arrow, the two signs, the Back key and the cancel-dispatch popup.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Hero.h"
#include "Battle/RoadNode.h"
#include "Battle/Tower.h"
#include "Main/GameLayer/CancleDispatchLayer.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/LuckBoxLayer/LuckBoxLayer.h"
#include "Main/PropShopLayer/PropShopLayer.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

#include <cmath>

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

constexpr const char* kArrowFrame = "gamelayer_attackarrow1.png";
constexpr const char* kFlagFrame = "gamelayer_flag.png";
constexpr const char* kUnknownFrame = "gamelayer_unknow.png";
// The arrow and the signs are children of the map layer at this order, so they draw above its
// children of lower order and scroll with the map.
constexpr int kSignZOrder = 2000;
constexpr float kSignFade = 1.5f; // seconds

// Degrees counter-clockwise from the x axis, between -180 and 180, in single precision.
float angleOf(const engine::Vec2& from, const engine::Vec2& to) {
    // atan2 takes both differences, so it tells all four quadrants apart and accepts a vertical
    // line. The factor is 180 / pi: from (0, 0) to (0, 10) gives 90.
    return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
}

} // namespace

// --- Touches --------------------------------------------------------------------------------------------------

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // One touch is followed at a time: while m_isTouching is set, a second finger is refused.
    // Below, each path that answers false clears the flag again, as that touch is not followed
    // further, and each path that answers true leaves it for onTouchEnded to clear.
    if (m_isGameOver || m_isTouching || !touch) return false;
    const engine::Vec2 location = touch->getLocation();
    m_isTouching = true;
    m_touchBeganPoint = location;
    // The panel is tested before the field, and its branch returns in both cases, so a touch on
    // the HUD cannot start a drag of a tower lying beneath it.
    const bool onPanel = m_pUserInfoLayer && m_pUserInfoLayer->getBoundingBox().containsPoint(location);
    if (onPanel) {
        // A prop picked up from the HUD panel; hero-move mode stays as it is for the next touch.
        m_isPropDrag = isSelectedProp(location);
        if (!m_isPropDrag) m_isTouching = false;
        return m_isPropDrag;
    }
    // In hero-move mode a tap is read as a destination before the towers are tried, so tapping a
    // tower sends the hero there and starts no troop drag.
    if (m_isHeroMoveMode) {
        GuideLayer* heroGuide = runningHeroGuide();
        std::vector<RoadNode*> path;
        engine::Vec2 end;
        if (!isFindMovePath(location, path, end)) {
            // A tap that leads nowhere puts the hero tutorial back to step 2. isFindMovePath has
            // already given the player a sign where the spot itself was wrong.
            if (heroGuide) heroGuide->runStep(2);
            return true; // its moves may scroll the map; the mode stays on for the next tap
        }
        if (heroGuide) {
            // During the tutorial a reachable spot is not enough: it must also lie in the
            // rectangle the guide points at, which is compared in screen coordinates, unlike the
            // path search.
            if (!heroGuide->getDestRect().containsPoint(location)) {
                heroGuide->runStep(2);
                return true;
            }
            heroGuide->runStep(4);
            // The pause is lifted before the move is ordered, so the hero can set off at once.
            setPause(false);
        }
        moveHero(path, end);
        m_isTouching = false; // the move is complete at the touch-down
        return false;
    }
    // Towers are looked up in the map layer's own space, which differs from the screen once the
    // map has scrolled.
    const engine::Vec2 point = m_pMapLayer->convertToNodeSpace(location);
    m_isTowerDrag = beginTowerDrag(point);
    if (m_isTowerDrag) return true;
    // In a battle tutorial a touch beside the towers counts as a failed attempt and must not
    // scroll the map away from the spot being shown.
    if (runningGameGuide()) {
        notifyAttackGuide(false);
        m_isTouching = false;
        return false;
    }
    // What is left can only be a scroll, and the touch is kept for it when the map is wider than
    // the window.
    if (m_pMapLayer->getContentSize().width > engine::Director::getInstance().getWinSize().width) return true;
    m_isTouching = false;
    return false;
}

void GameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_isGameOver || !touch) return;
    // The order of the tests matches onTouchEnded: a carried prop first, then a tower drag, and a
    // scroll when neither is under way.
    if (m_isPropDrag) {
        dragSelectedProp(touch->getDelta());
        return;
    }
    if (m_isTowerDrag) {
        if (!m_pTouchBeganTower) return; // captured meanwhile: the drag draws nothing more
        const engine::Vec2 point = m_pMapLayer->convertToNodeSpace(touch->getLocation());
        if (m_pTouchBeganTower->getInjuryRect().containsPoint(point)) return; // the arrow keeps its last shape
        drawAttackArrow(point);
        return;
    }
    scrollMapLayer(touch->getDelta(), touch->getLocation());
}

void GameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Cleared before the game-over test, so a touch that outlasts the battle does not leave the
    // flag set and block the next one.
    m_isTouching = false;
    if (m_isGameOver || !touch) return;
    if (m_isPropDrag) {
        releaseSelectedProp(); // the cast, the guide's prop hook, the button; the carried prop is let go
        return;
    }
    if (m_isTowerDrag) {
        // The arrow goes first and without a condition, so it also disappears when the tower was
        // lost during the drag.
        removeAttackArrow();
        if (m_pTouchBeganTower) {
            const engine::Vec2 point = m_pMapLayer->convertToNodeSpace(touch->getLocation());
            // Where the finger lifts decides the meaning: still on the starting tower it is a tap,
            // elsewhere it is an order to send troops.
            if (m_pTouchBeganTower->getInjuryRect().containsPoint(point))
                tapTouchBeganTower();
            else
                endTowerDrag(point);
        }
        m_isTowerDrag = false;
        return;
    }
    scrollMapLayer(touch->getDelta(), touch->getLocation());
}

// A cancelled touch is handled as a lift, so a prop or a tower drag in progress is carried out at
// the last point and not dropped.
void GameLayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

// --- Tower drags -------------------------------------------------------------------------------------------

void GameLayer::drawAttackArrow(const engine::Vec2& point) {
    // The arrow is a child of the map layer, so both its ends are taken in that layer's space.
    const engine::Vec2 start = m_touchBeganPoint;
    // The arrow is made on the first move that leaves the tower and then reused. Later moves
    // change just its length and angle.
    if (!m_pAttackArrow) {
        engine::SpriteFrame* frame = engine::FrameCatalog::getInstance().getSpriteFrameByName(kArrowFrame);
        if (!frame) {
            engine::logWarning("battle: the drag arrow's picture %s is missing; the drag goes on without it",
                               kArrowFrame);
            return;
        }
        const engine::Size size = frame->getOriginalSize();
        // The shaft (the first 65 %) stretches to the drag's length, the head keeps its size.
        auto* arrow = engine::NineSliceSprite::createWithSpriteFrame(
            frame, engine::Rect(0, 0, size.width * 0.65f, size.height * 0.5f));
        if (!arrow) return;
        // Anchored at the middle of its left edge, the arrow keeps its tail on the start point
        // while it stretches and turns.
        arrow->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        arrow->setPosition(start);
        arrow->setPreferredSize(size);
        // A faint pulse between 99 % and 101 % of the size, 0.6 s a round, which runs until the
        // arrow is removed.
        arrow->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::ScaleTo::create(0.15f, 1.01f), engine::ScaleTo::create(0.15f, 1.0f),
                                      engine::ScaleTo::create(0.15f, 0.99f), engine::ScaleTo::create(0.15f, 1.0f)})));
        m_pMapLayer->addChild(arrow, kSignZOrder);
        m_pAttackArrow = arrow;
    }
    auto* arrow = static_cast<engine::NineSliceSprite*>(m_pAttackArrow);
    // The length is the distance dragged and the height stays. From (100, 100) to (400, 500) the
    // arrow is 500 long, and its angle of about 53 degrees is passed as -53 on the next line.
    arrow->setPreferredSize(engine::Size(point.distance(start), arrow->getContentSize().height));
    arrow->setRotation(-angleOf(start, point)); // the engine turns clockwise
    arrow->setVisible(true);
}

// Does nothing when no arrow was drawn, as after a plain tap. The pointer is reset because the
// removed node must not be touched again and the next drag builds its own.
void GameLayer::removeAttackArrow() {
    if (!m_pAttackArrow) return;
    m_pAttackArrow->removeFromParentAndCleanup(true);
    m_pAttackArrow = nullptr;
}

void GameLayer::endTowerDrag(const engine::Vec2& point) {
    // The order goes through the same operation the auto player uses, so both choose the target alike.
    const bool ordered = dispatchByDrag(point);
    // A refused order is marked with the unknown sign at the point of release, and the tutorial
    // hears of either outcome.
    if (!ordered) addUnknownPosition(point);
    notifyAttackGuide(ordered);
}

void GameLayer::tapTouchBeganTower() {
    if (GuideLayer* guide = runningGameGuide()) {
        const int step = guide->getCurrStep();
        // Step 6 of the first tutorial is the one place where tapping the tower is the right
        // answer. In other steps and tutorials a tap is reported as a failed attempt, and the
        // return below keeps the ordinary popup from opening.
        if (guide->getGuideType() == GuideLayer::GAME_GUIDE_1 && step == 6)
            finishAttackTowerGuide1(6, true);
        else
            notifyAttackGuide(false);
        return;
    }
    // The caller has checked this pointer. The popup offers to stop the sending, so it opens just
    // for a tower that may dispatch and is doing so now.
    Tower* tower = m_pTouchBeganTower;
    if (tower->isDispatchSoldierEnabled() && tower->isDispatchSoldier()) addCancleDispatchLayer(m_touchBeganPoint);
}

void GameLayer::scrollMapLayer(const engine::Vec2& delta, const engine::Vec2& location) {
    const float mapWidth = m_pMapLayer->getContentSize().width;
    const float winWidth = engine::Director::getInstance().getWinSize().width;
    // A map no wider than the window has no room to move. Without this return the left limit below
    // would be 0 or more and the clamp would make no sense.
    if (mapWidth <= winWidth) return;
    // The position is held between winWidth - mapWidth and 0, so the map's edges never come inside
    // the window. For a map 2000 wide in a window of 1136 the left limit is -864: at -850 a drag
    // of -30 would give -880 and ends at -864.
    float x = m_pMapLayer->getPositionX() + delta.x;
    if (x >= 0.0f)
        x = 0.0f;
    else if (x <= winWidth - mapWidth)
        x = winWidth - mapWidth;
    m_pMapLayer->setPositionX(x);
    m_touchBeganPoint = location;
}

// --- The running tutorial -----------------------------------------------------------------------------------

GuideLayer* GameLayer::runningGameGuide() const {
    if (!m_pGuideLayer) return nullptr;
    const int type = m_pGuideLayer->getGuideType();
    // The range test relies on the four battle tutorials having consecutive values in the enum.
    // Any other guide, such as the hero's, gives null here and is asked for through
    // runningHeroGuide.
    return type >= GuideLayer::GAME_GUIDE_1 && type <= GuideLayer::GAME_GUIDE_4 ? m_pGuideLayer : nullptr;
}

GuideLayer* GameLayer::runningHeroGuide() const {
    return m_pGuideLayer && m_pGuideLayer->getGuideType() == GuideLayer::HERO_GUIDE ? m_pGuideLayer : nullptr;
}

// Can be called without asking whether a tutorial runs, as it does nothing when there is none. The
// current step is passed on with the outcome, so the handler of each tutorial can judge it.
void GameLayer::notifyAttackGuide(bool ok) {
    GuideLayer* guide = runningGameGuide();
    if (!guide) return;
    const int step = guide->getCurrStep();
    switch (guide->getGuideType()) {
    case GuideLayer::GAME_GUIDE_1:
        finishAttackTowerGuide1(step, ok);
        break;
    case GuideLayer::GAME_GUIDE_2:
        finishAttackTowerGuide2(step, ok);
        break;
    case GuideLayer::GAME_GUIDE_3:
        finishAttackTowerGuide3(step, ok);
        break;
    // runningGameGuide lets through four types only, so what remains here is the fourth.
    default:
        finishAttackTowerGuide4(step, ok);
        break;
    }
}

// --- Hero moves ---------------------------------------------------------------------------------------------

void GameLayer::onTouchHeroIconButton(engine::Ref*, int eventType) {
    // The button reports several phases of a touch. Acting on the lift alone keeps one press from
    // switching the mode twice.
    if (eventType != static_cast<int>(TouchType::ENDED) || m_isGameOver) return;
    pressHeroIconButton(); // sound 113, the mode switched, the button's look and the hero's ring
}

// Works from both ends: the road nodes near the hero, then the nodes near the touched tower or
// road, then the path between them. endPoint is written on success alone, so a caller may not use
// it after a false answer.
bool GameLayer::isFindMovePath(const engine::Vec2& touch, std::vector<RoadNode*>& path, engine::Vec2& endPoint) {
    // Side 0 is the player's, the one side whose hero can be ordered by touch.
    auto found = m_mapHero.find(0);
    Hero* hero = found == m_mapHero.end() ? nullptr : found->second;
    if (!hero || !hero->isActive()) return false;
    std::vector<RoadNode*> starts;
    if (!findRoadNode(hero->getPosition(), starts)) return false;
    const engine::Vec2 point = m_pMapLayer->convertToNodeSpace(touch);
    engine::Vec2 end;
    // A tower is tried before a road, and the one that matches supplies the end point. The second
    // call is skipped when the first succeeds. The unknown sign belongs to this failure; the other
    // false answers give no sign.
    if (!isTouchTower(point, end) && !isTouchRoad(point, end)) {
        addUnknownPosition(point);
        return false;
    }
    std::vector<RoadNode*> ends;
    if (!findRoadNode(end, ends)) return false;
    addDestinationFlag(end);
    findRoadPath(hero->getPosition(), starts, ends, path);
    endPoint = end;
    return true;
}

void GameLayer::moveHero(const std::vector<RoadNode*>& path, const engine::Vec2& endPoint) {
    // The mode and the button's look are reset before the hero is looked up, so the mode ends even
    // when the hero is gone.
    m_isHeroMoveMode = false;
    if (m_pHeroIconButton) {
        m_pHeroIconButton->setBright(true);
        m_pHeroIconButton->setHighlighted(false);
    }
    auto found = m_mapHero.find(0);
    if (found == m_mapHero.end() || !found->second) return;
    found->second->setSelect(false);
    found->second->startMoveAction(path, endPoint);
}

void GameLayer::addDestinationFlag(const engine::Vec2& point) {
    addFadingSign(kFlagFrame, engine::Vec2(0.15f, 0.0f), point, GameSound::CLICK_DEST_ADDR);
}

void GameLayer::addUnknownPosition(const engine::Vec2& point) {
    addFadingSign(kUnknownFrame, engine::Vec2(0.5f, 0.5f), point, GameSound::DEST_ADDR_ERROR);
}

void GameLayer::addFadingSign(const char* frame, const engine::Vec2& anchor, const engine::Vec2& point,
                              GameSound::Id sound) {
    GameSoundManager::playEffect(sound);
    engine::Sprite* sign = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sign) return; // logged by the sprite; the sound said it
    sign->setAnchorPoint(anchor);
    sign->setPosition(point);
    m_pMapLayer->addChild(sign, kSignZOrder);
    // The sign fades for 1.5 s and then removes itself, so no pointer to it is kept and several
    // may be on the field together.
    sign->runAction(engine::Sequence::create({engine::FadeOut::create(kSignFade), engine::RemoveFromParent::create()}));
}

// --- The Back key -------------------------------------------------------------------------------------------

void GameLayer::keyback() {
    // One press does one thing: the checks run in a fixed order and each that applies ends the
    // method. Pausing is left for when nothing else is open.
    if (m_isGuideRunning || m_isGameOver) return;
    // While the HUD slides out for a shop, the shop is as good as open.
    if (m_isPropShopPending) return;
    if (getChildByTag(kLevelTipLayerTag)) return;
    // While the luck box is up the key belongs to it. If the box does not accept the key yet, the
    // press is swallowed and does not go on to pause the battle.
    if (engine::Node* child = getChildByTag(kLuckBoxLayerTag)) {
        auto* box = dynamic_cast<LuckBoxLayer*>(child);
        if (box && box->isValidKeyBack()) {
            // The layer's close callback is called by hand before the box is removed, as is done
            // for the prop shop below, so the battle goes through its closing steps as well.
            callbackLuckBoxLayer(nullptr);
            box->removeFromParentAndCleanup(true);
        }
        return;
    }
    if (PropShopLayer* shop = PropShopLayer::getOpenShop(this)) {
        callbackPropShopClose(nullptr);
        shop->removeFromParentAndCleanup(true);
        return;
    }
    // This popup is a child of the map layer, so it would not be found among the battle layer's
    // own children.
    if (engine::Node* popup = m_pMapLayer->getChildByTag(kCancleDispatchTag)) {
        popup->removeFromParentAndCleanup(true); // the tower goes on sending
        return;
    }
    // If a child with one of these tags is present, the press is ignored. That also keeps a second
    // pause layer from being put over the first.
    for (int tag : {1003, 1002, kPauseLayerTag}) {
        if (getChildByTag(tag)) return;
    }
    m_isPause = true;
    addPauseLayer();
}

// --- The cancel-dispatch popup ----------------------------------------------------------------------------------

void GameLayer::addCancleDispatchLayer(const engine::Vec2& position) {
    // One popup at a time: a second tap (or the tutorial's) replaces the first.
    if (engine::Node* open = m_pMapLayer->getChildByTag(kCancleDispatchTag)) open->removeFromParentAndCleanup(true);
    CancleDispatchLayer* popup = CancleDispatchLayer::create();
    if (!popup) {
        engine::logWarning("battle: the cancel-dispatch popup cannot be shown; the tower goes on sending");
        return;
    }
    // With the anchor honoured and set to the middle, the popup is centred on the given position.
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(position);
    // The choice comes back to callbackSoldierStop, which reads m_pTouchBeganTower and so acts on
    // the tower that was touched last.
    popup->setCallBack(this, &GameLayer::callbackSoldierStop);
    m_pMapLayer->addChild(popup, kCancleDispatchZOrder, kCancleDispatchTag);
}

void GameLayer::callbackSoldierStop(CancleDispatchLayer*) {
    if (!m_pTouchBeganTower) return; // captured since the tap
    stopDispatchSoldier();
    GuideLayer* guide = runningGameGuide();
    // In the first tutorial stopping the troops is the task of step 8. The pause is lifted and
    // step 9 follows; at other times the stop has no further effect.
    if (guide && guide->getGuideType() == GuideLayer::GAME_GUIDE_1 && guide->getCurrStep() == 8) {
        setPause(false);
        guide->runStep(9);
    }
}
