#pragma once

#include "engine/render/Image.h"

#include <string>
#include <vector>

namespace engine {

// Draws one line or several lines ('\n') of UTF-8 text with a TrueType font into a white-on-transparent
// picture; callers tint it. Fonts are opened once per (file, size) and kept.
class TextRasterizer {
public:
    struct Request {
        std::string fontFile;   // resolved through FileUtils; empty = the platform's default font
        float fontSize = 20.0f; // pixels (design units)
        std::string text;
        int outline = 0; // > 0: draw only the outline ring of this width in pixels
        // Horizontal alignment of lines within the block: 0 left, 1 centre, 2 right.
        int lineAlignment = 0;
        // > 0: lines longer than this (pixels) wrap after a space or between Chinese characters; a single
        // word longer than the width breaks between its characters.
        int wrapWidth = 0;
    };

    // Answers false with a message (naming the font file) when the font cannot be opened. Empty text gives an
    // empty picture and true.
    static bool render(const Request& request, Image& out, std::string* error);
    // The lines `render` draws: the text's own lines, wrapped when a wrap width is given. Empty (with a
    // message) when the font cannot be opened.
    static std::vector<std::string> layoutLines(const Request& request, std::string* error);
    // Height of one line of the font in pixels, or 0 when the font cannot be opened.
    static int lineHeight(const std::string& fontFile, float fontSize);
    // The file used for an empty font name.
    static std::string defaultFontFile();
    // Closes every open font (tests, shutdown).
    static void closeAll();
};

} // namespace engine
