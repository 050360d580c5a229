#pragma once

#include <string>

class GuideLayer;

// What the headless script's dump shows of a tutorial overlay on screen (docs/script-dump.md): its guide type and
// step, the highlight holes it cuts (which are drawn from its clipping node's stencil, not from a child of the
// scene), its pointers, the targets its host registered and where the guided action must end. Every box and point
// is in window coordinates.
class GuideLayerProbe {
public:
    GuideLayerProbe() = delete;

    static std::string describe(const GuideLayer& guide);
    // describe() of the first overlay found in the running scene's tree, "" when it has none.
    static std::string describeRunning();
};
