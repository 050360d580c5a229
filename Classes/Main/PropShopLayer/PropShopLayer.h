#pragma once

#include "Data/GameDataInfo.h"
#include "Main/PopupLayer/PopupLayer.h"
#include "Main/ScreenHeader/ScreenHeader.h"

#include <functional>

namespace engine {
namespace ui {
class Button;
} // namespace ui
} // namespace engine

class PropShopViewLayer;

// The battle's prop shop, a modal popup over a paused battle: the header (the player's coins, the achievement
// level with its points and bar, as they are when the shop opens), the carousel of the four prop cards with the
// chosen prop in the centre, and a close button. A card decides whether a press of its buy button is a
// purchase and stores it whole (the prop, the coins, the coins spent); the shop then shows the coins, tells the
// host, shows a tip toast and calls its owner back. Purchases never close the shop; the close button (or the owner's
// Back key) does.
//
// A battle popup (PopupLayer): no Back-key handling of its own, and while it is on stage its touch listener
// claims every touch that its own widgets leave, so nothing reaches the battle beneath it.
//
// Owner (the battle layer): open() places, fades in and adds the shop as the battle's other popups are, and
// refuses while one is open; callbacks: onClose(shop) when the close button is released (the shop then removes
// itself), onBuySuccess(shop) after each purchase has been booked (the shop stays). With the Back key the
// owner calls its close callback itself and removes the shop (getOpenShop()).
//
// Layout "PropShopLayer.csb" with the nodes CoinInfo (node), CoinIcon (sprite), CoinCount (text atlas),
// ButtonClose (button), AchieveInfo (node), AchieveExpBarBg (sprite), AchieveExpBar (loading bar),
// AchieveExpValue (text atlas), AchieveLevelBg (sprite), AchieveLevelValue (text atlas), ButtonAchieveIconBg
// (button) and AchieveIcon (sprite); a text TitleText, when there, shows the shop's title. Pictures from
// "GameLayer/propshoplayer.plist" and the common sheet "UI/widgets.plist".
class PropShopLayer : public PopupLayer {
public:
    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static PropShopLayer* create();
    bool init() override;
    ~PropShopLayer() override;

    // Registers the touch listener and builds the carousel around the current prop.
    void onEnter() override;

    // The owner and its two callbacks, each called with the shop; skipped once the owner is gone, or when null.
    template <class T>
    void setCallBack(T* target, void (T::*onClose)(PropShopLayer*), void (T::*onBuySuccess)(PropShopLayer*)) {
        m_closeCallback = bindOwner<PropShopLayer>(target, onClose);
        m_buySuccessCallback = bindOwner<PropShopLayer>(target, onBuySuccess);
    }

    // The prop (0 to 3) whose card stands in the centre when the shop opens; set before the shop enters.
    void setCurrPropID(int propID) { m_nCurrPropID = propID; }
    int getCurrPropID() const { return m_nCurrPropID; }

    // Opens a shop over `owner` as the battle does: created, centred on the window, cascading its opacity from
    // 100 and fading to full in 0.2 s, the callbacks and the prop set, added at z-order 1000 under the popup tag
    // 1005. Null (logged) when a shop is already open over the owner, or when the shop cannot be built: the
    // owner then undoes what it did for the shop (its backdrop, its pause).
    template <class T>
    static PropShopLayer* open(T* owner, void (T::*onClose)(PropShopLayer*), void (T::*onBuySuccess)(PropShopLayer*),
                               int propID) {
        PropShopLayer* shop = prepare(owner);
        if (!shop) return nullptr;
        shop->setCallBack(owner, onClose, onBuySuccess);
        shop->setCurrPropID(propID);
        present(owner, shop);
        return shop;
    }
    // The shop open over `owner` (its child under the popup tag), or null.
    static PropShopLayer* getOpenShop(engine::Node* owner);

    // Builds the shop from its layout and fills the header.
    bool initLayer();
    // The header, as every screen's (ScreenHeader): "CoinCount" the coins; the level number, "points/threshold",
    // the bar within the level (which never divides by zero) and the level's picture. Filled once, as the shop
    // is built; after a purchase only the coins are written again.
    void initCoinInfo(const UserInfo& user);
    void initAchieveInfo(const UserInfo& user, const AchieveBaseInfo& achieve);
    const ScreenHeader& getHeader() const { return m_header; }

    // The close button's handler (touch phase as ui::Widget::TouchEventType); it acts on ENDED only.
    void onTouchButtonClose(engine::Ref* sender, int eventType);

    // The carousel's buy callback: its user data holds the card's result (PropShopItemLayer::BuyResult).
    void callbackBuyItem(PropShopViewLayer* sender);
    // A tip toast (the eased TipToast) at `position` of the shop: 3 bought, 4 coins short, 5 at the upper limit;
    // other codes show nothing.
    void showTipsLayer(int code, const engine::Vec2& position);
    // Stores the coins spent so far and reports a newly reached spending band once.
    void uploadUseCoinCount(int total);

    PropShopViewLayer* getPropShopViewLayer() const { return m_pPropShopViewLayer; }
    engine::ui::Button* getButtonClose() const { return m_pButtonClose; }

    enum TipCode { TIP_BUY_SUCCESS = 3, TIP_COIN_NOT_ENOUGH = 4, TIP_UPPER_LIMIT = 5 };

    static constexpr const char* kLayoutFile = "PropShopLayer.csb";
    static constexpr const char* kSheetFile = "GameLayer/propshoplayer.plist";
    static constexpr const char* kSheetTexture = "GameLayer/propshoplayer.png";
    static constexpr const char* kWidgetSheetFile = "UI/widgets.plist";
    static constexpr int kPopupZOrder = 1000;
    static constexpr int kPopupTag = 1005;
    static constexpr float kFadeInTime = 0.2f; // seconds

private:
    // The checks and the creation of open(), and its placing and adding.
    static PropShopLayer* prepare(engine::Node* owner);
    static void present(engine::Node* owner, PropShopLayer* shop);
    void bookPurchase(const PropBaseInfo& prop);

    int m_nCurrPropID = 0;
    std::function<void(PropShopLayer*)> m_closeCallback;
    std::function<void(PropShopLayer*)> m_buySuccessCallback;
    PropShopViewLayer* m_pPropShopViewLayer = nullptr; // a child, made on the first entry
    ScreenHeader m_header;                             // the coin and achievement blocks
    engine::ui::Button* m_pButtonClose = nullptr;
};
