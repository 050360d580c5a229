#pragma once

#include "SDK/Common/GameSound.h"
#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

#include <functional>

namespace engine {
class Event;
class Sprite;
class Touch;
namespace ui {
class Button;
}
} // namespace engine

// The settings popup of the home hub and the map selection: two sliding switches, the background music and the
// sound effects, and a close button. A switch acts on the sound manager at once (music 1 starts or the music
// stops and is released; switching effects off stops every playing effect) and is stored at once too, under
// "isOpenMusicSwitch" / "isOpenSoundSwitch", so a change survives the game being closed with the popup open;
// closing stores both again. While it is on stage it swallows every touch; a touch outside the board does not
// close it. A knob is disabled from its tap until its 0.2 s slide has ended.
//
// Its opener shows it at z-order 1000 with popup tag 1001; the close button calls the owner back (the opener
// hides its mask) and the popup removes itself. The opener's Back key stores the switches, removes the popup and
// hides its mask without the callback (storeSwitches()).
class SetLayer : public engine::Layer {
public:
    static constexpr int kPopupTag = 1001;
    static constexpr float kKnobSlide = 0.2f; // seconds

    // Null (logged) when the layout cannot be built.
    static SetLayer* create();
    bool init() override;
    ~SetLayer() override;

    // The owner callback: called with the popup when the close button closes it; skipped once the target is gone.
    template <class T> void setCallBack(T* target, void (T::*selector)(SetLayer*)) {
        engine::WeakRef<T> weak(target);
        m_callback = [weak, selector](SetLayer* popup) {
            if (T* owner = weak.get()) (owner->*selector)(popup);
        };
    }

    void onEnter() override;
    void onExit() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void addTouchEventListener();
    void removeTouchEventListener();

    // The current switch shown without animation.
    void initMusicSwitch();
    void initSoundSwitch();
    // A new state with the knob's slide; the music one starts `musicId` when switched on.
    void changeMusicSwitch(bool on, GameSound::Id musicId);
    void changeSoundSwitch(bool on);

    void onTouchButtonMusic(engine::Ref* sender, int type);
    void onTouchButtonSound(engine::Ref* sender, int type);
    void onTouchButtonClose(engine::Ref* sender, int type);

    // Stores the sound manager's two switches in the settings.
    static void storeSwitches();
    // Where a knob stands on its track: x of the track +/- half its width times its anchor x.
    static engine::Vec2 knobPosition(engine::Node* track, bool on);

    static constexpr const char* kLayout = "SetLayer.csb";
    static constexpr const char* kSheet = "SetLayer/setlayer.plist";
    static constexpr const char* kSheetTexture = "SetLayer/setlayer.png";

private:
    bool initLayer();
    void showSwitch(engine::Sprite* track, engine::ui::Button* knob, bool on, bool slide);

    std::function<void(SetLayer*)> m_callback;
    engine::Sprite* m_pBoardBg = nullptr;
    engine::Sprite* m_pMusicIcon = nullptr;
    engine::Sprite* m_pSoundIcon = nullptr;
    engine::Sprite* m_pMusicSwitch = nullptr;
    engine::Sprite* m_pSoundSwitch = nullptr;
    engine::ui::Button* m_pButtonMusic = nullptr;
    engine::ui::Button* m_pButtonSound = nullptr;
    engine::ui::Button* m_pButtonClose = nullptr;
    engine::WeakRef<engine::TouchListener> m_pTouchListener; // owned by the event dispatcher
};
