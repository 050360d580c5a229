/*
 * Builds the pause dialog from its layout and turns the release of a button into one owner
 * callback. Each button's listener calls its onTouch method, which hands the matching stored
 * callback to onButton. The owner sets the callbacks after create; a button whose callback is
 * empty still clicks and closes the dialog.
 */
#include "Main/PauseLayer/PauseLayer.h"

#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/base/KeepAlive.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using TouchType = engine::ui::Widget::TouchEventType;

PauseLayer* PauseLayer::create() { return engine::createObject<PauseLayer>(); }

PauseLayer::~PauseLayer() {
    m_returnCallback = nullptr;
    m_replayCallback = nullptr;
    m_playCallback = nullptr;
}

bool PauseLayer::init() {
    if (!PopupLayer::init()) return false;
    return initLayer();
}

bool PauseLayer::initLayer() {
    // The sheet is registered before the layout loads, because the layout's pictures are frames of
    // it.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    engine::Node* layout = loadLayout("PauseLayer", kLayoutFile);
    if (!layout) return false;
    m_pSpriteBg = bindNode<engine::Sprite>(layout, "SpriteBg", kLayoutFile, true);
    m_pButtonReturn = bindNode<engine::ui::Button>(layout, "ButtonReturn", kLayoutFile, true);
    m_pButtonReplay = bindNode<engine::ui::Button>(layout, "ButtonReplay", kLayoutFile, true);
    m_pButtonPlay = bindNode<engine::ui::Button>(layout, "ButtonPlay", kLayoutFile, true);
    // Tested only after all four are bound, so the log names every missing node and not just the
    // first.
    if (!m_pSpriteBg || !m_pButtonReturn || !m_pButtonReplay || !m_pButtonPlay) return false;
    m_pSpriteBg->setVisible(true);
    // The dialog's title on the board's band (a layout without it still works).
    if (auto* title = bindNode<engine::ui::Text>(layout, "TitleText", kLayoutFile, false))
        setText(title, GameConfigManager::getInstance()->getStr("STR_PAUSELAYER_TITLE"));
    const struct {
        engine::ui::Button* button;
        void (PauseLayer::*handler)(engine::Ref*, int);
    } buttons[] = {{m_pButtonReturn, &PauseLayer::onTouchReturn},
                   {m_pButtonReplay, &PauseLayer::onTouchReplay},
                   {m_pButtonPlay, &PauseLayer::onTouchPlay}};
    for (const auto& entry : buttons) {
        // The listener captures its own copy of the method pointer, since the table is gone once
        // initLayer returns.
        auto handler = entry.handler;
        entry.button->addTouchEventListener(
            [this, handler](engine::Ref* sender, TouchType type) { (this->*handler)(sender, static_cast<int>(type)); });
        entry.button->setBright(true);
        entry.button->setTouchEnabled(true);
    }
    return true;
}

void PauseLayer::onTouchReturn(engine::Ref*, int eventType) { onButton(eventType, m_returnCallback); }
void PauseLayer::onTouchReplay(engine::Ref*, int eventType) { onButton(eventType, m_replayCallback); }
void PauseLayer::onTouchPlay(engine::Ref*, int eventType) { onButton(eventType, m_playCallback); }

// The callback is taken by value, so an owner that sets new callbacks from inside it does not
// replace the function being run.
void PauseLayer::onButton(int eventType, std::function<void(PauseLayer*)> callback) {
    if (eventType != static_cast<int>(TouchType::ENDED)) return;
    engine::KeepAlive keep(this); // the owner may drop the scene, and with it the dialog, in its callback
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    if (callback) callback(this);
    // Comes after the callback, which therefore still sees the dialog in its scene; keep holds the
    // object until this call is done.
    removeFromParentAndCleanup(true);
}
