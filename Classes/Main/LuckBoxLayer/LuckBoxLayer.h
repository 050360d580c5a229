#pragma once

#include "Main/PopupLayer/PopupLayer.h"

#include <functional>
#include <string>

namespace engine {
class Node;
namespace studio {
class Timeline;
}
} // namespace engine

// The luck box: a full-window popup over the battle in which a treasure chest drops in, a rewarded video is
// requested from the host (video slot 2, once, at a frame event of the chest's "appear" clip), and the player's
// next touch opens the chest ("disappear"), which gives one random prop. The reward step plays effect 158, shows
// the prop's picture growing at the centre, counts the day's free videos down (never below 0), adds 1 to the
// prop's stock (its upper limit is not applied; the count is held at the int maximum) and reports the reward to
// the host (source 7). Two seconds later the box calls its owner back and removes itself; from the reward on the
// Back key may close it (isValidKeyBack). Leaving the stage cancels the pending close, so a box closed by the
// Back key never calls its owner a second time. Every touch is swallowed.
//
// A clip that lacks its frame event still finishes: the event's step (the video request, the glow) runs at the
// clip's last frame instead, so the box can never hold the battle for good.
//
// The owner creates it, calls setCallBack, sets its anchor to the middle and its position to (0, 0) (the box then
// covers the window from its lower-left corner) and adds it (z-order 1000, popup tag 1013). The box loads the
// effects "GameEffect/effect_lucky_chest_bg.csb" and "GameEffect/effect_lucky_chest_glow.csb" and the chest
// "GameAnimation/CN_baoxiang.csb" (Chinese) or "GameAnimation/EN_baoxiang.csb", which must hold the clips
// "appear" and "disappear".
class LuckBoxLayer : public PopupLayer {
public:
    static LuckBoxLayer* create();
    bool init() override;
    ~LuckBoxLayer() override;

    template <class T> void setCallBack(T* target, void (T::*selector)(LuckBoxLayer*)) {
        m_callback = bindOwner<LuckBoxLayer>(target, selector);
    }
    // Whether the Back key may close the box: from the reward until it closes.
    bool isValidKeyBack() const { return m_isValidKeyBack; }
    bool isVideoRequested() const { return m_isVideoRequested; }
    bool isRewarded() const { return m_isRewarded; }
    // The prop given (0 fire, 1 freeze, 2 lightning, 3 horn); -1 before the reward.
    int getRewardPropID() const { return m_nRewardPropID; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The steps of the box's life, in order.
    void addLuckBoxAppearAnimation();
    void callbackFrameEventPlayVideoAd();
    void callbackVideoAdFinish();
    void callbackFrameEventShowReward();
    void showReward();
    void removeSelf(float dt);

    // The chest file of the current language.
    static std::string chestFile();

    static constexpr const char* kBackgroundFile = "GameEffect/effect_lucky_chest_bg.csb";
    static constexpr const char* kGlowFile = "GameEffect/effect_lucky_chest_glow.csb";
    static constexpr int kVideoSlot = 2;
    static constexpr int kRewardSource = 7;    // the host's reward source: luck box
    static constexpr float kCloseDelay = 2.0f; // seconds from the reward to the close
    static constexpr const char* kCloseKey = "LuckBoxLayer::removeSelf";

private:
    // The node tree `file` added at the centre at `z` with its timeline running on it; null (logged) when it
    // does not load.
    engine::Node* addCentred(const std::string& file, int z, engine::studio::Timeline** timeline);
    void playChest(const char* clip);

    std::function<void(LuckBoxLayer*)> m_callback;
    bool m_isVideoRequested = false;
    bool m_isRewarded = false;
    bool m_isValidKeyBack = false;
    bool m_isGlowShown = false;
    int m_nRewardPropID = -1;
    engine::Node* m_pBackground = nullptr; // children of the box, owned by the scene graph
    engine::Node* m_pChest = nullptr;
};
