// The battle's props as the player and the first computer side use them: the four HUD buttons with their counts
// and cooldown bars, picking a prop up and carrying it onto the field, the cast, the stock, the computer side's
// schedule and aim, and the in-battle prop shop behind the buy buttons. What a cast does to the towers is in
// GameLayerPropEffects.cpp.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/PropAttackRange.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/GuideLayer/GuideLayer.h"
#include "Main/PropShopLayer/PropShopLayer.h"
#include "Main/TalentLayer/TalentRules.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

namespace {

bool isPropId(int id) { return id >= 0 && id < 4; }

// The computer side's hit area at the design size: a 208 x 104 marker's ellipse, scaled to the window.
constexpr float kComputerMarkerWidth = 208.0f;
constexpr float kComputerMarkerHeight = 104.0f;
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;
// The share of a range marker's size that its hit ellipse's half-axes take.
constexpr float kAreaWidthShare = 0.3f;
constexpr float kAreaHeightShare = 0.27f;
constexpr float kHudSlideSeconds = 0.1f;
constexpr int kFewestSoldiersBound = 10000;

std::string iconFrame(int propID, const char* look) {
    return engine::formatString("gamelayer_propicon%d_%s.png", propID, look);
}

void setButtonLook(engine::ui::Button* button, bool on) {
    if (!button) return;
    button->setEnabled(on);
    button->setTouchEnabled(on);
    button->setBright(true);
    button->setHighlighted(false);
    button->setVisible(on);
}

} // namespace

void GameLayer::initPropButtons() {
    using Handler = void (GameLayer::*)(engine::Ref*, int);
    const Handler handlers[4] = {&GameLayer::onTouchBuyPropButton0, &GameLayer::onTouchBuyPropButton1,
                                 &GameLayer::onTouchBuyPropButton2, &GameLayer::onTouchBuyPropButton3};
    for (int n = 0; n < 4; ++n) {
        if (!m_pBuyPropButton[n]) continue;
        const Handler handler = handlers[n];
        m_pBuyPropButton[n]->addTouchEventListener(
            [this, handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                (this->*handler)(sender, static_cast<int>(type));
            });
    }
}

// --- Picking up, carrying and casting -----------------------------------------------------------------------

bool GameLayer::isSelectedProp(const engine::Vec2& touch) {
    const PropInfo props = GameDataBaseManager::getInstance()->getPropInfo();
    for (int row = 0; row < props.count && row < 4; ++row) {
        const PropBaseInfo& prop = props.items[row];
        const int id = prop.propID;
        if (!isPropId(id) || !m_isPropReady[0][id] || prop.currCount <= 0) continue;
        engine::Sprite* icon = m_pPropIcon[row];
        if (!icon || !m_pUserInfoLayer || !m_pPropLayer) continue;
        engine::Rect box = icon->getBoundingBox();
        box.origin = m_pUserInfoLayer->convertToWorldSpace(box.origin);
        if (!box.containsPoint(touch)) continue;
        GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
        m_nSelectedPropID = id;
        icon->setSpriteFrame(iconFrame(id, "select"));
        icon->setVisible(true);
        if (m_pPropAttackRange) m_pPropAttackRange->removeFromParent();
        m_pPropAttackRange = PropAttackRange::create(prop);
        if (!m_pPropAttackRange) return false;
        m_pPropAttackRange->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        m_pPropAttackRange->setPosition(touch);
        m_pPropAttackRange->addColorGray();
        m_pPropLayer->addChild(m_pPropAttackRange);
        return true;
    }
    return false;
}

bool GameLayer::isInPropAttackArea(const engine::Vec2& q, const engine::Vec2& c, double a, double b) const {
    const double dx = double(q.x) - double(c.x), dy = double(q.y) - double(c.y);
    return dx * dx / (a * a) + dy * dy / (b * b) <= 1.0;
}

void GameLayer::dragSelectedProp(const engine::Vec2& delta) {
    if (!m_pPropAttackRange) return;
    m_pPropAttackRange->setPosition(m_pPropAttackRange->getPosition() + delta);
    // Whether the prop would act where the marker stands. The towers considered are those the prop may act on,
    // active or not, under the prop already or not (the cast itself is stricter).
    const engine::Vec2 centre = m_pMapLayer->convertToNodeSpace(m_pPropAttackRange->getPosition());
    const engine::Size size = m_pPropAttackRange->getContentSize();
    const double a = size.width * kAreaWidthShare, b = size.height * kAreaHeightShare;
    bool any = false;
    for (const auto& [side, towers] : m_mapTower) {
        if ((m_nSelectedPropID == 3) != (side == 0)) continue;
        for (const auto& [id, tower] : towers) {
            if (!tower) continue;
            const engine::Vec2 position = tower->getTowerConfigInfo().position;
            if (!isInGuideDestRect(position)) continue; // a game guide of the first maps shows where to drop
            if (isInPropAttackArea(position, centre, a, b)) any = true;
        }
    }
    if (any)
        m_pPropAttackRange->removeColorGray();
    else
        m_pPropAttackRange->addColorGray();
}

bool GameLayer::releaseSelectedProp() {
    const int id = m_nSelectedPropID;
    bool ok = false;
    if (isPropId(id)) {
        {
            // The prop spent and the props-used tasks counted: one change.
            GameDataChange change;
            ok = addPropAttackEffect(0, id);
            if (ok) {
                TaskRules::calculatePropTask();
                const float price = float(GameDataBaseManager::getInstance()->getPropBaseInfo(id).salePrice);
                GameDataChange::whenStored([id, price] { AdsManager::getInstance()->uploadPropUsed(id, 1, price); });
            }
            change.commit(); // a failed write was reported; nothing of it is kept
        }
        const PropBaseInfo prop = GameDataBaseManager::getInstance()->getPropBaseInfo(id);
        if (isGameGuideRunning()) {
            const int step = m_pGuideLayer->getCurrStep();
            switch (m_pGuideLayer->getGuideType()) {
            case GuideLayer::GAME_GUIDE_1:
                finishPropIconGuide1(step, ok);
                break;
            case GuideLayer::GAME_GUIDE_2:
                finishPropIconGuide2(step, ok);
                break;
            case GuideLayer::GAME_GUIDE_3:
                finishPropIconGuide3(step, ok);
                break;
            default:
                finishPropIconGuide4(step, ok);
                break;
            }
        }
        if (m_pPropIcon[id]) {
            m_pPropIcon[id]->setSpriteFrame(iconFrame(id, prop.currCount > 0 ? "normal" : "disable"));
            m_pPropIcon[id]->setVisible(true);
        }
        if (prop.currCount <= 0 && !isGameGuideRunning()) setButtonLook(m_pBuyPropButton[id], true);
    }
    if (m_pPropAttackRange) m_pPropAttackRange->removeFromParent();
    m_pPropAttackRange = nullptr;
    m_nSelectedPropID = -1;
    m_isPropDrag = false;
    return ok;
}

bool GameLayer::addPropAttackEffect(int caster, int propID) {
    engine::logDebug("GameLayer::addPropAttackEffect nUserID=%d, nPropID=%d", caster, propID);
    engine::Vec2 centre;
    float a = 0.0f, b = 0.0f;
    if (caster == 0) {
        if (!m_pPropAttackRange) return false;
        // "PropLayer" covers the window from its origin: a position on it is a window position.
        centre = m_pPropAttackRange->getPosition();
        const engine::Size size = m_pPropAttackRange->getContentSize();
        a = size.width * kAreaWidthShare;
        b = size.height * kAreaHeightShare;
    } else if (caster == 1) {
        engine::Vec2 position;
        if (!findPropAttackPosition(1, propID, position)) return false;
        centre = m_pMapLayer->convertToWorldSpace(position);
        const engine::Size window = engine::Director::getInstance().getWinSize();
        a = window.width * kComputerMarkerWidth / kDesignWidth * kAreaWidthShare;
        b = window.height * kComputerMarkerHeight / kDesignHeight * kAreaHeightShare;
    } else {
        return false;
    }
    switch (propID) {
    case 0:
        return showPropAttackEffect1(caster, centre, a, b);
    case 1:
        return showPropAttackEffect2(caster, centre, a, b);
    case 2:
        return showPropAttackEffect3(caster, centre, a, b);
    case 3:
        return showPropAttackEffect4(caster, centre, a, b);
    default:
        return false;
    }
}

bool GameLayer::findPropAttackPosition(int caster, int propID, engine::Vec2& pos) {
    return isActivePropAttackTower(propID == 3 ? caster : 0, pos);
}

bool GameLayer::isActivePropAttackTower(int side, engine::Vec2& pos) {
    auto towers = m_mapTower.find(side);
    if (towers == m_mapTower.end()) return false;
    int bound = kFewestSoldiersBound;
    Tower* chosen = nullptr;
    for (const auto& [id, tower] : towers->second) {
        if (!tower || !tower->isActive()) continue;
        if (tower->getCurrIdleSoldierCount() <= bound) {
            bound = tower->getCurrIdleSoldierCount();
            chosen = tower;
        }
    }
    if (!chosen) return false;
    pos = chosen->getTowerConfigInfo().position;
    return true;
}

// --- The stock and the buttons ------------------------------------------------------------------------------

void GameLayer::setCurrPropCount(int propID) {
    if (!isPropId(propID)) return;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    const PropBaseInfo prop = data->getPropBaseInfo(propID);
    int roll = 100; // no lucky roll without talent 16
    if (TalentRules::isLearned(TalentId::PropLuckyUse)) {
        GameUtils::seedRandomWithTime();
        roll = GameUtils::randomNum(1, 100);
    }
    const int value = TalentRules::getPropCountAfterUse(prop.currCount, roll);
    data->setPropBaseInfo(propID, "currCount", value);
    if (m_pPropCount[propID]) {
        m_pPropCount[propID]->setString(GameUtils::int2string(value));
        m_pPropCount[propID]->setVisible(value > 0);
    }
    if (m_pPropCountBg[propID]) m_pPropCountBg[propID]->setVisible(value > 0);
}

void GameLayer::updatePropState(int propID) {
    if (!isPropId(propID)) return;
    const PropBaseInfo prop = GameDataBaseManager::getInstance()->getPropBaseInfo(propID);
    const int count = prop.currCount;
    if (!m_isPropCoolDown[0][propID] && !m_isPropReady[0][propID] && count > 0) m_isPropReady[0][propID] = true;
    // The count stands on its badge, and both go when none is left: the buy button's plus says it then.
    if (m_pPropCount[propID]) {
        m_pPropCount[propID]->setString(GameUtils::int2string(count));
        m_pPropCount[propID]->setVisible(count > 0);
    }
    if (m_pPropCountBg[propID]) m_pPropCountBg[propID]->setVisible(count > 0);
    if (m_pPropIcon[propID]) {
        m_pPropIcon[propID]->setSpriteFrame(iconFrame(propID, count > 0 ? "normal" : "disable"));
        m_pPropIcon[propID]->setVisible(true);
    }
    if (engine::ui::Button* buy = m_pBuyPropButton[propID]) {
        buy->setEnabled(count < 1);
        buy->setTouchEnabled(count < 1);
        buy->setVisible(count < 1);
    }
}

// --- The prop shop ---------------------------------------------------------------------------------------------

void GameLayer::onTouchBuyPropButton0(engine::Ref*, int eventType) { onTouchBuyPropButton(0, eventType); }
void GameLayer::onTouchBuyPropButton1(engine::Ref*, int eventType) { onTouchBuyPropButton(1, eventType); }
void GameLayer::onTouchBuyPropButton2(engine::Ref*, int eventType) { onTouchBuyPropButton(2, eventType); }
void GameLayer::onTouchBuyPropButton3(engine::Ref*, int eventType) { onTouchBuyPropButton(3, eventType); }

void GameLayer::onTouchBuyPropButton(int propID, int eventType) {
    if (eventType != static_cast<int>(engine::ui::Widget::TouchEventType::ENDED)) return;
    // One shop at a time: a second tap while the panel slides out, or while a shop is open, opens nothing; and
    // a decided battle opens no popup that would resume it.
    if (m_isGameOver || m_isPropShopPending || PropShopLayer::getOpenShop(this)) return;
    m_isPropShopPending = true;
    GameSoundManager::playEffect(GameSound::CLICK_HERO_ICON);
    slideUserInfoLayer(true, [this, propID] { addPropShopLayer(propID); });
}

void GameLayer::slideUserInfoLayer(bool out, std::function<void()> then) {
    if (!m_pUserInfoLayer) {
        if (then) then();
        return;
    }
    const float height = engine::Director::getInstance().getWinSize().height;
    const engine::Vec2 place(0.0f, out ? height : height - m_pUserInfoLayer->getContentSize().height);
    m_pUserInfoLayer->stopActionByTag(kHudSlideActionTag);
    engine::Action* slide = engine::Sequence::create(
        {engine::MoveTo::create(kHudSlideSeconds, place), engine::Invoke::create(std::move(then))});
    slide->setTag(kHudSlideActionTag);
    m_pUserInfoLayer->runAction(slide);
}

void GameLayer::addPropShopLayer(int propID) {
    m_isPropShopPending = false;
    if (PropShopLayer::getOpenShop(this)) return;
    auto slideBack = [this] {
        if (m_pMaskBg) m_pMaskBg->setVisible(false);
        slideUserInfoLayer(false, [this] { setPause(false); });
    };
    if (m_isGameOver) {
        // The battle was decided while the panel slid out: no shop, and the decided battle stays paused.
        slideUserInfoLayer(false, nullptr);
        return;
    }
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    setPause(true);
    PropShopLayer* shop =
        PropShopLayer::open(this, &GameLayer::callbackPropShopClose, &GameLayer::callbackPropShopBuySuccess, propID);
    if (!shop) slideBack(); // logged by the shop; the battle goes on as before
}

void GameLayer::callbackPropShopClose(PropShopLayer*) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    slideUserInfoLayer(false, [this] { setPause(false); });
}

void GameLayer::callbackPropShopBuySuccess(PropShopLayer*) {
    const PropInfo props = GameDataBaseManager::getInstance()->getPropInfo();
    for (int row = 0; row < props.count && row < 4; ++row)
        updatePropState(props.items[row].propID);
}

// --- The computer side's schedule -------------------------------------------------------------------------------

void GameLayer::updatePropAttack(float) {
    if (m_isGameOver) return;
    // Every frame, as the rolls of the schedule have always been drawn: the same second gives the same roll.
    GameUtils::seedRandomWithTime();
    for (auto& [position, entry] : m_mapPropAttackTime) {
        if (entry.propStatus != 0 || entry.propTime <= 0 || float(entry.propTime) > m_dtGameTime) continue;
        // A due entry holds the battle clock until it is cast, so every later entry waits as long.
        m_isGameTimeRunning = false;
        const int roll = GameUtils::randomNum(1, 100);
        engine::logDebug("nPropAttackStatus == 0 && nPropAttackTime=%d <= m_dtGameTime=%f, nRandValue=%d",
                         entry.propTime, double(m_dtGameTime), roll);
        for (const auto& [propID, rate] : m_mapPropAttackRate) {
            if (roll < rate.propMinRate || roll > rate.propMaxRate) continue;
            if (addPropAttackEffect(1, propID)) {
                m_isGameTimeRunning = true;
                entry.propStatus = 1;
                return;
            }
            break; // only the first range that holds the roll is tried
        }
    }
}
