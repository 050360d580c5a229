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
class ImageView;
class LoadingBar;
class Text;
class GlyphText;
} // namespace ui
} // namespace engine

// One task row of the task screen: icon, name and description of the task (from the string table by type and
// taskID), its progress bar and count, its reward, and a claim button that takes touches only while the task is
// finished. A tap on the button reports the row to its owner, which claims and credits the task (TaskRules) and
// then shows the row as received; a touch during which the list scrolled does nothing. Node tree
// "TaskItemLayer.csb"; the row is kWidth x kHeight, anchored at its middle.
class TaskItemLayer : public engine::Layer {
public:
    static constexpr float kWidth = 970.0f, kHeight = 119.0f;

    static TaskItemLayer* create();
    bool init() override;
    void onEnter() override;

    // Before the row enters the stage.
    void setData(int taskType, const TaskBaseInfo& task);
    TaskBaseInfo getTaskBaseInfo() const { return m_taskBaseInfo; }
    int getTaskType() const { return m_nTaskType; }
    int getTaskID() const { return m_nTaskID; }
    // The row as claimed: the button hidden, the completion stamp shown.
    void setReceived(const TaskBaseInfo& task);

    template <class T> void setCallBack(T* target, void (T::*selector)(TaskItemLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](TaskItemLayer* row) {
            if (T* owner = weak.get()) (owner->*selector)(row);
        };
    }

    void onTouchButtonClaim(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    static constexpr const char* kLayoutFile = "TaskItemLayer.csb";

private:
    void initLayer();
    void updateLook();

    int m_nTaskType = 0;
    int m_nTaskID = 0;
    ScreenSupport::CellTravel m_travel;
    TaskBaseInfo m_taskBaseInfo;
    std::function<void(TaskItemLayer*)> m_callback;
    engine::ui::ImageView* m_pItemBg = nullptr;
    engine::Sprite* m_pItemIcon = nullptr;
    engine::Sprite* m_pItemLine1 = nullptr;
    engine::ui::Text* m_pItemName = nullptr;
    engine::ui::Text* m_pItemDesc = nullptr;
    engine::Sprite* m_pItemBarBg = nullptr;
    engine::ui::LoadingBar* m_pItemBar = nullptr;
    engine::ui::GlyphText* m_pItemBarNum = nullptr;
    engine::Sprite* m_pItemLine2 = nullptr;
    engine::Node* m_pItemReward1 = nullptr;
    engine::Sprite* m_pItemRewardIcon1 = nullptr;
    engine::ui::GlyphText* m_pItemRewardNum1 = nullptr;
    engine::Node* m_pItemReward2 = nullptr;
    engine::Sprite* m_pItemRewardCoinIcon = nullptr;
    engine::ui::GlyphText* m_pItemRewardCoinNum = nullptr;
    engine::Sprite* m_pItemRewardExpIcon = nullptr;
    engine::ui::GlyphText* m_pItemRewardExpNum = nullptr;
    engine::Sprite* m_pItemComplete = nullptr;
    engine::ui::Button* m_pButtonClaim = nullptr;
};
