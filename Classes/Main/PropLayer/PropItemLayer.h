#pragma once

#include "Data/GameDataInfo.h"
#include "Main/ScreenHeader/ScreenSupport.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class Button;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// One card of the prop screen: the prop's name, icon, description, owned count and price, and a buy button. A
// tap on the button (not a drag of the list: the card travelled less than 10 units) buys one (PropItemLayer::buy:
// coins and count change together, stored whole or not at all) and leaves the result code in the card's user
// data for its owner: 0 bought, 1 coins short, 2 at the upper limit, 3 not stored (a failed write, reported; nothing
// changed). The button then rests 0.5 s. Node tree "PropItemLayer.csb";
// the card is the size of its "ItemBg", anchored at its middle.
class PropItemLayer : public engine::Layer {
public:
    enum BuyResult { BOUGHT = 0, COINS_SHORT = 1, AT_LIMIT = 2, NOT_STORED = 3 };

    static PropItemLayer* create();
    bool init() override;
    void onEnter() override;

    void setPropBaseInfo(const PropBaseInfo& prop) { m_propBaseInfo = prop; }
    PropBaseInfo getPropBaseInfo() const { return m_propBaseInfo; }
    engine::Size getItemBgSize() const;

    template <class T> void setCallBack(T* target, void (T::*selector)(PropItemLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](PropItemLayer* card) {
            if (T* owner = weak.get()) (owner->*selector)(card);
        };
    }

    void onTouchButtonBuyItem(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // One purchase of the prop, all or nothing: with the coins for its price and its count below its upper limit,
    // the coins are taken and the count raised by one (both stored, from fresh records), the purchase reported to
    // the host and to the spending milestones. Answers the result code; `prop` receives the prop as it stands.
    // The battle's prop shop buys the same way.
    static int buy(int propID, PropBaseInfo* prop = nullptr);

    static constexpr const char* kLayoutFile = "PropItemLayer.csb";
    static constexpr float kButtonRest = 0.5f; // seconds

private:
    void initLayer();
    void updateContent();

    ScreenSupport::CellTravel m_travel;
    PropBaseInfo m_propBaseInfo;
    std::function<void(PropItemLayer*)> m_callback;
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
