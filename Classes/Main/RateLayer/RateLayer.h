#pragma once

#include "Main/PopupLayer/PopupLayer.h"

#include <functional>

namespace engine {
class Ref;
class Sprite;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

// The prompt to rate the game in the store, offered after certain won battles while "isRated" is false. Next
// time and close only dismiss it; comment asks the host to open the store's review page, stores "isRated" true
// and credits the rating reward of 5000 coins (added in 64 bits and held at the int maximum, never wrapped), which
// it reports to the host as a reward of source 4. Nothing waits for a review to be written. Whichever button is
// released, the owner is called back with the prompt, then the prompt removes itself. It swallows every touch.
//
// The owner creates it, calls setCallBack, places it by its middle at the window centre and adds it (z-order
// 1000, popup tag 1003). The layout "RateLayer.csb" must hold the sprite BoardBg, the text RateText and the
// buttons ButtonNextTime, ButtonComment and ButtonClose; its pictures come from "GameLayer/ratelayer.plist".
class RateLayer : public PopupLayer {
public:
    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static RateLayer* create();
    bool init() override;
    ~RateLayer() override;

    template <class T> void setCallBack(T* target, void (T::*selector)(RateLayer*)) {
        m_callback = bindOwner<RateLayer>(target, selector);
    }

    // The buttons' handlers (sender, touch phase as ui::Widget::TouchEventType); each acts on ENDED only.
    void onTouchButtonNextTime(engine::Ref* sender, int eventType);
    void onTouchButtonComment(engine::Ref* sender, int eventType);
    void onTouchButtonClose(engine::Ref* sender, int eventType);

    // Builds the prompt from its layout.
    bool initLayer();

    static constexpr const char* kLayoutFile = "RateLayer.csb";
    static constexpr const char* kSheetFile = "GameLayer/ratelayer.plist";
    static constexpr const char* kSheetTexture = "GameLayer/ratelayer.png";
    static constexpr const char* kRatedKey = "isRated";
    static constexpr int kRewardCoins = 5000;
    static constexpr int kRewardSource = 4; // the host's reward source: rating

private:
    void close();

    std::function<void(RateLayer*)> m_callback;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::ui::Text* m_pRateText = nullptr;
    engine::ui::Button* m_pButtonNextTime = nullptr;
    engine::ui::Button* m_pButtonComment = nullptr;
    engine::ui::Button* m_pButtonClose = nullptr;
};
