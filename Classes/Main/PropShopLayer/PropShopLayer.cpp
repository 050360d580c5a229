/*
 * Runs the prop shop popup: it builds the header and the close button from a layout, adds the card
 * carousel on entry, and turns purchase results into a tip, a fresh coin count and a call to the
 * owner. Opening goes through prepare(), then the callbacks and the prop, then present(), so these
 * are in place before the shop is added to its owner. A tap on a buy button travels from card to
 * carousel to callbackBuyItem(), which reads the result from the carousel's user data. The coins
 * themselves live in the database singleton; the header shows what was last read from it.
 */
#include "Main/PropShopLayer/PropShopLayer.h"

#include "BaseLayer.h"
#include "Data/GameDataBaseManager.h"
#include "Main/PropShopLayer/PropShopItemLayer.h"
#include "Main/PropShopLayer/PropShopViewLayer.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "Main/ScreenHeader/TipToast.h"
#include "SDK/Bridge/AdsManager.h"
#include "SDK/Common/GameConfigManager.h"
#include "SDK/Common/GameSoundManager.h"
#include "SDK/Common/GameUtils.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

constexpr const char* kName = "PropShopLayer";

} // namespace

PropShopLayer* PropShopLayer::create() { return engine::createObject<PropShopLayer>(); }

PropShopLayer::~PropShopLayer() = default;

// The sheets are loaded before the layout, whose pictures come from them. The chosen prop is not
// known yet, since open() sets it after create(); that is why the cards wait for onEnter().
bool PropShopLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::FrameCatalog& frames = engine::FrameCatalog::getInstance();
    frames.addSpriteFramesWithFile(kWidgetSheetFile);
    frames.addSpriteFramesWithFile(kSheetFile, kSheetTexture);
    return initLayer();
}

bool PropShopLayer::initLayer() {
    engine::Node* layout = loadLayout(kName, kLayoutFile);
    if (!layout) return false;
    // The header's twelve nodes must all be there; the header shows and fills them.
    const bool complete = bindNode<engine::Node>(layout, "CoinInfo", kLayoutFile, true) &&
                          bindNode<engine::Sprite>(layout, "CoinIcon", kLayoutFile, true) &&
                          bindNode<engine::ui::GlyphText>(layout, "CoinCount", kLayoutFile, true) &&
                          bindNode<engine::ui::Button>(layout, "ButtonClose", kLayoutFile, true) &&
                          bindNode<engine::Node>(layout, "AchieveInfo", kLayoutFile, true) &&
                          bindNode<engine::Sprite>(layout, "AchieveExpBarBg", kLayoutFile, true) &&
                          bindNode<engine::ui::LoadingBar>(layout, "AchieveExpBar", kLayoutFile, true) &&
                          bindNode<engine::ui::GlyphText>(layout, "AchieveExpValue", kLayoutFile, true) &&
                          bindNode<engine::Sprite>(layout, "AchieveLevelBg", kLayoutFile, true) &&
                          bindNode<engine::ui::GlyphText>(layout, "AchieveLevelValue", kLayoutFile, true) &&
                          bindNode<engine::ui::Button>(layout, "ButtonAchieveIconBg", kLayoutFile, true) &&
                          bindNode<engine::Sprite>(layout, "AchieveIcon", kLayoutFile, true);
    // The chain of && ends at the first lookup that fails, and the shop is then not built at all,
    // so the lines below can count on the nodes being there.
    if (!complete) return false;
    // No buy-coins button here, and the achievement icon is only shown: highlighted, deaf to touches.
    m_header.bind(layout);
    // The same lookup has just passed in the check above, so the pointer is used without a null
    // test.
    m_pButtonClose = bindNode<engine::ui::Button>(layout, "ButtonClose", kLayoutFile, true);
    m_pButtonClose->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onTouchButtonClose(sender, static_cast<int>(type));
    });
    m_pButtonClose->setBright(true);
    m_pButtonClose->setTouchEnabled(true);

    if (auto* title = dynamic_cast<engine::ui::Text*>(seekNodeByName(layout, "TitleText"))) {
        title->setFontName(GameUtils::getFontName());
        title->setString(GameConfigManager::getInstance()->getStr("STR_PROPSHOP_TITLE"));
    }

    // One read of the user feeds both blocks, so coins and level belong to the same moment. The
    // achievement record is looked up by the user's level and so has to come second.
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    AchieveBaseInfo achieve = data->getAchieveBaseInfo(user.achieveLevel);
    initCoinInfo(user);
    initAchieveInfo(user, achieve);
    return true;
}

void PropShopLayer::initCoinInfo(const UserInfo& user) { m_header.initCoinInfo(user); }

void PropShopLayer::initAchieveInfo(const UserInfo& user, const AchieveBaseInfo& achieve) {
    m_header.initAchieveInfo(user, achieve);
}

void PropShopLayer::onEnter() {
    PopupLayer::onEnter();
    // A shop that enters again keeps its carousel. After a failed build the pointer is still null,
    // so the next entry tries again.
    if (m_pPropShopViewLayer) return;
    PropShopViewLayer* view = PropShopViewLayer::create();
    if (!view) {
        engine::logWarning("%s: the card carousel cannot be built; the shop shows no cards", kName);
        return;
    }
    view->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    view->setPosition(engine::Vec2::ZERO);
    view->setCallBack(this, &PropShopLayer::callbackBuyItem);
    // Must be set before addChild(): the carousel orders its cards in its own onEnter(), around
    // the prop it holds at that time.
    view->setCurrPropID(m_nCurrPropID);
    m_pPropShopViewLayer = view;
    addChild(view);
}

void PropShopLayer::onTouchButtonClose(engine::Ref*, int eventType) {
    if (eventType != static_cast<int>(engine::ui::Widget::TouchEventType::ENDED)) return;
    // The owner's callback may remove the shop before it removes itself.
    engine::RefPtr<PropShopLayer> keep(this);
    GameSoundManager::playEffect(GameSound::CLICK_CUSTOM_BUTTON);
    // The owner is told while the shop is still its child, so until one of them removes it,
    // getOpenShop() finds it and open() refuses another.
    if (m_closeCallback) m_closeCallback(this);
    removeFromParentAndCleanup(true);
}

// Results and tips are numbered apart, so one cannot be passed on as the other: result 0 leads to
// tip 3, 1 to tip 4 and 2 to tip 5. BUY_NOTSTORED falls to the default and shows no tip.
void PropShopLayer::callbackBuyItem(PropShopViewLayer* sender) {
    if (!sender) return;
    switch (sender->getUserData()) {
    case PropShopItemLayer::BUY_SUCCESS:
        bookPurchase(sender->getPropBaseInfo());
        break;
    case PropShopItemLayer::BUY_COINNOTENOUGH:
        showTipsLayer(TIP_COIN_NOT_ENOUGH, ScreenSupport::toastPosition());
        break;
    case PropShopItemLayer::BUY_UPPERLIMIT:
        showTipsLayer(TIP_UPPER_LIMIT, ScreenSupport::toastPosition());
        break;
    default:
        break;
    }
}

// Only reports a purchase that is already stored, so it must not take coins again; the coin text
// is read back from the database, not computed here. The owner's callback comes last and may
// remove the shop, so the reference keeps the shop, and the std::function being run, alive until
// the end.
void PropShopLayer::bookPurchase(const PropBaseInfo& prop) {
    engine::RefPtr<PropShopLayer> keep(this);
    GameSoundManager::playEffect(GameSound::BUY_PROP_SUCCESS);
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // The card has stored the purchase whole: the prop, the coins and the coins spent.
    m_header.initCoinInfo(data->getUserInfo());
    AdsManager::getInstance()->uploadPropBought(prop.propID, 1, static_cast<float>(prop.salePrice));
    showTipsLayer(TIP_BUY_SUCCESS, ScreenSupport::toastPosition());
    if (m_buySuccessCallback) m_buySuccessCallback(this);
}

void PropShopLayer::uploadUseCoinCount(int total) { Milestones::uploadUseCoinCount(total); }

void PropShopLayer::showTipsLayer(int code, const engine::Vec2& position) {
    const char* key = nullptr;
    switch (code) {
    case TIP_BUY_SUCCESS:
        key = "STR_BUYPROP_SUCCESS";
        break;
    case TIP_COIN_NOT_ENOUGH:
        key = "STR_BUYPROP_COINNOTENOUGH";
        break;
    case TIP_UPPER_LIMIT:
        key = "STR_BUYPROP_UPPERLIMIT";
        break;
    default:
        // Leaving here means the key is set whenever the lookup below is reached.
        return;
    }
    TipToast::show(this, GameConfigManager::getInstance()->getStr(key), position, TipToast::Style::EASED);
}

// The cast makes a child of another type under the same tag count as no shop.
PropShopLayer* PropShopLayer::getOpenShop(engine::Node* owner) {
    return owner ? dynamic_cast<PropShopLayer*>(owner->getChildByTag(kPopupTag)) : nullptr;
}

PropShopLayer* PropShopLayer::prepare(engine::Node* owner) {
    if (!owner) return nullptr;
    if (getOpenShop(owner)) {
        engine::logWarning("%s: a prop shop is open already; no second one is opened", kName);
        return nullptr;
    }
    PropShopLayer* shop = create();
    if (!shop) return nullptr;
    const engine::Size window = engine::Director::getInstance().getWinSize();
    // With the anchor respected and set to the middle, the position below is the shop's centre:
    // (640, 360) in a 1280 by 720 window.
    shop->setIgnoreAnchorPointForPosition(false);
    shop->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    shop->setPosition(engine::Vec2(window.width / 2.0f, window.height / 2.0f));
    // Without the cascade the fade would change the shop's own opacity and leave its children at
    // full strength.
    shop->setCascadeOpacityEnabled(true);
    shop->setOpacity(100);
    return shop;
}

// Expects the non-null shop from prepare(), with callbacks and prop already set, because adding it
// can run onEnter() at once.
void PropShopLayer::present(engine::Node* owner, PropShopLayer* shop) {
    shop->runAction(engine::FadeTo::create(kFadeInTime, 255));
    owner->addChild(shop, kPopupZOrder, kPopupTag);
}
