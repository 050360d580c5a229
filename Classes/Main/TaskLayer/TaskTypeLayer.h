#pragma once

#include "Main/ScreenHeader/ScreenSupport.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class Button;
}
} // namespace engine

// One tab of the task screen: the button of a task type (1 to 8) with its picture and caption, drawn pressed
// while the tab is selected, and a red tip while the type holds a finished task. A tap calls the owner back; a
// touch during which the tab list scrolled (the tab travelled 10 units or more) only restores the look. Its node
// tree is "TaskTypeLayer.csb" ("ButtonTaskType", "RedTip"); the tab is kSize, anchored at its middle.
class TaskTypeLayer : public engine::Layer {
public:
    static constexpr float kWidth = 215.0f, kHeight = 89.0f;

    static TaskTypeLayer* create();
    bool init() override;
    void onEnter() override;

    // Before the tab enters the stage.
    void setData(int taskType, bool selected, bool redTip);
    int getTaskType() const { return m_nTaskType; }
    bool isSelect() const { return m_isSelect; }
    void setSelect(bool selected);
    bool isRedtip() const { return m_isRedTip; }
    void setRedtip(bool redTip);

    template <class T> void setCallBack(T* target, void (T::*selector)(TaskTypeLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](TaskTypeLayer* tab) {
            if (T* owner = weak.get()) (owner->*selector)(tab);
        };
    }

    void onTouchButtonTaskType(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    static constexpr const char* kLayoutFile = "TaskTypeLayer.csb";

private:
    void initLayer();
    void updateLook();

    int m_nTaskType = 0;
    bool m_isSelect = false;
    bool m_isRedTip = false;
    ScreenSupport::CellTravel m_travel;
    std::function<void(TaskTypeLayer*)> m_callback;
    engine::ui::Button* m_pButtonTaskType = nullptr;
    engine::Sprite* m_pRedTip = nullptr;
};
