#pragma once

#include "engine/render/TextRasterizer.h"

namespace engine {

// TrueType text over SDL2_ttf. Fonts are opened once per (file, size, outline) and kept until closeAll().
class SdlTextRasterizer : public TextRasterizer {
public:
    ~SdlTextRasterizer() override;

    bool render(const Request& request, Image& out, std::string* error) override;
    void measure(const Request& request, int& width, int& height, std::string* error) override;
    std::vector<std::string> layoutLines(const Request& request, std::string* error) override;
    int lineHeight(const std::string& fontFile, float fontSize) override;
    // The desktop's WenQuanYi Micro Hei (it covers Latin and CJK, as a phone's system font does) when installed,
    // else the packaged Chinese font.
    std::string defaultFontFile() override;
    void closeAll() override;
};

} // namespace engine
