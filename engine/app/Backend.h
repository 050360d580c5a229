#pragma once

#include <memory>
#include <string>

namespace engine {

class Director;
class Renderer;

// The platform under the engine: where frames are drawn and where real input comes from. The drawing backends
// live in the SDL layer (engine/sdl); the null one beside the director. The director calls them once per frame;
// nothing above knows which one runs.
class Backend {
public:
    virtual ~Backend() = default;

    virtual const char* name() const = 0;
    // The renderer nodes draw through; null for a backend that draws nothing.
    virtual Renderer* renderer() = 0;
    // Around the drawing of one frame (only called when renderer() is not null).
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Takes the platform's pending input and queues it on the director's event dispatcher in design units
    // (Escape as KeyCode::BACK). A window that is minimised or restored calls the application's background or
    // foreground hook; a resized one sets the view's frame size. Answers false once the user asked to close the
    // window.
    virtual bool pollEvents(Director& director) { return true; }
    // Whether frames follow the wall clock (a window) rather than a fixed step (tests, headless runs).
    virtual bool isRealTime() const { return false; }
    // Writes the last drawn frame as a PNG file. Answers false with a message when it cannot.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
};

} // namespace engine
