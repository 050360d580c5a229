#pragma once

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

#include <array>
#include <functional>

namespace engine {
class Event;
class Sprite;
class Touch;
namespace ui {
class Text;
}
} // namespace engine

// The achievement-level popup of the home screen: the level picture, the level and the points, the coins that
// the next level pays (the first achievement-level task whose target is the next level) and up to three talents
// that the next level unlocks, in catalogue order. It fills itself each time it enters the stage, writes
// nothing, swallows every touch and closes when a touch ends outside its board: it calls its owner back once and
// removes itself. At the top level, where no task names a next level, the reward line is hidden.
//
// Its opener shows it at z-order 1000 with popup tag 1009; the opener's Back key removes it without the callback.
class AchieveLayer : public engine::Layer {
public:
    static constexpr int kPopupTag = 1009;
    static constexpr int kTalentSlots = 3;

    // Null (logged) when the layout cannot be built.
    static AchieveLayer* create();
    bool init() override;
    ~AchieveLayer() override;

    template <class T> void setCallBack(T* target, void (T::*selector)(AchieveLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](AchieveLayer* popup) {
            if (T* owner = weak.get()) (owner->*selector)(popup);
        };
    }

    void onEnter() override;
    void onExit() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    // Closes the popup when the touch ends outside the board.
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void addTouchEventListener();
    void removeTouchEventListener();

    // The icon frame of a talent in this popup: "talentlayer_heroicon" + id (type 0), "talentlayer_towericon" + id
    // (type 1), "talentlayer_propicon" + id (any other type), + ".png".
    static std::string talentIconFrame(int talentType, int talentID);

    static constexpr const char* kLayout = "AchieveLayer.csb";
    static constexpr const char* kSheet = "TalentLayer/talentlayer.plist";
    static constexpr const char* kSheetTexture = "TalentLayer/talentlayer.png";

private:
    bool initLayer();
    void fill();

    std::function<void(AchieveLayer*)> m_callback;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::Sprite* m_pAchieveIcon = nullptr;
    engine::ui::Text* m_pAchieveLevel = nullptr;
    engine::ui::Text* m_pAchieveLevelNum = nullptr;
    engine::ui::Text* m_pAchieveExp = nullptr;
    engine::ui::Text* m_pAchieveExpNum = nullptr;
    engine::ui::Text* m_pAchieveReward = nullptr;
    engine::Sprite* m_pRewardCoinIcon = nullptr;
    engine::ui::Text* m_pRewardCoinNum = nullptr;
    engine::ui::Text* m_pNextAchieveUnlock = nullptr;
    std::array<engine::Sprite*, kTalentSlots> m_pTalentIconBg{};
    std::array<engine::Sprite*, kTalentSlots> m_pTalentIcon{};
    std::array<engine::Sprite*, kTalentSlots> m_pTalentIconFrame{};
    bool m_closed = false;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
