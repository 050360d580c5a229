#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Picture files, as the platform decodes and writes them. The SDL layer installs its codec at start (any format
// SDL_image reads, PNG written); until then, and in programs without it, a stand-in reads only the size of a PNG
// from its header and answers a picture of that size without pixels (Image::sizeOnly: sizes and layout stay right
// without any picture library; drawn, it is clear) and cannot write. Decoding needs no display. Every call answers
// false with a message naming the file in `error` when it fails.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // Decodes a picture held in memory. `name` is only used in messages.
    virtual bool decode(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error) = 0;
    // Whether it decodes pixels at all (the stand-in reads sizes alone).
    virtual bool decodesPixels() const { return true; }
    // Writes a PNG atomically (the target is either untouched or the complete new file).
    virtual bool savePng(const Image& image, const std::string& path, std::string* error) = 0;

    // The codec in use.
    static ImageCodec& get();
    // Whether pictures are decoded whole (the default) or read for their sizes alone: where no backend draws (none,
    // or the null backend), a picture's size is all the game needs, and a PNG's is in its first bytes.
    static void setPixelsWanted(bool wanted);
    static bool arePixelsWanted();
    // Installs a codec (null: the stand-in again); answers the one installed before.
    static std::shared_ptr<ImageCodec> install(std::shared_ptr<ImageCodec> codec);
};

// The size of a PNG from the start of its file (at least kPngSizeBytes of it); false with a message naming the file
// when it is not a PNG or its size is out of range.
constexpr size_t kPngSizeBytes = 24;
bool readPngSize(const std::vector<uint8_t>& start, const std::string& name, int& width, int& height,
                 std::string* error);

// The codec in use, for the common calls.
bool decodeImage(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error);
// Reads and decodes a picture file; a relative name is looked up in the resource root.
bool loadImageFile(const std::string& filename, Image& out, std::string* error);
bool saveImagePng(const Image& image, const std::string& path, std::string* error);

} // namespace engine
