// Benchmarks draw, decode and speak with the SDL layer, as the game does.
#include "engine/sdl/SdlPlatform.h"

namespace {

struct SdlBenchPlatform {
    SdlBenchPlatform() { engine::installSdlPlatform(); }
};

const SdlBenchPlatform g_sdlBenchPlatform;

} // namespace
