/*
 * Keeps one pointer to the newest application object and one set of surface attributes at file
 * level, so the attributes can be set and read with no application object at hand.
 */
#include "Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* g_application = nullptr;
SurfaceAttributes g_surfaceAttributes;
} // namespace

Application::Application() {
    if (g_application) logWarning("Application: a second application object was made; the newest one is used");
    g_application = this;
}

Application::~Application() {
    // An older object destroyed after a newer one registered leaves the newer pointer alone.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setSurfaceAttributes(const SurfaceAttributes& attributes) { g_surfaceAttributes = attributes; }

const SurfaceAttributes& Application::getSurfaceAttributes() { return g_surfaceAttributes; }

} // namespace engine
