#pragma once

#include <functional>
#include <string>

namespace engine {

// How the window shows the canvas. DIRECT_BLIT copies the picture into the window's own pixels (shared memory on
// X11) with no GL at all; GL leaves it to SDL, which uploads the picture to a GL texture and draws that. Through a
// hardware GL both cost little; through a software GL (llvmpipe, softpipe, ...) the GL path draws every frame a
// second time on the CPU, with a few dozen threads and a large library in memory, for nothing the canvas did not
// already do. So the window takes the direct blit wherever the GL behind it is a software one.
enum class Presentation { DIRECT_BLIT, GL };

// What the choice is made from. Only glRenderer costs something (a GL context); it is asked last, and only when
// nothing before has decided.
struct PresentationFacts {
    std::string videoDriver;     // SDL's video driver ("x11", "wayland", "dummy", ...)
    std::string acceleration;    // SDL_FRAMEBUFFER_ACCELERATION as the user set it; "" when unset
    std::string alwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE; "" when unset
    std::string galliumDriver;   // GALLIUM_DRIVER; "" when unset
    bool directRendering = true; // X11: whether the server offers direct rendering (DRI3, DRI2 or the NV-GLX one)
    // The renderer string of a GL context on this display ("" when none can be made).
    std::function<std::string()> glRenderer;
};

struct PresentationChoice {
    Presentation presentation = Presentation::GL;
    std::string reason; // one line, for the log
};

// SDL_FRAMEBUFFER_ACCELERATION, when set, decides ("0", "false" or "software": the direct blit; anything else: GL,
// as SDL has it). Otherwise, on X11, the direct blit when Mesa is told to render in software (LIBGL_ALWAYS_SOFTWARE
// other than "0", or GALLIUM_DRIVER naming a software rasterizer), when the X server offers no direct rendering
// (a virtual or remote X server: its GL can only be a software one), or when the GL renderer is a software one or
// none can be made; GL otherwise. Other video drivers keep SDL's own choice.
PresentationChoice choosePresentation(const PresentationFacts& facts);

// Whether a GL renderer string names a software rasterizer.
bool isSoftwareGlRenderer(const std::string& renderer);

} // namespace engine
