// The battle layer's side of its popups: the HUD's pause and chest buttons, the level banner, the pause dialog
// and the luck box (placement, fades, the backdrop "MaskBg", the pause, the callbacks). The prop shop is opened
// with the props' buttons.
#include "Main/GameLayer/GameLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Main/LevelTipLayer/LevelTipLayer.h"
#include "Main/LoadingLayer/LoadingLayer.h"
#include "Main/LuckBoxLayer/LuckBoxLayer.h"
#include "Main/MapLayer/MapLayer.h"
#include "Main/PauseLayer/PauseLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace {

using TouchType = engine::ui::Widget::TouchEventType;

constexpr int kVideoSlot = 2;
constexpr int kChestZOrder = 99;
constexpr int kChestEffectZOrder = 100;
constexpr const char* kChestEffectFile = "GameEffect/effect_lucky_chest_daiji.csb";

bool isEnded(int eventType) { return eventType == static_cast<int>(TouchType::ENDED); }

// By its middle at the window centre; `cascade`: its children fade with it.
void centre(engine::Node* popup, bool cascade) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    if (cascade) popup->setCascadeOpacityEnabled(true);
}

void setButton(engine::ui::Button* button, bool on) {
    if (!button) return;
    button->setEnabled(on);
    button->setTouchEnabled(on);
    button->setBright(true);
    button->setHighlighted(false);
    button->setVisible(on);
}

// A node tree with its timeline running on it, placed by its middle at (0, 0) of `parent`; null (logged) when
// the file does not load.
engine::Node* addAnimation(engine::Node* parent, const std::string& file, int z, engine::studio::Timeline** out) {
    engine::Node* node = engine::studio::NodeTreeLoader::createNode(file);
    engine::studio::Timeline* timeline = node ? engine::studio::NodeTreeLoader::createTimeline(file) : nullptr;
    if (!node || !timeline) {
        engine::logWarning("battle: the luck box's chest cannot be shown: %s",
                           engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(engine::Vec2(0, 0));
    parent->addChild(node, z);
    node->runAction(timeline);
    *out = timeline;
    return node;
}

} // namespace

// --- The HUD's buttons -------------------------------------------------------------------------------------------

void GameLayer::attachHudHandlers() {
    auto bind = [this](engine::ui::Button* button, void (GameLayer::*handler)(engine::Ref*, int)) {
        if (!button) return;
        button->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
    };
    bind(m_pPasueButton, &GameLayer::onTouchPauseButton);
    bind(m_pHeroIconButton, &GameLayer::onTouchHeroIconButton);
    bind(m_pButtonLuckBox, &GameLayer::onTouchButtonLuckBox);
}

void GameLayer::showMaskBg(bool shown) {
    if (m_pMaskBg) m_pMaskBg->setVisible(shown);
}

void GameLayer::onTouchPauseButton(engine::Ref*, int eventType) {
    // A decided battle writes its outcome 0.2 s later: a pause (and its Return) must not leave before.
    if (!isEnded(eventType) || m_isGameOver || m_isPropShopPending) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    m_isPause = true;
    addPauseLayer();
}

// --- The level banner ------------------------------------------------------------------------------------------

void GameLayer::addLevelTipLayer() {
    showMaskBg(true);
    setPause(true);
    GameSoundManager::playEffect(GameSound::GAME_START_HINT);
    LevelTipLayer* banner = LevelTipLayer::create();
    if (!banner) {
        // Logged by the banner. Without it nothing would call the battle's start: start at once.
        engine::logWarning("battle: the level banner cannot be shown; the battle starts at once");
        callbackLevelTipLayer(nullptr);
        return;
    }
    centre(banner, false);
    banner->setCallBack(this, &GameLayer::callbackLevelTipLayer);
    banner->setData(m_nMapID + 1, getTowerNum(1), getTowerNum(0));
    addChild(banner, kPopupZOrder, kLevelTipLayerTag);
}

void GameLayer::callbackLevelTipLayer(LevelTipLayer*) {
    showMaskBg(false);
    setPause(false);
    playBgMusic();
    GameSoundManager::playEffect(GameSound::GAME_START);
    scheduleUpdate();
}

int GameLayer::getTowerNum(int side) const {
    if (side < 0 || side > 2) return 0;
    auto towers = m_mapTower.find(side);
    return towers == m_mapTower.end() ? 0 : static_cast<int>(towers->second.size());
}

// --- The pause dialog --------------------------------------------------------------------------------------------

void GameLayer::addPauseLayer() {
    showMaskBg(true);
    PauseLayer* dialog = PauseLayer::create();
    if (!dialog) {
        engine::logWarning("battle: the pause dialog cannot be shown; the battle goes on");
        showMaskBg(false);
        m_isPause = false;
        return;
    }
    centre(dialog, true);
    dialog->setOpacity(100);
    dialog->setCallBack(this, &GameLayer::callbackPauseReturn, &GameLayer::callbackPauseReplay,
                        &GameLayer::callbackPausePlay);
    addChild(dialog, kPopupZOrder, kPauseLayerTag);
    // The whole frame loop stands still once the dialog is there; a dialog closed during its fade takes the pause
    // with it (its actions go with it), so the loop is then never paused.
    dialog->runAction(engine::Sequence::create({engine::FadeTo::create(kPopupFadeIn, 255), engine::Invoke::create([] {
                                                    engine::Director::getInstance().pause();
                                                })}));
}

void GameLayer::callbackPausePlay(PauseLayer*) {
    showMaskBg(false);
    m_isPause = false;
    engine::Director::getInstance().resume();
    AdsManager::getInstance()->hideNativeAd();
}

void GameLayer::leavePausedBattle(engine::Scene* (*makeNext)()) {
    showMaskBg(false);
    m_isPause = false;
    engine::Director& director = engine::Director::getInstance();
    director.resume();
    AdsManager* ads = AdsManager::getInstance();
    ads->hideBanner();
    ads->hideNativeAd();
    director.replaceScene(makeNext());
}

void GameLayer::callbackPauseReturn(PauseLayer*) { leavePausedBattle(&MapLayer::createScene); }

// The stored map is the one just left, so the loading screen brings the same battle again.
void GameLayer::callbackPauseReplay(PauseLayer*) { leavePausedBattle(&LoadingLayer::createScene); }

// --- The luck box -------------------------------------------------------------------------------------------------

void GameLayer::showLuckBoxLayer(float) {
    if (m_isGameOver || m_pLuckBoxChest) return;
    if (!AdsManager::getInstance()->isExistVideo(kVideoSlot)) return; // no second attempt in this battle
    setButton(m_pButtonLuckBox, true);
    if (!m_pNodeLuckBox) return;
    engine::studio::Timeline* timeline = nullptr;
    m_pLuckBoxChest = addAnimation(m_pNodeLuckBox, LuckBoxLayer::chestFile(), kChestZOrder, &timeline);
    if (timeline) timeline->play("shake", true);
    timeline = nullptr;
    m_pLuckBoxEffect = addAnimation(m_pNodeLuckBox, kChestEffectFile, kChestEffectZOrder, &timeline);
    if (timeline) timeline->gotoFrameAndPlay(0, true);
}

void GameLayer::onTouchButtonLuckBox(engine::Ref*, int eventType) {
    if (!isEnded(eventType) || m_isGameOver || m_isPropShopPending) return;
    GameSoundManager::playEffect(GameSound::CLICK_HERO_ICON);
    setButton(m_pButtonLuckBox, false);
    for (engine::Node** node : {&m_pLuckBoxChest, &m_pLuckBoxEffect}) {
        if (*node) (*node)->removeFromParentAndCleanup(true);
        *node = nullptr;
    }
    addLuckBoxLayer();
    AdsManager::getInstance()->uploadUMengEvent("ClickEvent", "ClickLuckBox");
}

void GameLayer::addLuckBoxLayer() {
    if (m_isGameOver) return;
    setPause(true);
    showMaskBg(true);
    LuckBoxLayer* box = LuckBoxLayer::create();
    if (!box) {
        engine::logWarning("battle: the luck box cannot be shown; the battle goes on");
        setPause(false);
        showMaskBg(false);
        return;
    }
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(engine::Vec2(0, 0));
    box->setCallBack(this, &GameLayer::callbackLuckBoxLayer);
    addChild(box, kPopupZOrder, kLuckBoxLayerTag);
}

void GameLayer::callbackLuckBoxLayer(LuckBoxLayer*) {
    setPause(false);
    showMaskBg(false);
    // The prop just won shows its new count.
    for (int row = 0; row < m_propInfo.count && row < 4; ++row)
        updatePropState(m_propInfo.items[row].propID);
}
