#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A decoded picture in memory: 8-bit RGBA, straight (not premultiplied) alpha, rows from the top; or, read where
// nothing draws, its size alone (no pixels).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

    // A picture known by its size alone, with no pixels: where nothing draws it, the size is all that is needed.
    static Image sizeOnly(int w, int h) {
        Image image;
        image.width = w;
        image.height = h;
        return image;
    }

    bool empty() const { return width <= 0 || height <= 0; }
    bool hasPixels() const { return !pixels.empty(); }
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }

    // The same picture in shades of grey (luminance weights 0.299, 0.587, 0.114), alpha kept.
    Image toGrey() const;
};

} // namespace engine
