/*
 * Shows one prop as a card and sells it one piece at a time. The owner sets the record and
 * callback before the card enters the stage; onEnter then rereads the record and fills the nodes.
 * A tap runs the static buy, which decides from fresh records and writes coins and count in one
 * change, and the card then passes the result to its owner through its user data. The card's own
 * record is only a copy for display, refreshed by onEnter and by each buy.
 */
#include "Main/PropLayer/PropItemLayer.h"

#include "Data/GameDataBaseManager.h"
#include "Data/GameDataChange.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Bridge/AnalyticsEvents.h"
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

using engine::ui::Widget;
using ScreenSupport::findNode;

namespace {
constexpr const char* kCountFlash = "GameEffect/effect_UI_daujugoumai_shuzishanguang.csb";
constexpr int kCountFlashZOrder = 9;
} // namespace

PropItemLayer* PropItemLayer::create() { return engine::createObject<PropItemLayer>(); }

// A layout that does not load does not fail init: the card is still created, without nodes and
// with size zero.
bool PropItemLayer::init() {
    if (!engine::Layer::init()) return false;
    initLayer();
    // Must follow initLayer, since the size is read from the ItemBg node bound there.
    setContentSize(getItemBgSize());
    // With the anchor respected and set to the middle, setPosition places the card's centre;
    // PropLayer::initPropInfo counts on this when it spaces the cards.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void PropItemLayer::initLayer() {
    engine::Node* root = engine::studio::NodeTreeLoader::createNode(kLayoutFile);
    if (!root) {
        engine::logWarning("%s: %s", kLayoutFile, engine::studio::NodeTreeLoader::getLastError().c_str());
        return;
    }
    addChild(root);
    m_pItemBg = findNode<engine::Sprite>(root, "ItemBg");
    m_pItemName = findNode<engine::ui::Text>(root, "ItemName");
    m_pItemIcon = findNode<engine::Sprite>(root, "ItemIcon");
    m_pItemDescBg = findNode<engine::Sprite>(root, "ItemDescBg");
    m_pItemDesc = findNode<engine::ui::Text>(root, "ItemDesc");
    m_pItemCountBg = findNode<engine::Sprite>(root, "ItemCountBg");
    m_pItemCount = findNode<engine::ui::GlyphText>(root, "ItemCount");
    m_pButtonBuyItem = findNode<engine::ui::Button>(root, "ButtonBuyItem");
    m_pItemPrice = findNode<engine::ui::GlyphText>(root, "ItemPrice");
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{m_pItemBg, m_pItemName, m_pItemIcon, m_pItemDescBg, m_pItemDesc,
                                              m_pItemCountBg, m_pItemCount, m_pButtonBuyItem, m_pItemPrice})
        if (node) node->setVisible(true);
    if (m_pButtonBuyItem) {
        m_pButtonBuyItem->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { onTouchButtonBuyItem(sender, type); });
        m_pButtonBuyItem->setBright(true);
        m_pButtonBuyItem->setTouchEnabled(true);
        // The press also goes on to the list behind the button, so a drag may start on it;
        // m_travel then tells the drag from a tap.
        m_pButtonBuyItem->setSwallowTouches(false);
    }
}

engine::Size PropItemLayer::getItemBgSize() const {
    return m_pItemBg ? m_pItemBg->getContentSize() : engine::Size::ZERO;
}

void PropItemLayer::onEnter() {
    engine::Layer::onEnter();
    // The count as it stands now (a purchase elsewhere, the login gift).
    PropBaseInfo fresh = GameDataBaseManager::getInstance()->getPropBaseInfo(m_propBaseInfo.propID);
    // A record with another id is not taken; the one the owner set stays in place.
    if (fresh.propID == m_propBaseInfo.propID) m_propBaseInfo = fresh;
    updateContent();
}

void PropItemLayer::updateContent() {
    // The id selects the texts and the picture: prop 3 uses STR_PROPSCENE_NAME3,
    // STR_PROPSCENE_DESC3 and proplayer_itemicon3.png.
    const std::string id = GameUtils::int2string(m_propBaseInfo.propID);
    ScreenSupport::setText(m_pItemName, "STR_PROPSCENE_NAME" + id);
    if (m_pItemIcon) m_pItemIcon->setSpriteFrame("proplayer_itemicon" + id + ".png");
    ScreenSupport::setText(m_pItemDesc, "STR_PROPSCENE_DESC" + id);
    if (m_pItemCount) m_pItemCount->setString(GameUtils::int2string(m_propBaseInfo.currCount));
    if (m_pItemPrice) m_pItemPrice->setString(GameUtils::int2string(m_propBaseInfo.salePrice));
}

// Works from the stored records, not from a card, so a caller needs only the id. With 100 coins, a
// price of 100 and a count of 4 under a limit of 5, the purchase goes through and leaves 0 coins
// and a count of 5.
int PropItemLayer::buy(int propID, PropBaseInfo* out) {
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    PropBaseInfo prop = data->getPropBaseInfo(propID);
    UserInfo user = data->getUserInfo();
    int result = BOUGHT;
    // Coins are tested before the limit, so a player who is short of coins gets COINS_SHORT even
    // when the prop is full. Coins equal to the price are enough.
    if (user.currCoins < prop.salePrice) {
        result = COINS_SHORT;
    } else if (prop.currCount >= prop.upperLimit) {
        result = AT_LIMIT;
    } else {
        // Paid and given in one change: a crash at any moment keeps both or neither.
        GameDataChange change;
        data->setUserInfo(0, "currCoins", user.currCoins - prop.salePrice);
        data->setPropBaseInfo(propID, "currCount", TaskRules::addSaturated(prop.currCount, 1));
        const int price = prop.salePrice;
        // The report waits until the change is stored, so a failed write reports no purchase. The
        // lambda copies the id and the price because it may run after these locals have changed.
        GameDataChange::whenStored(
            [propID, price] { AdsManager::getInstance()->uploadPropBought(propID, 1, static_cast<float>(price)); });
        Milestones::addUseCoinCount(prop.salePrice);
        if (!change.commit()) result = NOT_STORED;
        // Read again after the commit, so the caller gets what is really stored, also when the
        // write failed.
        prop = data->getPropBaseInfo(propID);
    }
    // Filled for refusals too, so the caller's copy is brought up to date whatever the result.
    if (out) *out = prop;
    return result;
}

// BEGAN starts measuring the card's travel and MOVED continues it; only ENDED goes on to buy, and
// only if the card itself did not move with the list.
void PropItemLayer::onTouchButtonBuyItem(engine::Ref*, Widget::TouchEventType type) {
    switch (type) {
    case Widget::TouchEventType::BEGAN:
        m_travel.begin(this);
        return;
    case Widget::TouchEventType::MOVED:
        m_travel.move(this, false);
        return;
    case Widget::TouchEventType::CANCELED:
        return;
    case Widget::TouchEventType::ENDED:
        break;
    }
    if (m_travel.isMoved()) return;
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    if (m_pButtonBuyItem) {
        // The button rests a moment, so two quick taps buy once.
        m_pButtonBuyItem->setTouchEnabled(false);
        m_pButtonBuyItem->setEnabled(false);
        // Set after setEnabled(false), so the bright look is the last one applied and the resting
        // button does not appear greyed.
        m_pButtonBuyItem->setBright(true);
        // A weak handle, so the delayed step does nothing if the button is gone by then.
        engine::WeakRef<engine::ui::Button> button(m_pButtonBuyItem);
        m_pButtonBuyItem->runAction(
            engine::Sequence::create({engine::Wait::create(kButtonRest), engine::Invoke::create([button] {
                                          if (engine::ui::Button* b = button.get()) {
                                              b->setTouchEnabled(true);
                                              b->setEnabled(true);
                                              b->setBright(true);
                                          }
                                      })}));
    }
    const int propID = m_propBaseInfo.propID;
    const int result = buy(propID, &m_propBaseInfo);
    // Must come before the callback, because PropLayer::callbackBuyItem reads the result from
    // here.
    setUserData(result);
    if (result == BOUGHT) {
        if (m_pItemCount) m_pItemCount->setString(GameUtils::int2string(m_propBaseInfo.currCount));
        AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kPropEvent,
                                                    AnalyticsEvents::propValue(propID, AnalyticsEvents::kBuy));
        if (m_pItemBg && m_pItemCountBg) {
            // The flash is a child of ItemBg, so the window position of the count's background is
            // converted into ItemBg's space.
            ScreenSupport::playOnceEffect(
                m_pItemBg, kCountFlash, m_pItemBg->convertToNodeSpace(ScreenSupport::windowPositionOf(m_pItemCountBg)),
                kCountFlashZOrder, 0, 10);
        }
    }
    // Sent for each accepted tap, whatever the result; a successful purchase therefore sends both
    // the buy and the click value.
    AdsManager::getInstance()->uploadUMengEvent(AnalyticsEvents::kPropEvent,
                                                AnalyticsEvents::propValue(propID, AnalyticsEvents::kClick));
    if (m_callback) m_callback(this);
}
