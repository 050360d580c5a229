/*
 * Greys a copy of the pixels in integer arithmetic; a size-only picture passes through unchanged.
 */
#include "Image.h"

namespace engine {

Image Image::toGrey() const {
    Image grey = *this;
    for (size_t i = 0; i + 3 < grey.pixels.size(); i += 4) {
        uint8_t* p = &grey.pixels[i];
        // The weights sum to 1000, so adding 500 rounds to nearest: pure red gives 76745 / 1000 =
        // 76.
        unsigned luminance = (299u * p[0] + 587u * p[1] + 114u * p[2] + 500u) / 1000u;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(luminance);
    }
    return grey;
}

} // namespace engine
