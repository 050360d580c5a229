#pragma once

#include "engine/render/ImageCodec.h"

namespace engine {

// Pictures over SDL_image: decodes what it reads (PNG, JPEG, ...), writes PNG through a temporary file renamed
// over the target.
class SdlImageCodec : public ImageCodec {
public:
    bool decode(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error) override;
    bool savePng(const Image& image, const std::string& path, std::string* error) override;
};

} // namespace engine
