/*
 * Turns UTF-8 text into an Image of white glyphs whose alpha holds their shape, and measures text
 * without drawing it. Requests go through openFont, which starts SDL_ttf on demand and caches
 * fonts in a process-wide map; layoutLines then splits and wraps the text, and render draws each
 * line and blits it into one picture. render and measure must keep the same size arithmetic, or
 * the measured size would not match the picture.
 */
#include "SdlTextRasterizer.h"

#include "engine/files/FileSystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace engine {
namespace {

// The outline belongs in the key because TTF_SetFontOutline changes the open font itself: plain
// and outlined text sharing one handle would be measured and drawn alike.
struct FontKey {
    std::string file;
    int size;
    int outline;
    bool operator<(const FontKey& o) const {
        return std::tie(file, size, outline) < std::tie(o.file, o.size, o.outline);
    }
};

// Kept for the whole process (never destroyed), so that a rasterizer released at exit may still close them.
std::map<FontKey, TTF_Font*>& openFonts() {
    static auto* fonts = new std::map<FontKey, TTF_Font*>();
    return *fonts;
}

bool ensureTtf(std::string* error) {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    if (error) *error = std::string("cannot start the font engine: ") + TTF_GetError();
    return false;
}

std::string systemDefaultFont() {
    static const char* systemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (FileSystem::getInstance().isFileExist(systemFont)) return systemFont;
    return "fonts/Chinese.ttf";
}

TTF_Font* openFont(const std::string& fontFile, float fontSize, int outline, std::string* error) {
    if (!ensureTtf(error)) return nullptr;
    std::string resolved =
        FileSystem::getInstance().fullPathForFilename(fontFile.empty() ? systemDefaultFont() : fontFile);
    // Sizes become whole numbers of at least 1: 17.5 rounds to 18, while 0.3 rounds to 0 and is
    // raised to 1. Requests that round alike share one font.
    FontKey key{resolved, std::max(1, static_cast<int>(std::lround(fontSize))), outline};
    auto found = openFonts().find(key);
    if (found != openFonts().end()) return found->second;
    TTF_Font* font = TTF_OpenFont(key.file.c_str(), key.size);
    if (!font) {
        if (error) *error = "font " + (fontFile.empty() ? key.file : fontFile) + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Only successful opens are stored, so a font that failed is tried again at the next request.
    openFonts()[key] = font;
    return font;
}

int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    return text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 ? 0 : w;
}

// Copies a rendered line (any SDL format) into `out` at (x, y) as white with the line's alpha.
void blitLine(SDL_Surface* line, Image& out, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    // Clips at the right and bottom only, so x and y must not be negative.
    for (int row = 0; row < rgba->h && y + row < out.height; ++row) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int col = 0; col < rgba->w && x + col < out.width; ++col) {
            uint8_t* dst = out.at(x + col, y + row);
            dst[0] = dst[1] = dst[2] = 255;
            // Neighbouring lines overlap when a line's surface is taller than the line skip.
            // Keeping the larger alpha stops the later line's clear pixels from erasing the
            // earlier one: 200 then 0 stays 200.
            dst[3] = std::max(dst[3], src[col * 4 + 3]);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

} // namespace

SdlTextRasterizer::~SdlTextRasterizer() { closeAll(); }

std::string SdlTextRasterizer::defaultFontFile() { return systemDefaultFont(); }

std::vector<std::string> SdlTextRasterizer::layoutLines(const Request& request, std::string* error) {
    // Measured without the outline, so the outline ring wraps exactly like the glyphs.
    TTF_Font* plain = openFont(request.fontFile, request.fontSize, 0, error);
    if (!plain || request.text.empty()) return {};
    std::vector<std::string> lines = splitTextLines(request.text);
    if (request.wrapWidth <= 0) return lines;
    std::vector<std::string> wrapped;
    auto width = [plain](const std::string& text) { return textWidth(plain, text); };
    for (const std::string& line : lines) {
        for (std::string& piece : wrapTextLine(line, request.wrapWidth, width))
            wrapped.push_back(std::move(piece));
    }
    return wrapped;
}

bool SdlTextRasterizer::render(const Request& request, Image& out, std::string* error) {
    out = Image();
    TTF_Font* font = openFont(request.fontFile, request.fontSize, request.outline, error);
    if (!font) return false;
    if (request.text.empty()) return true;
    std::vector<std::string> lines = layoutLines(request, error);
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    int lineSkip = TTF_FontLineSkip(font);
    for (const std::string& line : lines) {
        SDL_Surface* surface =
            line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        // An empty or failed line is kept as null, so that the index still places every later line
        // at its own height.
        rendered.push_back(surface);
        if (surface) width = std::max(width, surface->w);
    }
    // With a line skip of 20, three lines and an outline of 2 this gives 20 * 3 + 2 * 2 = 64 rows.
    int height = lineSkip * static_cast<int>(lines.size()) + 2 * request.outline;
    if (width == 0) width = 1;
    out = Image(width, std::max(1, height));
    for (size_t i = 0; i < rendered.size(); ++i) {
        if (!rendered[i]) continue;
        int free = width - rendered[i]->w;
        // 1 centres, 2 aligns right and other values align left: a line of 60 in a width of 100
        // leaves 40 free, so x is 20, 40 or 0.
        int x = request.lineAlignment == 1 ? free / 2 : request.lineAlignment == 2 ? free : 0;
        blitLine(rendered[i], out, x, static_cast<int>(i) * lineSkip);
        SDL_FreeSurface(rendered[i]);
    }
    return true;
}

void SdlTextRasterizer::measure(const Request& request, int& width, int& height, std::string* error) {
    width = height = 0;
    TTF_Font* font = openFont(request.fontFile, request.fontSize, request.outline, error);
    if (!font || request.text.empty()) return;
    // As render() makes its picture: the widest line, a line skip per line and the outline above and below.
    std::vector<std::string> lines = layoutLines(request, error);
    for (const std::string& line : lines)
        width = std::max(width, textWidth(font, line));
    width = std::max(width, 1);
    height = std::max(1, TTF_FontLineSkip(font) * static_cast<int>(lines.size()) + 2 * request.outline);
}

int SdlTextRasterizer::lineHeight(const std::string& fontFile, float fontSize) {
    TTF_Font* font = openFont(fontFile, fontSize, 0, nullptr);
    return font ? TTF_FontLineSkip(font) : 0;
}

// The map is shared by all rasterizers, so this also closes fonts opened through another one.
// Clearing it makes the next openFont open the file afresh instead of returning a closed handle.
void SdlTextRasterizer::closeAll() {
    for (auto& entry : openFonts())
        TTF_CloseFont(entry.second);
    openFonts().clear();
}

} // namespace engine
