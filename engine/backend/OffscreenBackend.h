#pragma once

#include "engine/backend/SoftwareCanvas.h"

#include <memory>
#include <string>

namespace engine {

// Draws frames into a design-sized picture in memory with the same software renderer the window uses; no
// display is needed. Screenshots are PNG files of that picture.
class OffscreenBackend {
public:
    static std::unique_ptr<OffscreenBackend> create(const Size& designSize, std::string* error);

    SoftwareCanvas& canvas() { return *m_canvas; }
    // Writes the last drawn frame as PNG (atomically). False with a message naming the file on failure.
    bool saveScreenshot(const std::string& path, std::string* error);

private:
    OffscreenBackend() = default;
    std::unique_ptr<SoftwareCanvas> m_canvas;
};

} // namespace engine
