#pragma once

namespace engine {

// Keys the game can receive. BACK (6) is the phone's Back key; the desktop's Escape key sends it.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ENTER = 35,
    SPACE = 59,
    LEFT_ARROW = 26,
    RIGHT_ARROW = 27,
    UP_ARROW = 28,
    DOWN_ARROW = 29,
};

} // namespace engine
