/*
 * Tracks whether the mouse button is held and turns window events into touch and key events. A
 * press opens the touch, and moves, a release or lost focus count only while it is open. A false
 * return means there is no event and `out` is untouched. For example, (400, 150) in an 800 by 600
 * window with a 1600 by 1200 design becomes (800, 900).
 */
#include "InputEvent.h"

namespace engine {

bool PointerTranslator::mouseDown(int x, int y, int windowWidth, int windowHeight, InputEvent& out) {
    if (m_down) return false;
    m_down = true;
    m_last = windowToDesign(float(x), float(y), windowWidth, windowHeight, m_design);
    out = InputEvent{InputEvent::Type::TOUCH_BEGAN, 0, m_last, 0};
    return true;
}

bool PointerTranslator::mouseMoved(int x, int y, int windowWidth, int windowHeight, InputEvent& out) {
    if (!m_down) return false;
    m_last = windowToDesign(float(x), float(y), windowWidth, windowHeight, m_design);
    out = InputEvent{InputEvent::Type::TOUCH_MOVED, 0, m_last, 0};
    return true;
}

bool PointerTranslator::mouseUp(int x, int y, int windowWidth, int windowHeight, InputEvent& out) {
    if (!m_down) return false;
    m_down = false;
    m_last = windowToDesign(float(x), float(y), windowWidth, windowHeight, m_design);
    out = InputEvent{InputEvent::Type::TOUCH_ENDED, 0, m_last, 0};
    return true;
}

bool PointerTranslator::focusLost(InputEvent& out) {
    if (!m_down) return false;
    m_down = false;
    // Losing focus brings no coordinates, so the touch is cancelled at its last known place.
    out = InputEvent{InputEvent::Type::TOUCH_CANCELLED, 0, m_last, 0};
    return true;
}

bool PointerTranslator::key(int keyCode, bool pressed, bool repeat, InputEvent& out) {
    if (repeat) return false;
    out = InputEvent{pressed ? InputEvent::Type::KEY_PRESSED : InputEvent::Type::KEY_RELEASED, 0, Vec2(), keyCode};
    return true;
}

} // namespace engine
