#pragma once

#include "engine/render/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Draws one line or several lines ('\n') of UTF-8 text with a TrueType font into a white-on-transparent
// picture; callers tint it. The SDL layer installs its TrueType rasterizer at start (fonts opened once per file
// and size, and kept). Until then, and in programs without it, a stand-in lays text out with fixed metrics (half
// the font size per byte of a one-byte character, the font size per wider character, lines 1.25 font sizes apart)
// and draws nothing into pictures of those sizes: layouts keep their shape without any font library.
class TextRasterizer {
public:
    struct Request {
        std::string fontFile;   // resolved through FileSystem; empty = the platform's default font
        float fontSize = 20.0f; // pixels (design units)
        std::string text;
        int outline = 0; // > 0: draw only the outline ring of this width in pixels
        // Horizontal alignment of lines within the block: 0 left, 1 centre, 2 right.
        int lineAlignment = 0;
        // > 0: lines longer than this (pixels) wrap after a space or between Chinese characters; a single
        // word longer than the width breaks between its characters.
        int wrapWidth = 0;
    };

    virtual ~TextRasterizer() = default;

    // Answers false with a message (naming the font file) when the font cannot be opened. Empty text gives an
    // empty picture and true.
    virtual bool render(const Request& request, Image& out, std::string* error) = 0;
    // The size of the picture `render` would draw, without drawing it (0 x 0 for empty text, or with a message
    // when the font cannot be opened).
    virtual void measure(const Request& request, int& width, int& height, std::string* error) = 0;
    // The lines `render` draws: the text's own lines, wrapped when a wrap width is given. Empty (with a
    // message) when the font cannot be opened.
    virtual std::vector<std::string> layoutLines(const Request& request, std::string* error) = 0;
    // Height of one line of the font in pixels, or 0 when the font cannot be opened.
    virtual int lineHeight(const std::string& fontFile, float fontSize) = 0;
    // The file used for an empty font name.
    virtual std::string defaultFontFile() = 0;
    // Closes every open font (tests, shutdown).
    virtual void closeAll() {}

    // The rasterizer in use.
    static TextRasterizer& get();
    // Installs a rasterizer (null: the stand-in again); answers the one installed before.
    static std::shared_ptr<TextRasterizer> install(std::shared_ptr<TextRasterizer> rasterizer);
};

// The text's own lines ('\n'; a trailing '\n' ends with an empty line).
std::vector<std::string> splitTextLines(const std::string& text);
// Cuts one line into pieces of at most `width` pixels as rasterizers wrap: whole words (with their trailing
// spaces) or single ideographs, a too-long word split between its characters. `measure` answers a text's width.
std::vector<std::string> wrapTextLine(const std::string& line, int width,
                                      const std::function<int(const std::string&)>& measure);

} // namespace engine
