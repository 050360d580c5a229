/*
 * Drives the coin and achievement strip of a screen through nodes looked up by name in its layout.
 * bind must come first, as it stores the config and the node pointers; later calls skip a pointer
 * that is null. Between onEnter and onExit two notifications refresh the coin label from the data
 * manager. A press on the buy button plays a sound, reports an event and pushes the shop scene.
 */
#include "Main/ScreenHeader/ScreenHeader.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/ShopLayer/ShopLayer.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"

namespace {

// The local static is built on first use, and the reference lets setCoinShopFactory replace the
// stored function in place. It starts empty, which createCoinShopScene takes as no override.
ScreenHeader::SceneFactory& coinShopFactory() {
    static ScreenHeader::SceneFactory factory;
    return factory;
}

template <class T> void show(T* node) {
    if (node) node->setVisible(true);
}

} // namespace

// The observers' lambdas hold a raw this pointer, so they must be gone before the header is; after
// an onExit the call does nothing.
ScreenHeader::~ScreenHeader() { removeObservers(); }

void ScreenHeader::bind(engine::Node* root, Config config) {
    m_config = std::move(config);
    m_pCoinInfo = ScreenSupport::findNode<engine::Node>(root, "CoinInfo");
    m_pCoinIcon = ScreenSupport::findNode<engine::Sprite>(root, "CoinIcon");
    m_pCoinCount = ScreenSupport::findNode<engine::ui::GlyphText>(root, "CoinCount");
    m_pButtonBuyCoin = ScreenSupport::findNode<engine::ui::Button>(root, "ButtonBuyCoin");
    m_pAchieveInfo = ScreenSupport::findNode<engine::Node>(root, "AchieveInfo");
    m_pAchieveExpBarBg = ScreenSupport::findNode<engine::Sprite>(root, "AchieveExpBarBg");
    m_pAchieveExpBar = ScreenSupport::findNode<engine::ui::LoadingBar>(root, "AchieveExpBar");
    m_pAchieveExpValue = ScreenSupport::findNode<engine::ui::GlyphText>(root, "AchieveExpValue");
    m_pAchieveLevelBg = ScreenSupport::findNode<engine::Sprite>(root, "AchieveLevelBg");
    m_pAchieveLevelValue = ScreenSupport::findNode<engine::ui::GlyphText>(root, "AchieveLevelValue");
    m_pButtonAchieveIconBg = ScreenSupport::findNode<engine::ui::Button>(root, "ButtonAchieveIconBg");
    m_pAchieveIcon = ScreenSupport::findNode<engine::Sprite>(root, "AchieveIcon");
    show(m_pCoinInfo);
    show(m_pCoinIcon);
    show(m_pCoinCount);
    show(m_pButtonBuyCoin);
    show(m_pAchieveInfo);
    show(m_pAchieveExpBarBg);
    show(m_pAchieveExpBar);
    show(m_pAchieveExpValue);
    show(m_pAchieveLevelBg);
    show(m_pAchieveLevelValue);
    show(m_pButtonAchieveIconBg);
    show(m_pAchieveIcon);

    if (m_pButtonBuyCoin) {
        // The listener keeps a raw this pointer, so the header must not be destroyed or moved
        // while the button can still be touched.
        m_pButtonBuyCoin->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) onTouchButtonBuyCoin();
        });
        m_pButtonBuyCoin->setBright(true);
        m_pButtonBuyCoin->setTouchEnabled(true);
    }
    if (m_pButtonAchieveIconBg) {
        const bool opens = static_cast<bool>(m_config.onAchieveIcon);
        m_pButtonAchieveIconBg->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED && m_config.onAchieveIcon) m_config.onAchieveIcon();
        });
        // Display only: drawn in its highlighted look, taking no touches.
        m_pButtonAchieveIconBg->setBright(true);
        m_pButtonAchieveIconBg->setTouchEnabled(opens);
        m_pButtonAchieveIconBg->setHighlighted(!opens);
    }
}

void ScreenHeader::initCoinInfo(const UserInfo& user) {
    if (!m_pCoinCount) return;
    m_pCoinCount->setString(GameUtils::int2string(user.currCoins));
    m_pCoinCount->setVisible(true);
}

// Progress within the current level, not from zero: with 150 points in a level running from 100 to
// 200, part is 50 and whole is 100. The casts come before the subtractions, so the differences are
// taken in double and can't overflow an int.
float ScreenHeader::getAchievePercent(const UserInfo& user, const AchieveBaseInfo& level) {
    double part = static_cast<double>(user.achievePoint) - level.currAchievePoint;
    double whole = static_cast<double>(level.nextAchievePoint) - level.currAchievePoint;
    return ScreenSupport::percentOf(part, whole, user.achievePoint >= level.nextAchievePoint ? 100.0f : 0.0f);
}

void ScreenHeader::initAchieveInfo(const UserInfo& user, const AchieveBaseInfo& level) {
    if (m_pAchieveLevelValue) {
        m_pAchieveLevelValue->setString(GameUtils::int2string(user.achieveLevel));
        m_pAchieveLevelValue->setVisible(true);
    }
    if (m_pAchieveExpValue) {
        // The text shows total points against the next threshold while the bar shows progress
        // inside the level, so 150 points in a level from 100 to 200 read 150/200 beside a bar fed
        // with 50 of 100.
        m_pAchieveExpValue->setString(GameUtils::int2string(user.achievePoint) + "/" +
                                      GameUtils::int2string(level.nextAchievePoint));
        m_pAchieveExpValue->setVisible(true);
    }
    if (m_pAchieveExpBar) {
        m_pAchieveExpBar->setPercent(getAchievePercent(user, level));
        m_pAchieveExpBar->setVisible(true);
    }
    if (m_pAchieveIcon) {
        // The file name is built from the level, level 3 giving common/achieveicon_3.png, so a new
        // level needs a picture of that name.
        m_pAchieveIcon->setTexture("common/achieveicon_" + GameUtils::int2string(user.achieveLevel) + ".png");
        m_pAchieveIcon->setVisible(true);
    }
}

void ScreenHeader::fill() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // One read of the user serves both parts, so coins, points and level come from the same
    // moment.
    UserInfo user = data->getUserInfo();
    initCoinInfo(user);
    initAchieveInfo(user, data->getAchieveBaseInfo(user.achieveLevel));
}

void ScreenHeader::refreshCoins() {
    if (m_pCoinCount) initCoinInfo(GameDataBaseManager::getInstance()->getUserInfo());
}

void ScreenHeader::addEffect() {
    if (!m_pButtonBuyCoin) return;
    // Removes the pulse of an earlier entry, since two running at once would both set the scale.
    m_pButtonBuyCoin->stopActionByTag(kPulseTag);
    constexpr float kStep = 0.05f;
    auto* throb =
        engine::Sequence::create({engine::ScaleTo::create(kStep, 1.1f), engine::ScaleTo::create(kStep, 1.0f),
                                  engine::ScaleTo::create(kStep, 0.9f), engine::ScaleTo::create(kStep, 1.0f)});
    // One throb is four steps of 0.05 s, 0.2 s in all; three of them after the 3 s wait make a
    // period of 3.6 s.
    auto* period = engine::Sequence::create({engine::Wait::create(3.0f), engine::Repeat::create(throb, 3)});
    engine::Action* pulse = engine::RepeatForever::create(period);
    pulse->setTag(kPulseTag);
    // An earlier pulse may have been stopped in mid-throb, leaving the button off its normal size.
    m_pButtonBuyCoin->setScale(1.0f);
    m_pButtonBuyCoin->runAction(pulse);
}

void ScreenHeader::onEnter() {
    addEffect();
    // Notifications sent while the observers were off were missed, so the label is read afresh on
    // entry.
    refreshCoins();
    addObservers();
}

void ScreenHeader::onExit() { removeObservers(); }

void ScreenHeader::addObservers() {
    // The flag keeps one registration per notification, so a repeated call doesn't add a second
    // pair.
    if (m_observing) return;
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    center.addObserver(
        this, [this] { refreshCoins(); }, HostCallbacks::kBuySuccessed);
    center.addObserver(
        this, [this] { refreshCoins(); }, HostCallbacks::kTaskFinishReward);
    m_observing = true;
}

void ScreenHeader::removeObservers() {
    if (!m_observing) return;
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    center.removeObserver(this, HostCallbacks::kBuySuccessed);
    center.removeObserver(this, HostCallbacks::kTaskFinishReward);
    m_observing = false;
}

void ScreenHeader::onTouchButtonBuyCoin() {
    GameSoundManager::playEffect(m_config.buyCoinSound);
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kClickEvent, m_config.buyCoinEventValue);
    pushCoinShop();
}

void ScreenHeader::setCoinShopFactory(SceneFactory factory) { coinShopFactory() = std::move(factory); }

engine::Scene* ScreenHeader::createCoinShopScene() {
    if (coinShopFactory()) return coinShopFactory()();
    return ShopLayer::createScene();
}

void ScreenHeader::pushCoinShop() {
    // Pushed rather than replaced, so the current scene stays on the stack below the shop. A null
    // scene pushes nothing.
    if (engine::Scene* shop = createCoinShopScene()) engine::Director::getInstance().pushScene(shop);
}
