/*
 * Turns encoded picture bytes into an Image and writes an Image out as PNG, both by way of SDL
 * surfaces. Decoding goes from bytes to stream to surface, then through surfaceToImage, which
 * fixes the byte order; saving lays a surface over the Image's own pixels. Both return false on
 * failure and fill the error string if the caller passed one.
 */
#include "SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unistd.h>

namespace engine {
namespace {

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// Converts any surface into our RGBA layout.
bool surfaceToImage(SDL_Surface* surface, Image& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows start pitch bytes apart, which padding can make more than width * 4, so each row is
        // copied on its own.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, out.at(0, y));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace

bool SdlImageCodec::decode(const std::vector<uint8_t>& bytes, const std::string& name, Image& out, std::string* error) {
    // The stream reads the caller's bytes in place; the 1 passed to IMG_Load_RW closes it even
    // when decoding fails.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface) {
        setError(error, name + ": cannot decode picture (" + SDL_GetError() + ")");
        return false;
    }
    bool ok = surfaceToImage(surface, out);
    SDL_FreeSurface(surface);
    if (!ok) setError(error, name + ": cannot convert picture (" + SDL_GetError() + ")");
    return ok;
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path, std::string* error) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        setError(error, path + ": " + SDL_GetError());
        return false;
    }
    // Only the rename touches the target name, so a failed save leaves an existing picture there
    // as it was.
    std::string temporary = path + ".part";
    bool ok = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, path + ": cannot write PNG (" + SDL_GetError() + ")");
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace engine
