#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen. Covers the design area: content size = the window's design size, anchor in the middle,
// position placing its lower-left corner (so a scene at (0, 0) has the window's coordinates). The director runs
// one scene at a time; its tag names the screen.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace engine
