#pragma once

#include "Data/GameDataInfo.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

#include <array>
#include <functional>
#include <vector>

namespace engine {
class Event;
class Sprite;
class Touch;
namespace ui {
class Text;
}
} // namespace engine

class LoginGiftItemLayer;

// The daily login gift: a seven-day calendar of cards, one per LoginGift row (positions 0 to 6), of which only
// the card of the current login day can be claimed. The home screen opens it (z-order 1000, popup tag 1014) when
// a day's gift is due, after setData() and setCallBack(). It swallows every touch while it is shown.
//
// A claim (one per popup: the first disables every card) stores the day as claimed and credits the reward, in one
// change (whole or not at all; a claim that cannot be stored leaves the card claimable), by its type: 1 coins; 2 coins,
// then (at achievement level 14 or below) points with a one-level achievement rise; 3 props 0 and 1; 4 props 0 to 3. It
// calls the opener back, shows tip 13, and removes itself 2.5 s later. A reward of type 0 credits nothing, calls nobody
// and shows tip 14. A popup in which no card can be claimed (the table lacks the day, or holds it twice claimed)
// removes itself at once, so it never traps the player.
class LoginGiftLayer : public engine::Layer {
public:
    static constexpr int kPopupTag = 1014;
    static constexpr int kDays = 7;
    static constexpr float kRemoveDelay = 2.5f; // seconds after the claim
    static constexpr int kTipSuccess = 13;
    static constexpr int kTipFailure = 14;

    static LoginGiftLayer* create();
    bool init() override;
    ~LoginGiftLayer() override;

    // The login day that may be claimed now and that day's row.
    void setData(int currentDay, const LoginGiftBaseInfo& day);
    template <class T> void setCallBack(T* target, void (T::*selector)(LoginGiftLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](LoginGiftLayer* popup) {
            if (T* owner = weak.get()) (owner->*selector)(popup);
        };
    }

    void onEnter() override;
    void onExit() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void addTouchEventListener();
    void removeTouchEventListener();

    // A card was claimed.
    void callbackRewardSuccessed(LoginGiftItemLayer* card);
    static int getLoginGiftRewardType(const LoginGiftRewardBaseInfo& reward);
    // Credits a reward of type 1 to 4 (any other type: nothing).
    static void updateDataBase(int type, const LoginGiftRewardBaseInfo& reward);
    // Tip 13 "STR_LOGINGIFT_SUCCESS" or 14 "STR_LOGINGIFT_FAILURE" at a point of the popup (eased toast); other
    // codes show nothing.
    void showTipsLayer(int code, const engine::Vec2& position);

    int getCurrentDay() const { return m_currentDay; }
    const std::vector<LoginGiftItemLayer*>& getCards() const { return m_cards; }

    static constexpr const char* kLayout = "LoginGiftLayer.csb";
    static constexpr const char* kSheet = "LoginGiftLayer/LoginGiftLayer.plist";
    static constexpr const char* kSheetTexture = "LoginGiftLayer/LoginGiftLayer.png";

private:
    bool initLayer();
    void buildCards();

    std::function<void(LoginGiftLayer*)> m_callback;
    int m_currentDay = 0;
    LoginGiftBaseInfo m_day;
    bool m_claimed = false;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::Sprite* m_pTitleBg = nullptr;
    engine::ui::Text* m_pTitle = nullptr;
    engine::ui::Text* m_pClaimHint = nullptr; // "Text_ClaimHint": tap today's card
    std::array<engine::Node*, kDays> m_pDayNodes{};
    std::vector<LoginGiftItemLayer*> m_cards;                // children of the board
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
