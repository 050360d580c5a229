#pragma once

#include "engine/app/Backend.h"
#include "engine/sdl/SoftwareCanvas.h"

#include <memory>
#include <string>

namespace engine {

// Draws frames into a design-sized picture in memory with the same software renderer the window uses; no
// display is needed. Screenshots are PNG files of that picture.
class OffscreenBackend : public Backend {
public:
    static std::unique_ptr<OffscreenBackend> create(const Size& designSize, std::string& error);

    const char* name() const override { return "offscreen"; }
    Renderer* renderer() override { return m_canvas.get(); }
    void beginFrame() override { m_canvas->beginFrame(Color4B::BLACK); }
    void endFrame() override { m_canvas->endFrame(); }
    // Writes the last drawn frame as PNG (atomically). False with a message naming the file on failure.
    bool saveScreenshot(const std::string& path, std::string& error) override;

    SoftwareCanvas& canvas() { return *m_canvas; }

private:
    std::unique_ptr<SoftwareCanvas> m_canvas;
};

} // namespace engine
