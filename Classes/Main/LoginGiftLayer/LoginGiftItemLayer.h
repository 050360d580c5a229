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

// One day card of the daily login gift: its day caption, its reward and its state. Claimed (rewardFinish 1):
// greyed with the claimed stamp. Claimable (the day of the current login day, not claimed): the card lights up
// with a running border and a tap claims it: the card calls its owner (the popup), which stores the day as claimed
// with its reward in one change and then marks the card claimed ("LoginGiftEvent" "LoginGiftId_NN_Finish" is
// reported, the card turns claimed). Locked (any other day, and a card whose row the table lacks): greyed, no
// touches.
class LoginGiftItemLayer : public engine::Layer {
public:
    enum class State { CLAIMED, CLAIMABLE, LOCKED };

    static LoginGiftItemLayer* create();
    bool init() override;

    // The card's position (0 to 6), the day that may be claimed now, its row and its reward. `rowPresent` false:
    // the table lacks the row at this position; the card is then locked whatever the zeros of `info` say.
    void setData(int index, int currentDay, const LoginGiftBaseInfo& info, const LoginGiftRewardBaseInfo& reward,
                 bool rowPresent = true);
    template <class T> void setCallBack(T* target, void (T::*selector)(LoginGiftItemLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](LoginGiftItemLayer* card) {
            if (T* owner = weak.get()) (owner->*selector)(card);
        };
    }

    LoginGiftRewardBaseInfo getLoginGiftRewardBaseInfo() const { return m_reward; }
    const LoginGiftBaseInfo& getLoginGiftBaseInfo() const { return m_info; }
    int getCurrRewardType() const;
    // Shows the reward widgets of a type (1 coins, 2 coins and points, 3 two props, 4 four props; 0 nothing).
    void showRewardInfo(int type);
    State getState() const { return m_state; }
    int getIndex() const { return m_index; }
    // Turns the card claimed (`stamp`: grey cover and claimed stamp) or locked (grey cover): no touches, no
    // border. Used after its own claim, and by the popup on every other card once one was claimed.
    void showClaimed(bool stamp);
    // The owner has stored the card's claim: it reports the day and turns claimed.
    void markClaimed();

    void onEnter() override;
    void onExit() override;
    void onTouchButtonItem(engine::Ref* sender, int type);

    // The classification of a reward: 4 props 0 to 3, 3 props 0 and 1, 2 coins and points, 1 coins, 0 anything
    // else (nothing can be credited).
    static int rewardType(const LoginGiftRewardBaseInfo& reward);

    static constexpr const char* kLayout = "LoginGiftItemLayer.csb";
    static constexpr const char* kBorderEffect = "GameEffect/effect_UI_biankuang.csb";

private:
    bool initLayer();
    void showState();

    int m_index = 0;
    int m_currentDay = 0;
    LoginGiftBaseInfo m_info;
    LoginGiftRewardBaseInfo m_reward;
    bool m_rowPresent = true;
    State m_state = State::LOCKED;
    std::function<void(LoginGiftItemLayer*)> m_callback;

    engine::ui::Button* m_pButtonItem = nullptr;
    engine::Node* m_pNodeReward1 = nullptr;
    engine::Sprite* m_pSpriteRewardCoin1 = nullptr;
    engine::ui::GlyphText* m_pRewardCoinNum1 = nullptr;
    engine::Node* m_pNodeReward2 = nullptr;
    engine::Sprite* m_pSpriteRewardCoin2 = nullptr;
    engine::ui::GlyphText* m_pRewardCoinNum2 = nullptr;
    engine::Sprite* m_pSpriteRewardExp2 = nullptr;
    engine::ui::GlyphText* m_pRewardExpNum2 = nullptr;
    engine::Sprite* m_pSpriteReward3 = nullptr;
    engine::Sprite* m_pSpriteReward4 = nullptr;
    engine::Sprite* m_pSpriteRewardMask = nullptr;
    engine::Sprite* m_pSpriteRewardFinish = nullptr;
    engine::Node* m_pNodeEffect = nullptr;
    engine::Sprite* m_pSpriteDayNumBg = nullptr;
    engine::ui::Text* m_pTextDayNum = nullptr;
};
