#pragma once

#include "Data/GameDataInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class Button;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// One card of the battle's prop shop: the prop's name, icon, description, the number owned and the price, and
// the buy button. The carousel places, scales and orders the cards and switches the buttons; only the centre
// card's button is live. A tap on the button (the card did not travel 10 units or more while it was held, so
// it was not the end of a drag) buys one prop when the coins cover the price and the count is below the upper
// limit: the count, the coins and the coins spent (the spending milestones) are stored in one change, whole or not
// at all. It then tells the host, flashes the count, leaves the result in the card's user data (BuyResult) and
// calls the carousel back.
//
// After every tap the button rests for 0.5 s: it stays off even while the carousel switches it on, and then
// takes what the carousel last asked for.
//
// Layout "PropShopItemLayer.csb": the sprite ItemBg (its size is the card's size; the other nodes are laid out
// on it), the text ItemName, the sprite ItemIcon, the sprite ItemDescBg, the text ItemDesc, the sprite
// ItemCountBg, the text atlas ItemCount, the button ButtonBuyItem and the text atlas ItemPrice. The pictures
// come from "GameLayer/propshoplayer.plist", which the shop loads.
class PropShopItemLayer : public engine::Layer {
public:
    // BUY_NOTSTORED: the purchase could not be written (reported); nothing changed.
    enum BuyResult { BUY_SUCCESS = 0, BUY_COINNOTENOUGH = 1, BUY_UPPERLIMIT = 2, BUY_NOTSTORED = 3 };

    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static PropShopItemLayer* create();
    bool init() override;
    ~PropShopItemLayer() override;

    // Fills the name, icon, description, count and price from the record.
    void onEnter() override;

    // The prop shown. Its count follows the card's own purchases.
    void setPropBaseInfo(const PropBaseInfo& record) { m_propBaseInfo = record; }
    PropBaseInfo getPropBaseInfo() const { return m_propBaseInfo; }
    // The size of ItemBg, design units: the card's width sets the carousel's slot spacing.
    engine::Size getItemBgSize() const;

    // The card's scale, kept within 0 to 1. The card is drawn darker the smaller it is: full brightness at 1,
    // kBackBrightness at the back's scale 0.6 and below.
    void setCurrScale(float scale);
    float getCurrScale() const { return getScale(); }
    // The card's z-order among the carousel's cards, kept within 0 to 10.
    void setCurrOrder(int order);

    // What the carousel asks of the buy button: enabled, and taking touches. During the rest after a tap the
    // button is off whatever is asked.
    void setButtonEnabled(bool enabled);
    void setButtonTouchEnabled(bool enabled);
    bool isButtonLockedOut() const { return m_isLockedOut; }

    // The callback after every tap on the buy button, with the card; skipped once the target is gone.
    template <class T> void setCallBack(T* target, void (T::*selector)(PropShopItemLayer*)) {
        m_callback = nullptr;
        if (!target || !selector) return;
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](PropShopItemLayer* card) {
            if (T* owner = weak.get()) (owner->*selector)(card);
        };
    }

    // Builds the card from its layout.
    bool initLayer();
    // The buy button's handler (touch phase as ui::Widget::TouchEventType).
    void onTouchButtonBuyItem(engine::Ref* sender, int eventType);

    engine::ui::Button* getButtonBuyItem() const { return m_pButtonBuyItem; }

    static constexpr const char* kLayoutFile = "PropShopItemLayer.csb";
    static constexpr const char* kEffectFile = "GameEffect/effect_UI_daujugoumai_shuzishanguang.csb";
    static constexpr int kEffectLastFrame = 10;
    static constexpr float kButtonRest = 0.5f;    // seconds the button is off after a tap
    static constexpr float kDragDistance = 10.0f; // design units the card travels to make a press a drag
    static constexpr float kBackScale = 0.6f;
    static constexpr float kBackBrightness = 0.62f;

private:
    void applyButtonState();
    void showBuyEffect();
    int buyOne();

    bool m_isDragged = false;
    engine::Vec2 m_pressPosition; // the card's world position when the button was pressed
    PropBaseInfo m_propBaseInfo;
    std::function<void(PropShopItemLayer*)> m_callback;
    bool m_isButtonEnabled = true;      // as the carousel asks
    bool m_isButtonTouchEnabled = true; // as the carousel asks
    bool m_isLockedOut = false;         // resting after a tap

    engine::Sprite* m_pItemBg = nullptr;
    engine::ui::Text* m_pItemName = nullptr;
    engine::Sprite* m_pItemIcon = nullptr;
    engine::Sprite* m_pItemDescBg = nullptr;
    engine::ui::Text* m_pItemDesc = nullptr;
    engine::Sprite* m_pItemCountBg = nullptr;
    engine::ui::GlyphText* m_pItemCount = nullptr;
    engine::ui::Button* m_pButtonBuyItem = nullptr;
    engine::ui::GlyphText* m_pItemPrice = nullptr;
};
