#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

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

// A modal box with a title, a message and three buttons (Yes, No, Close). A button press (released on the
// button) plays the click when effects are on, records which button closed the box, calls the owner back with
// the box and removes the box. While it is on stage its touch listener swallows every touch, so the screen
// below gets none; the Back key still reaches the screen.
//
// The layout "WarnBoxLayer.csb" must hold BoardBg (sprite), TextTitle and TextDesc (texts), ButtonNo,
// ButtonYes and ButtonClose (buttons); its pictures come from "WarnBoxLayer/warnboxlayer.plist".
class WarnBoxLayer : public engine::Layer {
public:
    // Null (with a logged message naming the file or the widget) when the layout cannot be built.
    static WarnBoxLayer* create();
    bool init() override;
    ~WarnBoxLayer() override;

    // Which button closed the box.
    enum ClickButton { CLICK_CLOSE = 0, CLICK_NO = 1, CLICK_YES = 2 };

    // The owner callback: called with the box when a button closes it, skipped once the target is gone.
    template <class T> void setCallBack(T* target, void (T::*selector)(WarnBoxLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](WarnBoxLayer* box) {
            if (T* owner = weak.get()) (owner->*selector)(box);
        };
    }
    // Which texts the box shows; takes effect when the box enters the stage. Other types keep the layout's texts.
    enum BoxType {
        // The not-enough-coins title and message.
        BOX_NOT_ENOUGH_COINS = 0,
        // A damaged saved game was moved aside: its new path (setMessageArgument) and the choice between a fresh
        // game (Yes) and quitting (No); no Close button.
        BOX_DAMAGED_PROGRESS = 1,
        // The player asked to leave the game (Back on the home hub with no host to take it): quit (Yes) or stay
        // (No); no Close button.
        BOX_QUIT = 2,
    };
    void setBoxType(int type) { boxType = type; }
    // The text that takes the "{1}" of the box type's message (a path).
    void setMessageArgument(const std::string& text) { m_messageArgument = text; }
    int getBoxType() const { return boxType; }
    int getClickButtonID() const { return clickButtonID; }
    // Fills the texts for the box type (type 0 from the string table; others keep the layout's texts).
    void updateUI();

    void onEnter() override;
    void onExit() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // A swallowing one-by-one listener at scene-graph priority, registered at most once.
    void addTouchEventListener();
    void removeTouchEventListener();

    static constexpr const char* kLayoutFile = "WarnBoxLayer.csb";
    static constexpr const char* kSheetFile = "WarnBoxLayer/warnboxlayer.plist";
    static constexpr const char* kSheetTexture = "WarnBoxLayer/warnboxlayer.png";

private:
    bool initLayout();
    void onButtonTouched(engine::Ref* sender, int buttonId, int touchType);

    void showDamagedProgress();
    void showQuit();

    int boxType = 0;
    int clickButtonID = 0;
    std::string m_messageArgument;
    std::function<void(WarnBoxLayer*)> m_callback;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::ui::Text* m_pTextTitle = nullptr;
    engine::ui::Text* m_pTextDesc = nullptr;
    engine::ui::Button* m_pButtonNo = nullptr;
    engine::ui::Button* m_pButtonYes = nullptr;
    engine::ui::Button* m_pButtonClose = nullptr;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
