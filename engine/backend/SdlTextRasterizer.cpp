// TrueType text over SDL2_ttf.
#include "engine/platform/FileUtils.h"
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// Identifies one open font. The outline is part of the key because it is set on the TTF_Font
// itself: plain and outlined text sharing one handle would change each other's look.
struct FontKey {
    std::string file;
    int size;
    int outline;
    bool operator<(const FontKey& o) const {
        return std::tie(file, size, outline) < std::tie(o.file, o.size, o.outline);
    }
};

std::map<FontKey, TTF_Font*>& openFonts() {
    static std::map<FontKey, TTF_Font*> fonts;
    return fonts;
}

bool ensureTtf(std::string* error) {
    // TTF_Init() counts its calls, so it runs only when the library is not up yet.
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    if (error) *error = std::string("cannot start the font engine: ") + TTF_GetError();
    return false;
}

// Resolved before the cache lookup, so an empty name and the default font's own name share one
// entry.
std::string resolveFont(const std::string& fontFile) {
    std::string name = fontFile.empty() ? TextRasterizer::defaultFontFile() : fontFile;
    return FileUtils::getInstance().fullPathForFilename(name);
}

TTF_Font* openFont(const std::string& fontFile, float fontSize, int outline, std::string* error) {
    if (!ensureTtf(error)) return nullptr;
    // Sizes are rounded to whole numbers and kept at 1 or more: 23.6 opens as 24, 0.2 as 1.
    FontKey key{resolveFont(fontFile), std::max(1, static_cast<int>(std::lround(fontSize))), outline};
    auto found = openFonts().find(key);
    if (found != openFonts().end()) return found->second;
    TTF_Font* font = TTF_OpenFont(key.file.c_str(), key.size);
    if (!font) {
        if (error) *error = "font " + (fontFile.empty() ? key.file : fontFile) + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    openFonts()[key] = font;
    return font;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(text);
    while (std::getline(stream, line))
        lines.push_back(line);
    // getline() gives no line after a final newline, so it is added here: "a" followed by a
    // newline becomes "a" and an empty line.
    if (!text.empty() && text.back() == '\n') lines.emplace_back();
    return lines;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    return text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 ? 0 : w;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t sequenceLength(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Ideographs and their punctuation (U+2E80 and above in the 3-byte range) may break anywhere.
bool breaksAnywhere(const std::string& character) { return character.size() >= 3; }

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Cuts a line into pieces of at most `width` pixels: whole words (with their trailing spaces) or single
// ideographs, a too-long word split between its characters.
std::vector<std::string> wrapLine(TTF_Font* font, const std::string& line, int width) {
    std::vector<std::string> units;
    bool lastWasIdeograph = false;
    for (size_t i = 0; i < line.size();) {
        // The bound keeps `n` within the line when its last sequence is cut off.
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        std::string character = line.substr(i, n);
        bool ideograph = breaksAnywhere(character);
        // A unit starts at each ideograph, right after one, and at the first letter after spaces.
        // Spaces join the unit before them, so "ab  cd" gives "ab  " and "cd".
        bool startsUnit = units.empty() || ideograph || (lastWasIdeograph && character != " ") ||
                          (units.back().back() == ' ' && character != " ");
        if (startsUnit)
            units.push_back(character);
        else
            units.back() += character;
        if (character != " ") lastWasIdeograph = ideograph;
        i += n;
    }
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& unit : units) {
        // Trailing spaces are not measured, so a word that just fits is not pushed down by the
        // space after it.
        if (textWidth(font, trimRight(current + unit)) <= width) {
            current += unit;
            continue;
        }
        if (!current.empty()) lines.push_back(trimRight(current));
        current.clear();
        // A unit that does not fit starts a new line and is added character by character. With
        // 10-pixel characters and a width of 30, "abcdefg" gives "abc" and "def", and "g" stays in
        // `current` for the next units to join. A first character is taken even if it is too wide,
        // so no empty piece is cut off before it.
        for (size_t i = 0; i < unit.size();) {
            size_t n = std::min(sequenceLength(static_cast<unsigned char>(unit[i])), unit.size() - i);
            std::string next = current + unit.substr(i, n);
            if (!current.empty() && textWidth(font, trimRight(next)) > width) {
                lines.push_back(trimRight(current));
                current = unit.substr(i, n);
            } else {
                current = next;
            }
            i += n;
        }
    }
    // Runs for an empty line too, so blank lines survive wrapping.
    lines.push_back(trimRight(current));
    return lines;
}

// Copies a rendered line (any SDL format) into `out` at (x, y) as white with the line's alpha.
void blitLine(SDL_Surface* line, Image& out, int x, int y) {
    // RGBA32 fixes the byte order, so alpha is byte 3 of each pixel on every platform.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h && y + row < out.height; ++row) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int col = 0; col < rgba->w && x + col < out.width; ++col) {
            uint8_t* dst = out.at(x + col, y + row);
            dst[0] = dst[1] = dst[2] = 255;
            // Where neighbouring lines overlap, the stronger alpha stays, so a later line's clear
            // pixels do not erase an earlier one.
            dst[3] = std::max(dst[3], src[col * 4 + 3]);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

} // namespace

std::string TextRasterizer::defaultFontFile() {
    // The desktop's default face: WenQuanYi Micro Hei covers Latin and CJK, as a phone's system font does.
    static const char* systemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (FileUtils::getInstance().isFileExist(systemFont)) return systemFont;
    return "fonts/Chinese.ttf";
}

std::vector<std::string> TextRasterizer::layoutLines(const Request& request, std::string* error) {
    // Measured without the outline, so the outline ring wraps exactly like the glyphs.
    TTF_Font* plain = openFont(request.fontFile, request.fontSize, 0, error);
    // Both a font that failed to open and empty text give no lines; the failure also leaves a
    // message in `error` when one is passed.
    if (!plain || request.text.empty()) return {};
    std::vector<std::string> lines = splitLines(request.text);
    if (request.wrapWidth <= 0) return lines;
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        for (std::string& piece : wrapLine(plain, line, request.wrapWidth))
            wrapped.push_back(std::move(piece));
    }
    return wrapped;
}

bool TextRasterizer::render(const Request& request, Image& out, std::string* error) {
    out = Image();
    TTF_Font* font = openFont(request.fontFile, request.fontSize, request.outline, error);
    if (!font) return false;
    if (request.text.empty()) return true;
    std::vector<std::string> lines = layoutLines(request, error);
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    int lineSkip = TTF_FontLineSkip(font);
    for (const std::string& line : lines) {
        // Blank lines and failed renders stay as null entries, so the index still gives each line
        // its row.
        SDL_Surface* surface =
            line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        rendered.push_back(surface);
        if (surface) width = std::max(width, surface->w);
    }
    // Three lines with a skip of 20 and an outline of 2 make 3 * 20 + 2 * 2 = 64 pixels, which
    // adds the ring's thickness at top and bottom.
    int height = lineSkip * static_cast<int>(lines.size()) + 2 * request.outline;
    if (width == 0) width = 1;
    out = Image(width, std::max(1, height));
    for (size_t i = 0; i < rendered.size(); ++i) {
        if (!rendered[i]) continue;
        // The slack of this line: 29 spare pixels give x = 14 when centred and 29 when
        // right-aligned.
        int free = width - rendered[i]->w;
        int x = request.lineAlignment == 1 ? free / 2 : request.lineAlignment == 2 ? free : 0;
        blitLine(rendered[i], out, x, static_cast<int>(i) * lineSkip);
        SDL_FreeSurface(rendered[i]);
    }
    return true;
}

int TextRasterizer::lineHeight(const std::string& fontFile, float fontSize) {
    TTF_Font* font = openFont(fontFile, fontSize, 0, nullptr);
    return font ? TTF_FontLineSkip(font) : 0;
}

// The cache owns the fonts, so pointers handed out by openFont() are dead after this. Must run
// before SDL_ttf shuts down. Clearing the map lets a later openFont() open the files afresh.
void TextRasterizer::closeAll() {
    for (auto& entry : openFonts())
        TTF_CloseFont(entry.second);
    openFonts().clear();
}

} // namespace engine
