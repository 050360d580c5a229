#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

#include <array>
#include <functional>

namespace engine {
class Event;
class TouchListener;
class Sprite;
class Touch;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

// The skill popup over the hero screen (popup tag 1008): the two skills of one hero, each with its icon, name and
// description. It swallows every touch while it is up and closes only through its close button (which calls the
// owner back first) or the opener's Back key. A hero with fewer than two skills shows the slots it has; the other
// stays hidden. Node tree "SkillLayer.csb", sheet "SkillLayer/skilllayer.plist".
class SkillLayer : public engine::Layer {
public:
    static SkillLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setHeroID(int heroID) { m_nHeroID = heroID; }
    int getHeroID() const { return m_nHeroID; }
    template <class T> void setCallBack(T* target, void (T::*selector)(SkillLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](SkillLayer* popup) {
            if (T* owner = weak.get()) (owner->*selector)(popup);
        };
    }

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return true; }
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event) {}
    void addTouchEventListener();
    void removeTouchEventListener();
    void onTouchButtonClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    static constexpr const char* kLayoutFile = "SkillLayer.csb";
    static constexpr const char* kSheetFile = "SkillLayer/skilllayer.plist";
    static constexpr const char* kSheetTexture = "SkillLayer/skilllayer.png";
    static constexpr int kPopupTag = 1008;

private:
    void initLayer();

    int m_nHeroID = 0;
    std::function<void(SkillLayer*)> m_callback;
    engine::Sprite* m_pBoardBg = nullptr;
    std::array<engine::Sprite*, 2> m_pSkillIcon{};
    std::array<engine::ui::Text*, 2> m_pSkillName{};
    std::array<engine::ui::Text*, 2> m_pSkillDesc{};
    engine::ui::Button* m_pButtonClose = nullptr;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
