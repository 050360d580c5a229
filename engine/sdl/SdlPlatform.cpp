/*
 * Hands the engine its SDL-based services and builds a backend chosen by name. The codec and
 * rasterizer are installed as ready shared objects, while audio is given as a factory.
 * createBackend walks a fixed table of names and factories, so only the backend that matches is
 * constructed.
 */
#include "SdlPlatform.h"

#include "engine/app/NullBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/sdl/MixerAudioEngine.h"
#include "engine/sdl/OffscreenBackend.h"
#include "engine/sdl/SdlImageCodec.h"
#include "engine/sdl/SdlTextRasterizer.h"
#include "engine/sdl/WindowBackend.h"

#include <functional>
#include <utility>

namespace engine {
namespace {

using Factory = std::function<std::unique_ptr<Backend>(std::string& error)>;

// One line per backend.
const std::pair<const char*, Factory> kBackends[] = {
    {"null", [](std::string&) -> std::unique_ptr<Backend> { return std::make_unique<NullBackend>(); }},
    {"offscreen",
     [](std::string& error) -> std::unique_ptr<Backend> { return OffscreenBackend::create(Size(1280, 720), error); }},
    {"window",
     [](std::string& error) -> std::unique_ptr<Backend> {
         return WindowBackend::create("Ostrovel", Size(1280, 720), error);
     }},
};

} // namespace

void installSdlPlatform() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ImageCodec::install(std::make_shared<SdlImageCodec>());
    TextRasterizer::install(std::make_shared<SdlTextRasterizer>());
    // Only the recipe is stored here; a MixerAudioEngine is made when the factory is called.
    AudioEngine::setPlatformFactory([] { return std::make_unique<MixerAudioEngine>(); });
}

std::unique_ptr<Backend> createBackend(const std::string& name, std::string& error) {
    for (const auto& [backendName, factory] : kBackends) {
        // The factory's result is passed on as it is, null included.
        if (name == backendName) return factory(error);
    }
    error = "no backend named '" + name + "'";
    return nullptr;
}

} // namespace engine
