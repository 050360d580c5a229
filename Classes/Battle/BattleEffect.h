#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Node;
}

// The short effects of the battlefield: a node tree played with its own timeline and removed at its last frame.
class BattleEffect {
public:
    BattleEffect() = delete;

    // Loads `file`, places it at `position` in `parent` at z-order `z` (and the tag when not -1), runs its
    // timeline and plays frames `start`..`end`. Played once, the node calls `finished` (when given) and removes
    // itself at the end frame; looping, it stays until removed. A file that cannot be loaded is logged and shows
    // nothing, but a once-played effect still calls `finished` after the time its frames would take, so the
    // rules tied to it (a hero's damage window) never wait for a picture. Answers the node (null for a null
    // parent).
    static engine::Node* play(engine::Node* parent, const std::string& file, const engine::Vec2& position, int z,
                              int start, int end, bool loop, std::function<void()> finished = nullptr, int tag = -1);
    // Seconds that frames start..end take at the timelines' 60 frames per second.
    static float durationOf(int start, int end);
};
