#include "Main/HomeLayer/HomeLayer.h"

#include "Data/GameDataBaseManager.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

engine::Scene* HomeLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (HomeLayer* layer = create()) scene->addChild(layer);
    scene->setTag(kSceneTag);
    return scene;
}

HomeLayer* HomeLayer::create() { return engine::createObject<HomeLayer>(); }

bool HomeLayer::init() {
    if (!BaseLayer::init()) return false;
    m_pCoinText = engine::ui::Text::create("", GameUtils::getFontName(), 40.0f);
    if (!m_pCoinText) return false;
    m_pCoinText->setPosition({640.0f, 360.0f});
    addChild(m_pCoinText);
    updateCoins();
    return true;
}

void HomeLayer::onEnter() {
    BaseLayer::onEnter();
    // The coin shop pushed over this screen may have changed the coins.
    updateCoins();
}

void HomeLayer::onEnterTransitionDidFinish() {
    BaseLayer::onEnterTransitionDidFinish();
    addTouchEventListener();
    addKeyboardEventListener();
}

void HomeLayer::onExit() {
    BaseLayer::onExit();
    removeTouchEventListener();
    removeKeyboardEventListener();
}

void HomeLayer::keyback() { AdsManager::getInstance()->showExitAd(); }

std::string HomeLayer::getCoinText() const { return m_pCoinText ? m_pCoinText->getString() : std::string(); }

void HomeLayer::updateCoins() {
    if (m_pCoinText) {
        m_pCoinText->setString(GameUtils::int2string(GameDataBaseManager::getInstance()->getUserInfo().currCoins));
    }
}
