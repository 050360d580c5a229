#pragma once

#include "Main/PopupLayer/PopupLayer.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {
class Sprite;
namespace ui {
class Button;
}
} // namespace engine

// The small popup over a tower of the player that keeps sending soldiers: its stop button ends the tower's order,
// its close button, a touch that ends beside its board and the battle's Back key only close it. It knows nothing
// of towers: a release of the stop button plays the click (sound switch on), calls the owner's stop callback
// with the popup (when one is set and its target lives) and removes the popup; the close button plays the click
// and removes the popup. A press that slides off a button does nothing. While it is on stage its swallowing
// listener claims every touch its buttons leave, so nothing reaches the battle beneath (the map does not scroll).
//
// It is a window-sized layer that the battle centres on the tower's road node (anchor in the middle, position
// that point of the map node) and adds to the map node at z-order 2000 with tag 1000, so it scrolls with the map.
// The battle is not paused while it is open. The layout "CancleDispatchLayer.csb" stands at the popup's origin
// and must hold the sprite SpriteBg (the board) and the buttons ButtonClose and ButtonSoldierStop; their
// pictures come from the battle's sheet: the popup loads none of its own.
class CancleDispatchLayer : public PopupLayer {
public:
    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static CancleDispatchLayer* create();
    bool init() override;
    ~CancleDispatchLayer() override;

    // Builds the popup from its layout.
    bool initLayer();

    // The owner and its stop callback (called with the popup); skipped once the owner is gone.
    template <class T> void setCallBack(T* target, void (T::*selector)(CancleDispatchLayer*)) {
        m_stopCallback = bindOwner<CancleDispatchLayer>(target, selector);
    }

    // The buttons' handlers (sender, touch phase as ui::Widget::TouchEventType); each acts on ENDED only.
    void onTouchButtonClose(engine::Ref* sender, int eventType);
    void onTouchButtonSoldierStop(engine::Ref* sender, int eventType);

    // A touch that ends outside the board closes the popup; the owner is not called.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The stop button's bounding box in the coordinates of its parent in the layout (the layout's root, which
    // stands at the popup's origin).
    engine::Rect getStopDispatchSoldier() const;

    engine::Sprite* getBoard() const { return m_pSpriteBg; }
    engine::ui::Button* getButtonClose() const { return m_pButtonClose; }
    engine::ui::Button* getButtonSoldierStop() const { return m_pButtonSoldierStop; }

    static constexpr const char* kLayoutFile = "CancleDispatchLayer.csb";

private:
    std::function<void(CancleDispatchLayer*)> m_stopCallback;
    engine::Node* m_pLayout = nullptr; // children of the popup, owned by the scene graph
    engine::Sprite* m_pSpriteBg = nullptr;
    engine::ui::Button* m_pButtonClose = nullptr;
    engine::ui::Button* m_pButtonSoldierStop = nullptr;
};
