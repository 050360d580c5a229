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
class Text;
} // namespace ui
} // namespace engine

// One cell of the hero list: the hero's head, a lock while it is not bought, the battle mark while it is the
// battle hero and "Coming soon" while it is not open. Drawn pressed while it is the hero shown in the panel. A tap
// plays the hero click and calls the owner back; a touch during which the list scrolled (the cell travelled 10
// units or more) only restores the look. Node tree "HeroItemLayer.csb"; kWidth x kHeight, anchored at its middle.
class HeroItemLayer : public engine::Layer {
public:
    static constexpr float kWidth = 286.0f, kHeight = 120.0f;

    static HeroItemLayer* create();
    bool init() override;
    void onEnter() override;

    void setHeroID(int heroID) { m_nHeroID = heroID; }
    int getHeroID() const { return m_nHeroID; }
    void setSelect(bool selected);
    bool isSelect() const { return m_isSelect; }
    void setBattle(bool battle);
    void setUnlock(bool unlocked);
    // The purchase flash over the cell.
    void showEffect();

    template <class T> void setCallBack(T* target, void (T::*selector)(HeroItemLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](HeroItemLayer* cell) {
            if (T* owner = weak.get()) (owner->*selector)(cell);
        };
    }

    void onTouchButtonHeroIcon(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    static constexpr const char* kLayoutFile = "HeroItemLayer.csb";
    static constexpr const char* kFlashEffect = "GameEffect/effect_UI_yingxiong_goumai_shanguang.csb";

private:
    void initLayer();

    int m_nHeroID = 0;
    bool m_isSelect = false;
    ScreenSupport::CellTravel m_travel;
    std::function<void(HeroItemLayer*)> m_callback;
    engine::ui::Button* m_pButtonHeroIcon = nullptr;
    engine::Sprite* m_pHeroIcon = nullptr;
    engine::Sprite* m_pHeroUnlock = nullptr;
    engine::Sprite* m_pHeroSelect = nullptr;
    engine::ui::Text* m_pHeroUnactive = nullptr;
    // The hero's name beside the head (the layout's "HeroItemName", when it has one).
    engine::ui::Text* m_pHeroItemName = nullptr;
};
