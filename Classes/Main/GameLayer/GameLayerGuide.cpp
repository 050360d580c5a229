// The battle's side of the in-battle tutorial: which guide a map starts, the targets it points at, and the
// steps the battle's events move it to. The overlay shows; the battle decides.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Hero.h"
#include "Battle/Tower.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/CancleDispatchLayer.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace {

// Read and written by startGuide. The flag is stored at the moment the overlay is shown, not when
// the player completes it, so a guide broken off halfway does not start again. Map 0 uses the key
// "isFinishGameGuide1", map 3 "isFinishGameGuide4".
constexpr const char* kGameGuideFlag = "isFinishGameGuide"; // followed by the map id + 1
constexpr const char* kHeroGuideFlag = "isFinishHeroGuide";

// A null button is skipped, so the loops over the buy buttons can pass their entries unchecked.
// The highlight is cleared on each call; a caller that wants it lit must set it afterwards, as
// restoreHeroButton does.
void setButton(engine::ui::Button* button, bool enabled, bool bright) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setTouchEnabled(enabled);
    button->setBright(bright);
    button->setHighlighted(false);
}

// An empty rectangle means a target that cannot be pointed at. The code below skips such a target,
// refuses the whole guide or goes back a step, rather than file a hole of no size.
bool hasArea(const engine::Rect& rect) { return rect.size.width > 0.0f && rect.size.height > 0.0f; }

float winWidth() { return engine::Director::getInstance().getWinSize().width; }

} // namespace

// --- Starting a guide -----------------------------------------------------------------------------------------

bool GameLayer::startNewerGuide(int mapID) {
    // True comes back only when an overlay is up and the battle is held. False covers both a map
    // without a guide (5 and above) and a guide that was already shown or refused to start.
    switch (mapID) {
    case 0:
        return startGameGuide1();
    case 1:
        return startGameGuide2();
    case 2:
        return startGameGuide3();
    case 3:
        return startGameGuide4();
    case 4:
        return startHeroGuide();
    }
    return false;
}

// Builds the overlay, lets addRects file the targets, and only then changes the battle. Each
// return of false comes before the buttons, the pause and the stored flag are touched, so a
// refused guide leaves the battle as it was and is tried again at the next start.
bool GameLayer::startGuide(int type, const std::string& flag, void (GameLayer::*typeCallback)(GuideLayer*),
                           const std::function<bool(GuideLayer*)>& addRects) {
    GameDataManager* settings = GameDataManager::getInstance();
    // One overlay at a time: m_pGuideLayer stays set until callbackRemoveGuide clears it, and the
    // stored flag keeps a guide from being shown twice.
    if (m_pGuideLayer || settings->getBoolForKey(flag.c_str(), false)) return false;
    GuideLayer* guide = GuideLayer::create();
    if (!guide) {
        engine::logWarning("battle map %d: the tutorial overlay cannot be made; the battle starts without it",
                           m_nMapID);
        return false;
    }
    guide->setAnchorPoint(engine::Vec2::ZERO);
    guide->setPosition(engine::Vec2::ZERO);
    guide->setGuideType(type); // first: the rectangles are filed under the type
    if (!addRects(guide)) return false;
    guide->setCallBack(this, &GameLayer::callbackRemoveGuide);
    // callbackRemoveGuide serves all types, while the type's own callback goes into the slot that
    // belongs to that type. A new guide type needs a case here, or its steps would never report
    // back to the battle.
    switch (type) {
    case GuideLayer::GAME_GUIDE_1:
        guide->setCallBack03(this, typeCallback);
        break;
    case GuideLayer::GAME_GUIDE_2:
        guide->setCallBack04(this, typeCallback);
        break;
    case GuideLayer::GAME_GUIDE_3:
        guide->setCallBack05(this, typeCallback);
        break;
    case GuideLayer::GAME_GUIDE_4:
        guide->setCallBack06(this, typeCallback);
        break;
    case GuideLayer::HERO_GUIDE:
        guide->setCallBack07(this, typeCallback);
        break;
    }
    // Last of the layer's children at z-order 0: drawn over the HUD and hearing touches before it.
    addChild(guide, 0);
    m_pGuideLayer = guide;
    // Only now that it is shown: the buttons off, the battle held and the guide counted as shown.
    if (m_pHeroIconButton) setButton(m_pHeroIconButton, false, true);
    if (m_pPasueButton) setButton(m_pPasueButton, false, false);
    // The buy buttons are hidden as well as disabled. callbackRemoveGuide brings back those of the
    // props that are out of stock, unless the battle has been decided by then.
    for (engine::ui::Button* buy : m_pBuyPropButton) {
        setButton(buy, false, true);
        if (buy) buy->setVisible(false);
    }
    setPause(true);
    settings->setBoolForKey(flag.c_str(), true);
    return true;
}

// Files one rectangle per active tower of the side that has an area, and returns how many were
// filed, which the starters compare with what their guide needs. They are filed in the order
// getTower(side) lists the towers. Only RECT_AI_TOWER entries carry the tower's id; the other
// kinds get 0.
int GameLayer::addTowerRects(GuideLayer* guide, int kind, int side) {
    int count = 0;
    for (const auto& [id, tower] : getTower(side)) {
        if (!tower || !tower->isActive()) continue;
        const engine::Rect box = GuideLayer::toWindowRect(tower);
        if (!hasArea(box)) continue;
        guide->setStencilRect(kind, box, kind == GuideLayer::RECT_AI_TOWER ? tower->getCurrTowerInfo().towerID : 0);
        ++count;
    }
    return count;
}

bool GameLayer::startGameGuide1() {
    return startGuide(GuideLayer::GAME_GUIDE_1, kGameGuideFlag + std::string("1"), &GameLayer::callbackGameGuide1,
                      [this](GuideLayer* guide) {
                          // Both sides are counted before the test, so the warning can report both
                          // numbers even when the first one already fails.
                          const int enemy = addTowerRects(guide, GuideLayer::RECT_AI_TOWER, 1);
                          const int own = addTowerRects(guide, GuideLayer::RECT_ME_TOWER, 0);
                          if (enemy >= 1 && own >= 1) return true;
                          engine::logWarning(
                              "battle map %d: game guide 1 needs a tower of side 1 and one of the player "
                              "(%d, %d); not shown",
                              m_nMapID, enemy, own);
                          return false;
                      });
}

bool GameLayer::startGameGuide2() {
    return startGuide(GuideLayer::GAME_GUIDE_2, kGameGuideFlag + std::string("2"), &GameLayer::callbackGameGuide2,
                      [this](GuideLayer* guide) {
                          const int enemy = addTowerRects(guide, GuideLayer::RECT_AI_TOWER, 1);
                          const int neutral = addTowerRects(guide, GuideLayer::RECT_THIRD_TOWER, 2);
                          const int own = addTowerRects(guide, GuideLayer::RECT_ME_TOWER, 0);
                          // This test also protects the code below: back() on an empty vector is
                          // undefined, and the last neutral and the last own rectangle are both
                          // read that way.
                          if (enemy < 1 || neutral < 1 || own < 1) {
                              engine::logWarning(
                                  "battle map %d: game guide 2 needs a tower of sides 1, 2 and of the "
                                  "player (%d, %d, %d); not shown",
                                  m_nMapID, enemy, neutral, own);
                              return false;
                          }
                          // The attack after the take starts where the last neutral tower stands, with an own
                          // tower's size: what that tower becomes.
                          const std::vector<engine::Rect> neutrals =
                              guide->getStencilRects(GuideLayer::GAME_GUIDE_2, GuideLayer::RECT_THIRD_TOWER);
                          const std::vector<engine::Rect> owns =
                              guide->getStencilRects(GuideLayer::GAME_GUIDE_2, GuideLayer::RECT_ME_TOWER);
                          // This becomes one more own-tower target, filed after the real ones.
                          // With the last neutral tower at (300, 200) and an own tower of 100 x
                          // 120, the rectangle is (300, 200, 100, 120), whatever the neutral
                          // tower's own size.
                          guide->setStencilRect(GuideLayer::RECT_ME_TOWER,
                                                engine::Rect(neutrals.back().origin, owns.back().size), 0);
                          // The loop overwrites the id at each active tower, so the last one
                          // listed wins, matching neutrals.back() above. finishDestoryTowerGuide2
                          // later looks for the same id among the player's towers; -1 means none
                          // was found.
                          m_nGuideTakeTowerID = -1;
                          for (const auto& [id, tower] : getTower(2))
                              if (tower && tower->isActive()) m_nGuideTakeTowerID = id;
                          return true;
                      });
}

bool GameLayer::startGameGuide3() {
    return startGuide(GuideLayer::GAME_GUIDE_3, kGameGuideFlag + std::string("3"), &GameLayer::callbackGameGuide3,
                      [this](GuideLayer* guide) {
                          // The stars over the other sides' towers: the middle third of each star badge.
                          for (const auto& [id, badge] : m_mapTowerStarNum) {
                              // Badges of side 0 are left out because the player already holds
                              // those towers. Stars are not counted below, so a map without such
                              // badges can still show the guide.
                              if (!badge || badge->getUserID() == 0) continue;
                              const engine::Size size = badge->getContentSize();
                              const engine::Vec2 at = badge->getPosition();
                              // The badge's position is taken as its middle. A badge of 60 x 24 at
                              // (100, 50) gives x = 100 - 10 = 90, y = 50 - 12 = 38, width 20 and
                              // height 24. That is in the parent's space, hence the conversion
                              // through getParent().
                              const engine::Rect star(at.x - size.width / 6.0f, at.y - size.height / 2.0f,
                                                      size.width / 3.0f, size.height);
                              if (hasArea(star))
                                  guide->setStencilRect(GuideLayer::RECT_STAR,
                                                        GuideLayer::toWindowRect(badge->getParent(), star), 0);
                          }
                          const int neutral = addTowerRects(guide, GuideLayer::RECT_THIRD_TOWER, 2);
                          const int own = addTowerRects(guide, GuideLayer::RECT_ME_TOWER, 0);
                          if (neutral >= 2 && own >= 1) return true;
                          engine::logWarning(
                              "battle map %d: game guide 3 needs two towers of side 2 and one of the "
                              "player (%d, %d); not shown",
                              m_nMapID, neutral, own);
                          return false;
                      });
}

bool GameLayer::startGameGuide4() {
    return startGuide(GuideLayer::GAME_GUIDE_4, kGameGuideFlag + std::string("4"), &GameLayer::callbackGameGuide4,
                      [this](GuideLayer* guide) {
                          // All four icons are required, since the later steps have the player use
                          // the props one after another. A single icon without an area refuses the
                          // guide before any tower is filed.
                          for (int n = 0; n < 4; ++n) {
                              const engine::Rect icon = GuideLayer::toWindowRect(m_pPropIcon[n]);
                              if (!hasArea(icon)) {
                                  engine::logWarning("battle map %d: game guide 4 finds no prop icon %d; not shown",
                                                     m_nMapID, n);
                                  return false;
                              }
                              guide->setStencilRect(GuideLayer::RECT_PROP_ICON, icon, 0);
                          }
                          const int enemy = addTowerRects(guide, GuideLayer::RECT_AI_TOWER, 1);
                          const int neutral = addTowerRects(guide, GuideLayer::RECT_THIRD_TOWER, 2);
                          const int own = addTowerRects(guide, GuideLayer::RECT_ME_TOWER, 0);
                          if (enemy >= 1 && neutral >= 3 && own >= 1) return true;
                          engine::logWarning(
                              "battle map %d: game guide 4 needs a tower of side 1, three of side 2 and "
                              "one of the player (%d, %d, %d); not shown",
                              m_nMapID, enemy, neutral, own);
                          return false;
                      });
}

// The first active main city of side 1, or null when there is none. It is looked up afresh at each
// use, because the city may have been lost between the start of the guide and the tap on the icon.
Tower* GameLayer::findGuideMainCity() const {
    for (const auto& [id, tower] : getTower(1))
        if (tower && tower->isActive() && tower->getTowerConfigInfo().isMainCity) return tower;
    return nullptr;
}

bool GameLayer::startHeroGuide() {
    // Without a battle hero there is nothing to teach yet: the guide waits for a battle that has one.
    if (m_userInfo[0].heroID == 0 || !m_hasHero[0]) return false;
    return startGuide(GuideLayer::HERO_GUIDE, kHeroGuideFlag, &GameLayer::callbackHeroGuide, [this](GuideLayer* guide) {
        const engine::Rect icon = GuideLayer::toWindowRect(m_pHeroIconButton);
        Tower* city = findGuideMainCity();
        engine::Rect box = GuideLayer::toWindowRect(city);
        if (!hasArea(icon) || !hasArea(box)) {
            engine::logWarning(
                "battle map %d: the hero guide needs the hero button and a main city of "
                "side 1; not shown",
                m_nMapID);
            return false;
        }
        // A city beyond the window's right edge is pointed at where it will stand once the map
        // has been scrolled to its right end (at the tap on the hero icon).
        const float width = winWidth();
        // With a window 960 wide, a map 1500 wide and a city at x = 1100, the shift is 540 and the
        // target lands at 560. Only the left edge is tested, so a city partly over the right edge
        // stays where it is. callbackHeroGuide uses the same test to decide on the scroll; the two
        // must agree, or the overlay points beside the city.
        if (box.origin.x >= width) box.origin.x -= getMapLayerSize().width - width;
        guide->setStencilRect(GuideLayer::RECT_HERO_ICON, icon, 0);
        guide->setStencilRect(GuideLayer::RECT_AI_TOWER, box, city->getCurrTowerInfo().towerID);
        return true;
    });
}

// --- The end of a guide ---------------------------------------------------------------------------------------

void GameLayer::restoreHeroButton() {
    if (!m_pHeroIconButton || m_isGameOver) return; // a decided battle keeps its hero button off
    const bool hero = m_hasHero[0] && m_userInfo[0].heroID > 0;
    if (!hero)
        setButton(m_pHeroIconButton, false, false); // as the battle set it up: no hero, no button
    else if (m_isHeroDead[0])
        setButton(m_pHeroIconButton, false, true); // it comes back with the hero's revival
    else
        setButton(m_pHeroIconButton, true, true);
    // Has to come last, because setButton clears the highlight. It puts back the look of move
    // mode, which the hero guide switched on through pressHeroIconButton.
    m_pHeroIconButton->setHighlighted(m_isHeroMoveMode && hero);
}

// Run by the type callbacks at a guide's last step. It hands the hero and pause buttons back and
// lets the battle go on; the overlay itself goes in callbackRemoveGuide. In a decided battle both
// buttons stay off, but the pause is still lifted here.
void GameLayer::finishGuide() {
    m_isGuideRunning = false;
    restoreHeroButton();
    if (m_pPasueButton && !m_isGameOver) setButton(m_pPasueButton, true, true);
    setPause(false);
}

// The four game guide callbacks ignore every step but the last one of their guide: 12 here, then
// 7, 7 and 13. A guide that gains or loses a step needs its number changed here as well.
void GameLayer::callbackGameGuide1(GuideLayer* sender) {
    if (sender && sender->getGuideType() == GuideLayer::GAME_GUIDE_1 && sender->getCurrStep() == 12) finishGuide();
}

void GameLayer::callbackGameGuide2(GuideLayer* sender) {
    if (sender && sender->getGuideType() == GuideLayer::GAME_GUIDE_2 && sender->getCurrStep() == 7) finishGuide();
}

void GameLayer::callbackGameGuide3(GuideLayer* sender) {
    if (sender && sender->getGuideType() == GuideLayer::GAME_GUIDE_3 && sender->getCurrStep() == 7) finishGuide();
}

void GameLayer::callbackGameGuide4(GuideLayer* sender) {
    if (sender && sender->getGuideType() == GuideLayer::GAME_GUIDE_4 && sender->getCurrStep() == 13) finishGuide();
}

void GameLayer::callbackHeroGuide(GuideLayer* sender) {
    if (!sender || sender->getGuideType() != GuideLayer::HERO_GUIDE) return;
    // Called at the tap on the hero icon and again at the end.
    switch (sender->getCurrStep()) {
    case 1: {
        // startGuide disabled the icon, so the press is carried out here: move mode goes on and
        // the hero is selected.
        pressHeroIconButton();
        const float width = winWidth();
        if (Tower* city = findGuideMainCity(); city && GuideLayer::toWindowRect(city).origin.x >= width)
            m_pMapLayer->setPositionX(width - getMapLayerSize().width);
        // Runs after the scroll, so the city already stands where startHeroGuide placed its
        // rectangle when the overlay moves on to it.
        sender->runStep(2);
        break;
    }
    case 5:
        finishGuide();
        break;
    }
}

void GameLayer::callbackRemoveGuide(GuideLayer* sender) {
    GuideLayer* guide = m_pGuideLayer;
    // A null sender removes whichever overlay is up, while a sender other than the current overlay
    // is ignored. A second call finds m_pGuideLayer null and does nothing, so the result cannot be
    // scheduled twice this way.
    if (!guide || (sender && sender != guide)) return;
    guide->stopAllActions();
    guide->removeFromParentAndCleanup(true); // it lives on until this callback returns
    m_pGuideLayer = nullptr;
    if (!m_isGameOver) {
        // A buy button for each prop the player has none of.
        const PropInfo props = GameDataBaseManager::getInstance()->getPropInfo();
        // Rows are not assumed to be in id order: the button is chosen by propID, and an id
        // outside 0 to 3 is skipped as it would index past the four buttons. A row with propID 2
        // and a count of 0 shows buy button 2; a count of 1 hides it.
        for (int row = 0; row < props.count && row < 4; ++row) {
            const int id = props.items[row].propID;
            if (id < 0 || id > 3 || !m_pBuyPropButton[id]) continue;
            const bool none = props.items[row].currCount < 1;
            setButton(m_pBuyPropButton[id], none, true);
            m_pBuyPropButton[id]->setVisible(none);
        }
        return;
    }
    // The battle was decided while the guide was on screen: its result comes now.
    if (!m_isResultScheduled) {
        m_isGuideRunning = false;
        // finishGuide may have lifted the pause on the way here, so the decided battle is held
        // again before the timer is added. setResultInfo returned early for the guide's sake and
        // left both steps to this place.
        setPause(true);
        m_isResultScheduled = true;
        scheduleOnce([this](float dt) { updateGameOver(dt); }, 0.2f, "updateGameOver");
    }
}

// Called by setResultInfo once m_isGameOver is set. That order matters: callbackRemoveGuide looks
// at the flag to choose between giving the battle back and scheduling the result. Nothing is
// scheduled here; the exit step leads to the removal, and the removal to the result.
void GameLayer::endGuideForResult() {
    GuideLayer* guide = m_pGuideLayer;
    if (!guide || guide->isEnding()) return; // its end callbacks are on their way
    const int type = guide->getGuideType();
    if (type < GuideLayer::GAME_GUIDE_1 || type > GuideLayer::GAME_GUIDE_4) return;
    // Nothing the guide waits for can happen any more (a decided battle takes no orders): its exit step.
    guide->runStep(GuideLayer::getEndStep(type) - 1);
}

// --- Hooks ------------------------------------------------------------------------------------------------------

namespace {

// The running overlay when it shows the guide of `type`, else null.
GuideLayer* guideOf(GuideLayer* guide, int type) { return guide && guide->getGuideType() == type ? guide : nullptr; }

} // namespace

// Takes the step the player has just attempted and whether it succeeded. A failure returns to the
// step before, so the instruction is shown again: 3 to 2, 6 to 5, 10 to 9. Other steps are
// ignored.
void GameLayer::finishAttackTowerGuide1(int step, bool ok) {
    GuideLayer* guide = guideOf(m_pGuideLayer, GuideLayer::GAME_GUIDE_1);
    if (!guide) return;
    switch (step) {
    case 3:
        if (!ok) {
            guide->runStep(2);
            return;
        }
        setPause(false);
        guide->runStep(4);
        // The battle runs during step 4 so that the soldiers just sent are seen marching; after
        // kTimedStepSeconds step 5 follows and the battle is held again.
        guide->runStepAfter(this, GuideLayer::kTimedStepSeconds, 4, 5, [this] { setPause(true); });
        return;
    case 6: {
        // The release on the own tower opens the cancel-dispatch popup when that tower is sending; only with the
        // popup open can the guide point at its stop button.
        engine::Node* popup = ok ? openGuideCancleDispatch() : nullptr;
        // The cast gives null both when no popup opened and when the node found is of another
        // class. Either way the rectangle stays empty and the player is sent back to step 5.
        auto* cancle = dynamic_cast<CancleDispatchLayer*>(popup);
        const engine::Rect stop = cancle ? GuideLayer::toWindowRect(cancle->getButtonSoldierStop()) : engine::Rect();
        if (!hasArea(stop)) {
            guide->runStep(5);
            return;
        }
        // The stop button exists only while the popup is open, so its target is filed here and not
        // with the others at the start, and before step 7 needs it.
        guide->setStencilRect(GuideLayer::RECT_STOP_BUTTON, stop, 0);
        guide->runStep(7);
        return;
    }
    case 10:
        if (!ok) {
            guide->runStep(9);
            return;
        }
        setPause(false);
        guide->runStep(11);
        return;
    }
}

// Steps 2 and 5 are the two attacks: success leads to 3 or 6 with the battle running, failure back
// to 1 or 4. From step 3 there is no timer; finishDestoryTowerGuide2 moves on once the tower is
// taken.
void GameLayer::finishAttackTowerGuide2(int step, bool ok) {
    GuideLayer* guide = guideOf(m_pGuideLayer, GuideLayer::GAME_GUIDE_2);
    if (!guide || (step != 2 && step != 5)) return;
    if (!ok) {
        guide->runStep(step - 1);
        return;
    }
    setPause(false);
    guide->runStep(step + 1);
}

void GameLayer::finishAttackTowerGuide3(int step, bool ok) {
    GuideLayer* guide = guideOf(m_pGuideLayer, GuideLayer::GAME_GUIDE_3);
    if (!guide || (step != 2 && step != 5)) return;
    if (!ok) {
        guide->runStep(step == 2 ? 1 : 4);
        return;
    }
    setPause(false);
    guide->runStep(step + 1);
    // Only the first attack is followed by a timed step. After the second, the guide is at step 6
    // and the battle keeps running.
    if (step == 2) guide->runStepAfter(this, GuideLayer::kTimedStepSeconds, 3, 4, [this] { setPause(true); });
}

void GameLayer::finishAttackTowerGuide4(int step, bool ok) {
    GuideLayer* guide = guideOf(m_pGuideLayer, GuideLayer::GAME_GUIDE_4);
    if (!guide || step != 2) return;
    if (!ok) {
        guide->runStep(1);
        return;
    }
    setPause(false);
    guide->runStep(3);
    guide->runStepAfter(this, GuideLayer::kTimedStepSeconds, 3, 4, [this] {
        // From here on the guide asks the player to use the props, so those with no stock are
        // topped up before the battle is held for step 4.
        giftMissingProps();
        setPause(true);
    });
}

void GameLayer::finishPropIconGuide1(int, bool) {}
void GameLayer::finishPropIconGuide2(int, bool) {}
void GameLayer::finishPropIconGuide3(int, bool) {}

// The odd steps 5, 7, 9 and 11 are the four prop uses. A failure at 7 returns to 6 and a success
// leads to 8. The battle stays held between them.
void GameLayer::finishPropIconGuide4(int step, bool ok) {
    GuideLayer* guide = guideOf(m_pGuideLayer, GuideLayer::GAME_GUIDE_4);
    if (!guide || (step != 5 && step != 7 && step != 9 && step != 11)) return;
    if (!ok) {
        guide->runStep(step - 1);
        return;
    }
    if (step == 11) setPause(false); // the horn, the last of the four: play goes on
    guide->runStep(step + 1);
}

// A capture moves only guide 2 on. The hooks of the other three do nothing, but
// onGuideTowerCaptured calls one for each type.
void GameLayer::finishDestoryTowerGuide1(int) {}
void GameLayer::finishDestoryTowerGuide3(int) {}
void GameLayer::finishDestoryTowerGuide4(int) {}

void GameLayer::finishDestoryTowerGuide2(int step) {
    GuideLayer* guide = guideOf(m_pGuideLayer, GuideLayer::GAME_GUIDE_2);
    if (!guide || step != 3) return;
    // The next step points at the neutral tower the player was sent to take: wait until it is the player's, so
    // another side's capture does not send the player to a tower they do not own.
    Tower* taken = getTower(0, m_nGuideTakeTowerID);
    if (!taken || !taken->isActive()) return;
    setPause(true);
    // The tower has changed sides since the rectangles were filed at the start, so they are filed
    // again before step 4 points at it as an own tower.
    resetStencilRect();
    guide->runStep(4);
}

void GameLayer::onGuideTowerCaptured() {
    GuideLayer* guide = m_pGuideLayer;
    if (!guide) return;
    const int step = guide->getCurrStep();
    switch (guide->getGuideType()) {
    case GuideLayer::GAME_GUIDE_1:
        finishDestoryTowerGuide1(step);
        break;
    case GuideLayer::GAME_GUIDE_2:
        finishDestoryTowerGuide2(step);
        break;
    case GuideLayer::GAME_GUIDE_3:
        finishDestoryTowerGuide3(step);
        break;
    case GuideLayer::GAME_GUIDE_4:
        finishDestoryTowerGuide4(step);
        break;
    }
}

// Pairs kinds and sides as the starters do: side 1 as AI, 2 as third, 0 as the player. Star, prop
// icon and stop button targets are not filed again here.
void GameLayer::resetStencilRect() {
    GuideLayer* guide = m_pGuideLayer;
    if (!guide) return;
    guide->resetStencilRect();
    addTowerRects(guide, GuideLayer::RECT_AI_TOWER, 1);
    addTowerRects(guide, GuideLayer::RECT_THIRD_TOWER, 2);
    addTowerRects(guide, GuideLayer::RECT_ME_TOWER, 0);
}

// While a game guide runs, only points inside its current target count. The argument is in the map
// layer's space and the target in the window's, so the point is converted first; otherwise the
// answer would be wrong as soon as the map is scrolled.
bool GameLayer::isInGuideDestRect(const engine::Vec2& mapPoint) const {
    if (!isGameGuideRunning()) return true;
    return m_pGuideLayer->getDestRect().containsPoint(m_pMapLayer->convertToWorldSpace(mapPoint));
}

// --- What the guides do in the battle's other parts -------------------------------------------------------------

void GameLayer::pressHeroIconButton() {
    GameSoundManager::playEffect(GameSound::CLICK_HERO_ICON);
    // A toggle: a second press undoes the first. The button's highlight and the hero's selection
    // are both set from the new value, so the three stay in step.
    m_isHeroMoveMode = !m_isHeroMoveMode;
    if (m_pHeroIconButton) {
        m_pHeroIconButton->setBright(true);
        m_pHeroIconButton->setHighlighted(m_isHeroMoveMode);
    }
    auto hero = m_mapHero.find(0);
    if (hero != m_mapHero.end() && hero->second) hero->second->setSelect(m_isHeroMoveMode);
}

// Opens the popup for the tower where the touch began, if that tower is sending soldiers, and
// returns the node found under the popup's tag. Null means there was nothing to cancel, which the
// guide treats as a failed attempt.
engine::Node* GameLayer::openGuideCancleDispatch() {
    Tower* source = m_pTouchBeganTower;
    if (!source || !source->isDispatchSoldierEnabled() || !source->isDispatchSoldier()) return nullptr;
    addCancleDispatchLayer(m_touchBeganPoint);
    return m_pMapLayer->getChildByTag(kCancleDispatchTag);
}

void GameLayer::giftMissingProps() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // A copy taken before the writes. Its counts are out of date after the first loop, so the
    // second uses only its ids. A stock of 0 becomes 1, while a stock of 3 stays 3.
    const PropInfo props = data->getPropInfo();
    for (int row = 0; row < props.count && row < 4; ++row)
        if (props.items[row].currCount <= 0) data->setPropBaseInfo(props.items[row].propID, "currCount", 1);
    // The buttons from the stock now stored.
    for (int row = 0; row < props.count && row < 4; ++row)
        updatePropState(props.items[row].propID);
}

// Answers from the overlay itself and not from m_isGuideRunning, so it turns false when
// callbackRemoveGuide clears the pointer. setResultInfo relies on it to decide whether the result
// must wait for the guide.
bool GameLayer::isGameGuideRunning() const {
    if (!m_pGuideLayer) return false;
    const int type = m_pGuideLayer->getGuideType();
    return type >= 2 && type <= 5;
}
