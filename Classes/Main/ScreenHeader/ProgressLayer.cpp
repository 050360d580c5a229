/*
 * Carries a screen from building to leaving. The build order is initProgressLayer for the sheets,
 * loadLayout for the node tree, then bindCommon, which looks its nodes up in that tree. Entering
 * reloads the sheets and starts the header, the end of the transition turns on touch and keys, and
 * leaving removes the listeners and the header's observers and hides the banner.
 */
#include "Main/ScreenHeader/ProgressLayer.h"

#include "Main/ScreenHeader/Milestones.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using engine::ui::Widget;

bool ProgressLayer::initProgressLayer() {
    if (!BaseLayer::init()) return false;
    addSheets();
    return true;
}

void ProgressLayer::addSheets() {
    engine::FrameCatalog& frames = engine::FrameCatalog::getInstance();
    frames.addSpriteFramesWithFile(kCommonSheet, kCommonTexture);
    frames.addSpriteFramesWithFile(m_sheet, m_texture);
}

engine::Node* ProgressLayer::loadLayout(const char* file) {
    m_pRoot = engine::studio::NodeTreeLoader::createNode(file);
    // On failure m_pRoot is null and nothing is added, so a caller has to check the answer before
    // it binds nodes.
    if (!m_pRoot) {
        engine::logWarning("%s: the screen's layout cannot be built: %s", file,
                           engine::studio::NodeTreeLoader::getLastError().c_str());
        return nullptr;
    }
    addChild(m_pRoot);
    return m_pRoot;
}

void ProgressLayer::bindCommon(ScreenHeader::Config config, const char* titleKey) {
    m_pMaskBg = ScreenSupport::findNode<engine::ui::ImageView>(m_pRoot, "MaskBg");
    if (m_pMaskBg) m_pMaskBg->setVisible(false);
    m_pButtonClose = ScreenSupport::findNode<engine::ui::Button>(m_pRoot, "ButtonClose");
    if (m_pButtonClose) {
        m_pButtonClose->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonClose(sender, type); });
        ScreenSupport::setButtonOn(m_pButtonClose, true);
    }
    ScreenSupport::setText(ScreenSupport::findNode<engine::ui::Text>(m_pRoot, "SceneTitle"), titleKey);
    // The config is moved from here, so nothing after this line may read it.
    m_header.bind(m_pRoot, std::move(config));
}

void ProgressLayer::onEnter() {
    BaseLayer::onEnter();
    // The entry dropped the frames nothing holds; the screen's sheets come back.
    addSheets();
    m_header.onEnter();
}

void ProgressLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    // Input starts only after the transition, so a touch or Back key during it does not reach
    // these listeners.
    addTouchEventListener();
    addKeyboardEventListener();
    ScreenSupport::playMenuMusic();
}

void ProgressLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
    AdsManager::getInstance()->hideBanner();
    m_header.onExit();
}

void ProgressLayer::keyback() { ScreenSupport::goHome(); }

void ProgressLayer::onTouchButtonBuyCoin(engine::Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED) m_header.onTouchButtonBuyCoin();
}

void ProgressLayer::onTouchButtonClose(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    ScreenSupport::goHome();
}

void ProgressLayer::showTipsLayer(int code, const engine::Vec2& position) {
    // The base getTipKey answers null, so a screen that doesn't override it shows no tips.
    const char* key = getTipKey(code);
    if (!key) return;
    // The toast is shown on this layer, so the window position is converted to the layer's own
    // space first.
    TipToast::show(this, GameConfigManager::getInstance()->getStr(key), convertToNodeSpace(position), getTipStyle());
}

void ProgressLayer::uploadUseCoinCount(int total) { Milestones::uploadUseCoinCount(total); }
