/*
 * Shows a small board with two buttons over the battle and tells its owner, through one stored
 * callback, when the stop button is released. Setup must find the layout and its three named nodes
 * before any listener is attached, and a missing one fails the whole popup. Both buttons and a
 * touch that ends off the board remove the popup, but the stop button alone calls the owner first.
 */
#include "Main/GameLayer/CancleDispatchLayer.h"

#include "SDK/Common/GameSoundManager.h"
#include "engine/base/KeepAlive.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

using TouchType = engine::ui::Widget::TouchEventType;

CancleDispatchLayer* CancleDispatchLayer::create() { return engine::createObject<CancleDispatchLayer>(); }

CancleDispatchLayer::~CancleDispatchLayer() { m_stopCallback = nullptr; }

bool CancleDispatchLayer::init() {
    if (!PopupLayer::init()) return false;
    return initLayer();
}

bool CancleDispatchLayer::initLayer() {
    m_pLayout = loadLayout("CancleDispatchLayer", kLayoutFile);
    if (!m_pLayout) return false;
    m_pSpriteBg = bindNode<engine::Sprite>(m_pLayout, "SpriteBg", kLayoutFile, true);
    m_pButtonClose = bindNode<engine::ui::Button>(m_pLayout, "ButtonClose", kLayoutFile, true);
    m_pButtonSoldierStop = bindNode<engine::ui::Button>(m_pLayout, "ButtonSoldierStop", kLayoutFile, true);
    if (!m_pSpriteBg || !m_pButtonClose || !m_pButtonSoldierStop) return false;
    m_pSpriteBg->setVisible(true);
    m_pButtonClose->addTouchEventListener(
        [this](engine::Ref* sender, TouchType type) { onTouchButtonClose(sender, static_cast<int>(type)); });
    m_pButtonSoldierStop->addTouchEventListener(
        [this](engine::Ref* sender, TouchType type) { onTouchButtonSoldierStop(sender, static_cast<int>(type)); });
    for (engine::ui::Button* button : {m_pButtonClose, m_pButtonSoldierStop}) {
        button->setBright(true);
        button->setTouchEnabled(true);
    }
    return true;
}

void CancleDispatchLayer::onTouchButtonClose(engine::Ref*, int eventType) {
    if (eventType != static_cast<int>(TouchType::ENDED)) return;
    // Removal can drop the last reference to the popup while its own handler is still running, so
    // it is held until the handler returns.
    engine::KeepAlive keep(this);
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    removeFromParentAndCleanup(true);
}

void CancleDispatchLayer::onTouchButtonSoldierStop(engine::Ref*, int eventType) {
    if (eventType != static_cast<int>(TouchType::ENDED)) return;
    engine::KeepAlive keep(this); // the owner may remove the popup, or more, in its callback
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The callback runs before the removal, so the owner is handed a popup that has not yet been
    // taken off the stage here.
    if (m_stopCallback) m_stopCallback(this);
    removeFromParentAndCleanup(true);
}

void CancleDispatchLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // The layout is bound before the board, so a board that is set proves that the layout used
    // below is set too.
    if (!touch || !m_pSpriteBg) return;
    // The board's box is in the layout root's space, which stands at the popup's origin.
    const engine::Vec2 at = m_pLayout->convertToNodeSpace(touch->getLocation());
    if (m_pSpriteBg->getBoundingBox().containsPoint(at)) return;
    engine::KeepAlive keep(this);
    removeFromParentAndCleanup(true);
}

engine::Rect CancleDispatchLayer::getStopDispatchSoldier() const {
    // An empty rectangle until the stop button has been bound.
    return m_pButtonSoldierStop ? m_pButtonSoldierStop->getBoundingBox() : engine::Rect();
}
