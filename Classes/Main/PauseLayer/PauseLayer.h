#pragma once

#include "Main/PopupLayer/PopupLayer.h"

#include <functional>

namespace engine {
class Ref;
class Sprite;
namespace ui {
class Button;
}
} // namespace engine

// The pause dialog: Return, Replay and Play. It does not know what they mean: releasing a button on it plays the
// click (sound switch on), calls the owner's callback of that button with the dialog, and removes the dialog at
// once (not by an action, so it works while the engine's frame loop is paused). At most one callback runs per
// dialog. A press that slides off its button, and a tap beside the buttons, do nothing (the dialog swallows
// every touch, so none reaches the battle). It never closes by itself and has no Back-key handling.
//
// The owner creates it, calls setCallBack, places it by its middle at the window centre and adds it (z-order
// 1000, popup tag 1001); fading it in and pausing the frame loop are the owner's. The layout "PauseLayer.csb"
// must hold the sprite SpriteBg and the buttons ButtonReturn, ButtonReplay and ButtonPlay; its pictures come
// from "GameLayer/pauselayer.plist".
class PauseLayer : public PopupLayer {
public:
    // Null (logged, naming the layout and the node) when the layout cannot be built.
    static PauseLayer* create();
    bool init() override;
    ~PauseLayer() override;

    template <class T>
    void setCallBack(T* target, void (T::*onReturn)(PauseLayer*), void (T::*onReplay)(PauseLayer*),
                     void (T::*onPlay)(PauseLayer*)) {
        m_returnCallback = bindOwner<PauseLayer>(target, onReturn);
        m_replayCallback = bindOwner<PauseLayer>(target, onReplay);
        m_playCallback = bindOwner<PauseLayer>(target, onPlay);
    }

    // The buttons' handlers (sender, touch phase as ui::Widget::TouchEventType); each acts on ENDED only.
    void onTouchReturn(engine::Ref* sender, int eventType);
    void onTouchReplay(engine::Ref* sender, int eventType);
    void onTouchPlay(engine::Ref* sender, int eventType);

    // Builds the dialog from its layout.
    bool initLayer();

    static constexpr const char* kLayoutFile = "PauseLayer.csb";
    static constexpr const char* kSheetFile = "GameLayer/pauselayer.plist";
    static constexpr const char* kSheetTexture = "GameLayer/pauselayer.png";

private:
    void onButton(int eventType, std::function<void(PauseLayer*)> callback);

    std::function<void(PauseLayer*)> m_returnCallback;
    std::function<void(PauseLayer*)> m_replayCallback;
    std::function<void(PauseLayer*)> m_playCallback;
    engine::Sprite* m_pSpriteBg = nullptr;
    engine::ui::Button* m_pButtonReturn = nullptr;
    engine::ui::Button* m_pButtonReplay = nullptr;
    engine::ui::Button* m_pButtonPlay = nullptr;
};
