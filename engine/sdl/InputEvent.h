#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// A player input as the backends report it, already in design units (origin lower left, y up). The mouse
// acts as touch 0; Escape is the Back key.
struct InputEvent {
    enum class Type { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCH_CANCELLED, KEY_PRESSED, KEY_RELEASED, QUIT };
    static constexpr int KEY_BACK = 6;

    Type type = Type::QUIT;
    int touchId = 0;
    Vec2 location;   // touches
    int keyCode = 0; // keys: KEY_BACK, or the platform's code for other keys (negative, unused by the game)
};

// Exact fit: the design area fills the whole window, x and y scaled independently, nothing cropped.
inline Vec2 windowToDesign(float windowX, float windowY, int windowWidth, int windowHeight, const Size& design) {
    if (windowWidth <= 0 || windowHeight <= 0) return Vec2();
    return Vec2(windowX * design.width / float(windowWidth),
                (float(windowHeight) - windowY) * design.height / float(windowHeight));
}

// Turns the window's mouse and keys into player input: the left button is touch 0 (moves count only while it
// is held), losing focus while it is held cancels the touch, Escape is Back, key repeats are dropped.
// Window coordinates are pixels from the top-left corner of a window of the given size.
class PointerTranslator {
public:
    explicit PointerTranslator(const Size& design) : m_design(design) {}

    bool mouseDown(int x, int y, int windowWidth, int windowHeight, InputEvent& out);
    bool mouseMoved(int x, int y, int windowWidth, int windowHeight, InputEvent& out);
    bool mouseUp(int x, int y, int windowWidth, int windowHeight, InputEvent& out);
    bool focusLost(InputEvent& out);
    // `keyCode`: KEY_BACK for Escape, a negative code for other keys.
    bool key(int keyCode, bool pressed, bool repeat, InputEvent& out);

private:
    Size m_design;
    bool m_down = false;
    Vec2 m_last;
};

} // namespace engine
