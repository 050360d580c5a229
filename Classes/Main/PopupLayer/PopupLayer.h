#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class TouchListener;
class Touch;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

// The common part of the battle's popups (level banner, pause dialog, rate prompt, luck box, result screen): a
// plain engine layer, not a screen, with no Back-key handling of its own. While it is on stage a swallowing
// one-by-one touch listener claims every touch, so nothing reaches the battle beneath it, while the popup's own
// widgets (above it in the scene graph) still get theirs.
class PopupLayer : public engine::Layer {
public:
    ~PopupLayer() override;

    void onEnter() override;
    void onExit() override;

    // Touch-down claims the touch; the other phases do nothing.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // A swallowing listener at scene-graph priority, registered at most once; removal is harmless without one.
    void addTouchEventListener();
    void removeTouchEventListener();
    bool hasTouchEventListener() const { return m_pTouchListener.get() != nullptr; }

    // A one-argument owner callback called on `target` through a weak handle: skipped once the target is gone.
    template <class Popup, class T>
    static std::function<void(Popup*)> bindOwner(T* target, void (T::*selector)(Popup*)) {
        if (!target || !selector) return nullptr;
        engine::WeakRef<T> weak(target);
        return [weak, selector](Popup* popup) {
            if (T* owner = weak.get()) (owner->*selector)(popup);
        };
    }

protected:
    // The node tree `file` made and added as a child at z-order 0; null (logged, naming the file) when it does
    // not load. `popupName` names the popup in messages.
    engine::Node* loadLayout(const char* popupName, const char* file);
    // The node of `name` in the tree under `root` (seekNodeByName) when it is a T; null otherwise. A required
    // node that is missing or of another kind is logged with the layout and the node's name.
    template <class T> static T* bindNode(engine::Node* root, const char* name, const char* layoutFile, bool required) {
        T* node = dynamic_cast<T*>(findNode(root, name));
        if (!node && required) logMissing(layoutFile, name);
        return node;
    }
    // The title of a popup button: the language's font, the text, centred 2 units above the middle, a black
    // outline of 1 and a black shadow offset by (1, -1) without blur. Nothing for a null button.
    static void styleButtonTitle(engine::ui::Button* button, const std::string& text);
    // A text in the language's font with its string; nothing for a null text.
    static void setText(engine::ui::Text* text, const std::string& string);

private:
    static engine::Node* findNode(engine::Node* root, const char* name);
    static void logMissing(const char* layoutFile, const char* name);

    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
