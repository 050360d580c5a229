// Test programs that link the SDL layer draw, decode and speak with it, as the game does.
#include "engine/sdl/SdlPlatform.h"

namespace {

struct SdlTestPlatform {
    SdlTestPlatform() { engine::installSdlPlatform(); }
};

const SdlTestPlatform g_sdlTestPlatform;

} // namespace
