// The end of the battle: the winner and what it unlocks, the result step (stars, task counters, kill totals), the
// rate prompt and the result screen, and the way out of the battle after it.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Hero.h"
#include "Battle/PropAttackRange.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/GameLayer/GameLayerShared.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"
#include "Main/RateLayer/RateLayer.h"
#include "Main/ResultLayer/ResultLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameDataManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <algorithm>

using namespace gamelayer;

namespace {

// Places a popup by its middle at the window centre, its children fading with it, as the battle shows them.
void centrePopup(engine::Node* popup) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(win.width / 2, win.height / 2);
    popup->setCascadeOpacityEnabled(true);
}

} // namespace

// --- The winner ----------------------------------------------------------------------------------------------

void GameLayer::setResultInfo(int winner) {
    // What the win unlocks is stored with the rest of the result, in its one change (updateGameOver).
    m_nWinUserID = winner;
    m_isGameOver = true;
    m_isHeroMoveMode = false;
    m_isPropDrag = false;
    m_isTowerDrag = false;
    for (int side = 0; side < 4; ++side) {
        if (side == winner) continue;
        m_hasHero[side] = false;
        m_isHeroDead[side] = false;
        for (int prop = 0; prop < 4; ++prop) {
            m_isPropCoolDown[side][prop] = false;
            m_isPropReady[side][prop] = false;
        }
    }
    setButtonState(m_pHeroIconButton, false, false, true, true);
    // The decided battle takes no more orders from its HUD: a pause (and its Return), the chest or a shop in the
    // 0.2 s before the result would leave before the outcome is written, or pile popups over it.
    if (m_pPasueButton) m_pPasueButton->setTouchEnabled(false);
    if (m_pButtonLuckBox) m_pButtonLuckBox->setTouchEnabled(false);
    for (engine::ui::Button* buy : m_pBuyPropButton)
        if (buy) buy->setTouchEnabled(false);
    if (m_pPropAttackRange) {
        m_pPropAttackRange->removeFromParent();
        m_pPropAttackRange = nullptr;
    }
    if (m_pAttackArrow) {
        m_pAttackArrow->removeFromParent();
        m_pAttackArrow = nullptr;
    }
    // While a game guide of the first maps is on screen the battle stops here; the guide ends, and its removal
    // takes the result on.
    if (isGameGuideRunning()) {
        endGuideForResult();
        return;
    }
    setPause(true);
    // Scheduled on the paused layer: a timer added after the pause runs.
    m_isResultScheduled = true;
    scheduleOnce([this](float dt) { updateGameOver(dt); }, 0.2f, "updateGameOver");
}

// --- The result step -----------------------------------------------------------------------------------------

void GameLayer::updateGameOver(float) {
    if (m_nWinUserID == -1 || m_isResultDone) return;
    m_isResultDone = true;
    m_nStarNum = 0;
    // The whole result is one change: the next map unlocked, the task counters, the best stars and the star
    // coins. A crash at any moment keeps all of it or none, and it is one commit, not one per row.
    GameDataChange change;
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    if (m_nWinUserID == 0) {
        const UserInfo user = data->getUserInfo();
        if (m_nMapID >= user.maxMapID && user.maxMapID <= 43) {
            const int next = user.maxMapID + 1;
            data->setUserInfo(0, "maxMapID", next);
            data->setMapBaseInfo(next, "mapStatus", 1);
        }
        auto own = m_mapTower.find(0);
        if (own != m_mapTower.end()) {
            for (const auto& [id, tower] : own->second) {
                if (!tower || !tower->isActive()) continue;
                addCount(m_nStarNum, tower->getTowerConfigInfo().starNum);
                addCount(m_nLastTowerCount, 1);
            }
        }
        // A win earns at most three stars, however many the towers held carry.
        m_nStarNum = std::min(m_nStarNum, MapBaseInfo::kMostStars);
        if (m_hasHero[0] && m_userInfo[0].heroID > 0) TaskRules::calculateHeroWinTask();
        TaskRules::calculateLevelTask(m_nMapID, m_nStarNum);
        if (m_nMapID > 13 && (m_nMapID - 14) % 15 == 0) TaskRules::calculateModuleTask(m_nMapID / 15);
    }
    TaskRules::addHeroKillSoldiers(m_nHeroKillSoldierCount);
    TaskRules::addTotalKillSoldiers(m_nKillSoldierCount);
    m_nGainTowerCount = m_nLastTowerCount - m_nInitTowerCount;
    if (m_nGainTowerCount <= 0)
        m_nGainTowerCount = 0;
    else
        TaskRules::addDestroyTowers(m_nGainTowerCount);
    const int coins = ResultLayer::storeOutcome(m_nMapID, m_nWinUserID == 0 ? m_nStarNum : 0);
    m_nResultCoins = change.commit() ? coins : 0; // a failed write was reported; nothing of the result is kept
    const bool rated = GameDataManager::getInstance()->getBoolForKey("isRated", false);
    if (!rated && m_nWinUserID == 0 && m_nMapID > 3 && (m_nMapID - 4) % 3 == 0) {
        addRateLayer();
        return;
    }
    addResultLayer(m_nWinUserID, m_nStarNum, m_nKillSoldierCount, m_nGainTowerCount);
}

// --- The result popups and the way out -----------------------------------------------------------------------

void GameLayer::addRateLayer() {
    RateLayer* rate = RateLayer::create();
    if (!rate) {
        // Logged by the prompt; the result screen must not wait for a prompt that cannot be shown.
        engine::logWarning("battle: the rate prompt cannot be shown; the result screen follows at once");
        addResultLayer(m_nWinUserID, m_nStarNum, m_nKillSoldierCount, m_nGainTowerCount);
        return;
    }
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    m_isPause = true;
    centrePopup(rate);
    rate->setCallBack(this, &GameLayer::callbackCloseRateLayer);
    addChild(rate, kPopupZOrder, kRateLayerTag);
    m_nResultPopup = 1;
}

void GameLayer::callbackCloseRateLayer(RateLayer*) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    m_isPause = false;
    // The battle layer stays paused (it is decided); an action added after the pause still runs.
    engine::WeakRef<GameLayer> self(this);
    runAction(engine::Sequence::create({engine::Wait::create(0.2f), engine::Invoke::create([self] {
                                            if (GameLayer* layer = self.get())
                                                layer->addResultLayer(layer->m_nWinUserID, layer->m_nStarNum,
                                                                      layer->m_nKillSoldierCount,
                                                                      layer->m_nGainTowerCount);
                                        })}));
}

void GameLayer::addResultLayer(int winner, int stars, int kills, int gains) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    ResultLayer* result = ResultLayer::create();
    if (!result) {
        // Logged by the screen. The outcome is written already; the battle stays decided and still.
        engine::logWarning("battle: the result screen cannot be shown");
        m_nResultPopup = 0;
        return;
    }
    if (m_pMaskBg) m_pMaskBg->setVisible(true);
    if (sound->isBgMusicPlaying()) sound->stopBgMusic(false);
    m_isPause = true;
    GameSoundManager::playEffect(winner == 0 ? GameSound::GAME_WIN : GameSound::GAME_LOST);
    centrePopup(result);
    result->setCallBack(this, &GameLayer::callbackResultBack, &GameLayer::callbackResultAgain,
                        &GameLayer::callbackResultNext);
    result->setStoredOutcome(m_nResultCoins);
    result->setData(winner, stars, kills, gains);
    addChild(result, kPopupZOrder, kResultLayerTag);
    m_nResultPopup = 2;
}

void GameLayer::leaveAfterResult(bool home) {
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    for (auto& [side, hero] : m_mapHero)
        if (hero) hero->resume();
    for (auto& [side, soldiers] : m_mapSoldier)
        for (auto& [id, soldier] : soldiers)
            if (soldier) soldier->resume();
    for (auto& [side, towers] : m_mapTower)
        for (auto& [id, tower] : towers)
            if (tower) tower->resume();
    AdsManager* ads = AdsManager::getInstance();
    ads->hideBanner();
    ads->hideNativeAd();
    engine::Director& director = engine::Director::getInstance();
    if (home) {
        director.replaceScene(HomeLayer::createScene());
        return;
    }
    // The loading scene plays the stored map: the same after Again, the next after Next (the result screen stored
    // it before it called back).
    director.replaceScene(LoadingLayer::createScene());
}

void GameLayer::callbackResultBack(ResultLayer*) { leaveAfterResult(true); }

void GameLayer::callbackResultAgain(ResultLayer*) { leaveAfterResult(false); }

void GameLayer::callbackResultNext(ResultLayer*) { leaveAfterResult(false); }
