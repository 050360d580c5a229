// Sheet files (XML property lists of frames) come from the resource folder; a damaged one must only fail.
#include "engine/scene/SpriteSheet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SpriteSheet sheet;
    std::string error;
    engine::parseSpriteSheet(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist", sheet, &error);
    return 0;
}
