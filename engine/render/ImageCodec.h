#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Picture files. Decoding works without a display (no window or renderer is needed).
// Every call answers false with a message naming the file in `error` when it fails.

// Decodes a PNG (or any format the platform reads) held in memory. `name` is only used in messages.
bool decodeImage(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error);
// Reads and decodes a picture file; a relative name is looked up in the resource root.
bool loadImageFile(const std::string& filename, Image& out, std::string* error);
// Writes a PNG atomically (the target is either untouched or the complete new file).
bool saveImagePng(const Image& image, const std::string& path, std::string* error);

} // namespace engine
