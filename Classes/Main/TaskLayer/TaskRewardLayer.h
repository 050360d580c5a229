#pragma once

#include "Data/GameDataInfo.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class TouchListener;
class Sprite;
class Touch;
namespace ui {
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// The popup that shows what a claimed task paid: its name, an icon (the level reached for an achievement-level
// task, else the reward kind) and the coins, the points or both. It has no button and no timer: the task screen
// opens it and removes it 2 s later (or on Back). While it is on stage it swallows every touch. Node tree
// "TaskRewardLayer.csb", sheet "TaskRewardLayer/taskrewardlayer.plist".
class TaskRewardLayer : public engine::Layer {
public:
    static TaskRewardLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Before the popup enters the stage.
    void setData(int taskType, const TaskBaseInfo& task);
    int getTaskType() const { return m_nTaskType; }
    const TaskBaseInfo& getTaskBaseInfo() const { return m_taskBaseInfo; }

    void addTouchEventListener();
    void removeTouchEventListener();
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return true; }
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event) {}

    static constexpr const char* kLayoutFile = "TaskRewardLayer.csb";
    static constexpr const char* kSheetFile = "TaskRewardLayer/taskrewardlayer.plist";
    static constexpr const char* kSheetTexture = "TaskRewardLayer/taskrewardlayer.png";
    static constexpr int kPopupTag = 1010;

private:
    void initLayer();
    void updateContent();

    int m_nTaskType = 0;
    TaskBaseInfo m_taskBaseInfo;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::ui::Text* m_pTaskName = nullptr;
    engine::Sprite* m_pTaskIconBg = nullptr;
    engine::Sprite* m_pTaskIcon = nullptr;
    engine::Node* m_pRewardCoin = nullptr;
    engine::Sprite* m_pCoinIcon1 = nullptr;
    engine::ui::GlyphText* m_pCoinCount1 = nullptr;
    engine::Node* m_pRewardExp = nullptr;
    engine::Sprite* m_pExpIcon1 = nullptr;
    engine::ui::GlyphText* m_pExpCount1 = nullptr;
    engine::Node* m_pRewardCoinExp = nullptr;
    engine::Sprite* m_pCoinIcon2 = nullptr;
    engine::ui::GlyphText* m_pCoinCount2 = nullptr;
    engine::Sprite* m_pExpIcon2 = nullptr;
    engine::ui::GlyphText* m_pExpCount2 = nullptr;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
