/*
 * Creates the backend around an in-memory canvas and saves that canvas as a PNG.
 */
#include "OffscreenBackend.h"

#include "engine/render/ImageCodec.h"

namespace engine {

std::unique_ptr<OffscreenBackend> OffscreenBackend::create(const Size& designSize, std::string& error) {
    auto backend = std::make_unique<OffscreenBackend>();
    backend->m_canvas = SoftwareCanvas::create(int(designSize.width), int(designSize.height), &error);
    // The other methods use the canvas unchecked, so a backend without one is not handed out.
    if (!backend->m_canvas) return nullptr;
    return backend;
}

bool OffscreenBackend::saveScreenshot(const std::string& path, std::string& error) {
    return saveImagePng(m_canvas->readPixels(), path, &error);
}

} // namespace engine
