#include "Main/PropShopLayer/PropShopItemLayer.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/ScreenHeader/Milestones.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/NodeTreeLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// The node of `name` under `root` as a T; null (logged, naming the layout and the node) when it is missing or
// of another kind.
template <class T> T* findWidget(engine::Node* root, const char* name) {
    T* widget = dynamic_cast<T*>(seekNodeByName(root, name));
    if (!widget) {
        engine::logWarning("PropShopItemLayer: %s has no node \"%s\" of the expected kind",
                           PropShopItemLayer::kLayoutFile, name);
    }
    return widget;
}

// Lets a colour set on `node` tint its whole subtree.
void cascadeColour(engine::Node* node) {
    node->setCascadeColorEnabled(true);
    for (engine::Node* child : node->getChildren())
        cascadeColour(child);
}

} // namespace

PropShopItemLayer* PropShopItemLayer::create() { return engine::createObject<PropShopItemLayer>(); }

PropShopItemLayer::~PropShopItemLayer() = default;

bool PropShopItemLayer::init() {
    if (!engine::Layer::init()) return false;
    return initLayer();
}

bool PropShopItemLayer::initLayer() {
    engine::Node* layout = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!layout) {
        engine::logWarning("PropShopItemLayer: %s", engine::studio::NodeTreeLoader::getLastError().c_str());
        return false;
    }
    addChild(layout);
    m_pItemBg = findWidget<engine::Sprite>(layout, "ItemBg");
    m_pItemName = findWidget<engine::ui::Text>(layout, "ItemName");
    m_pItemIcon = findWidget<engine::Sprite>(layout, "ItemIcon");
    m_pItemDescBg = findWidget<engine::Sprite>(layout, "ItemDescBg");
    m_pItemDesc = findWidget<engine::ui::Text>(layout, "ItemDesc");
    m_pItemCountBg = findWidget<engine::Sprite>(layout, "ItemCountBg");
    m_pItemCount = findWidget<engine::ui::GlyphText>(layout, "ItemCount");
    m_pButtonBuyItem = findWidget<engine::ui::Button>(layout, "ButtonBuyItem");
    m_pItemPrice = findWidget<engine::ui::GlyphText>(layout, "ItemPrice");
    if (!m_pItemBg || !m_pItemName || !m_pItemIcon || !m_pItemDescBg || !m_pItemDesc || !m_pItemCountBg ||
        !m_pItemCount || !m_pButtonBuyItem || !m_pItemPrice)
        return false;
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_pItemBg, m_pItemName, m_pItemIcon, m_pItemDescBg, m_pItemDesc,
                                              m_pItemCountBg, m_pItemCount, m_pItemPrice})
        node->setVisible(true);

    m_pButtonBuyItem->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTouchButtonBuyItem(sender, static_cast<int>(type));
    });
    m_pButtonBuyItem->setBright(true);
    m_pButtonBuyItem->setTouchEnabled(true);
    // A press on the button also reaches the carousel, so a drag may start on it.
    m_pButtonBuyItem->setSwallowTouches(false);
    setContentSize(m_pItemBg->getContentSize());
    cascadeColour(this);
    return true;
}

void PropShopItemLayer::onEnter() {
    engine::Layer::onEnter();
    GameConfigManager* strings = GameConfigManager::getInstance();
    const std::string id = GameUtils::int2string(m_propBaseInfo.propID);
    if (m_pItemName) {
        m_pItemName->setFontName(GameUtils::getFontName());
        m_pItemName->setString(strings->getStr("STR_PROPSCENE_NAME" + id));
        m_pItemName->setVisible(true);
    }
    if (m_pItemIcon) {
        m_pItemIcon->setSpriteFrame("propshoplayer_itemicon" + id + ".png");
        m_pItemIcon->setVisible(true);
    }
    if (m_pItemDesc) {
        m_pItemDesc->setFontName(GameUtils::getFontName());
        m_pItemDesc->setString(strings->getStr("STR_PROPSCENE_DESC" + id));
        m_pItemDesc->setVisible(true);
    }
    if (m_pItemCount) {
        m_pItemCount->setString(GameUtils::int2string(m_propBaseInfo.currCount));
        m_pItemCount->setVisible(true);
    }
    if (m_pItemPrice) {
        m_pItemPrice->setString(GameUtils::int2string(m_propBaseInfo.salePrice));
        m_pItemPrice->setVisible(true);
    }
}

engine::Size PropShopItemLayer::getItemBgSize() const {
    return m_pItemBg ? m_pItemBg->getContentSize() : engine::Size();
}

void PropShopItemLayer::setCurrScale(float scale) {
    scale = std::clamp(scale, 0.0f, 1.0f);
    setScale(scale);
    // Cards farther back are also darker, which deepens the ring.
    const float depth = std::clamp((scale - kBackScale) / (1.0f - kBackScale), 0.0f, 1.0f);
    const auto value =
        static_cast<unsigned char>(std::lround(255.0f * (kBackBrightness + (1.0f - kBackBrightness) * depth)));
    setColor(engine::Color3B(value, value, value));
}

void PropShopItemLayer::setCurrOrder(int order) { setLocalZOrder(std::clamp(order, 0, 10)); }

void PropShopItemLayer::setButtonEnabled(bool enabled) {
    m_isButtonEnabled = enabled;
    applyButtonState();
}

void PropShopItemLayer::setButtonTouchEnabled(bool enabled) {
    m_isButtonTouchEnabled = enabled;
    applyButtonState();
}

void PropShopItemLayer::applyButtonState() {
    if (!m_pButtonBuyItem) return;
    m_pButtonBuyItem->setEnabled(m_isButtonEnabled && !m_isLockedOut);
    m_pButtonBuyItem->setTouchEnabled(m_isButtonTouchEnabled && !m_isLockedOut);
}

void PropShopItemLayer::onTouchButtonBuyItem(engine::Ref*, int eventType) {
    using Type = engine::ui::Widget::TouchEventType;
    // How far the card has travelled since the press: it moves only when the carousel turns, so this tells a
    // drag of the ring from a tap on the button, however the finger slid.
    auto travelled = [this] {
        engine::Vec2 now = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
        if (std::abs(now.x - m_pressPosition.x) >= kDragDistance) m_isDragged = true;
    };
    switch (static_cast<Type>(eventType)) {
    case Type::BEGAN:
        m_pressPosition = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
        m_isDragged = false;
        return;
    case Type::MOVED:
        travelled();
        return;
    case Type::CANCELED:
        return;
    case Type::ENDED:
        // The button hears each move before the carousel moves the cards with it, so the last move is measured
        // here.
        travelled();
        break;
    }
    if (m_isDragged) return;
    // The owner's callbacks may remove the shop (and this card) while the tap is handled.
    engine::RefPtr<PropShopItemLayer> keep(this);
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);

    m_isLockedOut = true;
    applyButtonState();
    engine::WeakRef<PropShopItemLayer> weak(this);
    m_pButtonBuyItem->runAction(
        engine::Sequence::create({engine::Wait::create(kButtonRest), engine::Invoke::create([weak] {
                                      if (PropShopItemLayer* card = weak.get()) {
                                          card->m_isLockedOut = false;
                                          card->applyButtonState();
                                      }
                                  })}));

    int result = buyOne();
    AdsManager::getInstance()->uploadUMengEvent(
        AnalyticsEvents::kPropEvent, AnalyticsEvents::propValue(m_propBaseInfo.propID, AnalyticsEvents::kClick));
    setUserData(result);
    if (m_callback) m_callback(this);
}

int PropShopItemLayer::buyOne() {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    // Coins come first: a player short of coins is told so even at the limit. Coins equal to the price do.
    if (user.currCoins < m_propBaseInfo.salePrice) return BUY_COINNOTENOUGH;
    if (m_propBaseInfo.currCount >= m_propBaseInfo.upperLimit) return BUY_UPPERLIMIT;
    {
        // The prop, its price and the coins spent in one change: a crash at any moment keeps all of it or none.
        GameDataChange change;
        data->setPropBaseInfo(m_propBaseInfo.propID, "currCount", m_propBaseInfo.currCount + 1);
        data->setUserInfo(0, "currCoins", user.currCoins - m_propBaseInfo.salePrice);
        Milestones::addUseCoinCount(m_propBaseInfo.salePrice);
        if (!change.commit()) return BUY_NOTSTORED; // nothing changed; the failed write was reported
    }
    m_propBaseInfo.currCount += 1;
    if (m_pItemCount) {
        m_pItemCount->setString(GameUtils::int2string(m_propBaseInfo.currCount));
        m_pItemCount->setVisible(true);
    }
    AdsManager::getInstance()->uploadUMengEvent(
        AnalyticsEvents::kPropEvent, AnalyticsEvents::propValue(m_propBaseInfo.propID, AnalyticsEvents::kBuy));
    showBuyEffect();
    return BUY_SUCCESS;
}

void PropShopItemLayer::showBuyEffect() {
    engine::Node* effect = engine::studio::NodeTreeLoader::createNode(kEffectFile);
    engine::studio::Timeline* timeline = effect ? engine::studio::NodeTreeLoader::createTimeline(kEffectFile) : nullptr;
    if (!effect || !timeline) {
        engine::logWarning("PropShopItemLayer: the purchase effect is not shown: %s",
                           engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    // Over the count: the count background's place, taken into the board's space.
    engine::Node* countParent = m_pItemCountBg->getParent();
    engine::Vec2 at =
        countParent == m_pItemBg
            ? m_pItemCountBg->getPosition()
            : m_pItemBg->convertToNodeSpace(countParent->convertToWorldSpace(m_pItemCountBg->getPosition()));
    m_pItemBg->addChild(effect, 9);
    effect->setPosition(at);
    effect->runAction(timeline);
    engine::WeakRef<engine::Node> weak(effect);
    timeline->setLastFrameCallback([weak] {
        if (engine::Node* node = weak.get()) node->removeFromParentAndCleanup(true);
    });
    timeline->gotoFrameAndPlay(0, kEffectLastFrame, false);
}
