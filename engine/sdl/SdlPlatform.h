#pragma once

#include <memory>
#include <string>

namespace engine {

class Backend;

// The SDL layer as the rest of the program sees it. installSdlPlatform() supplies what the engine's core only knows
// as interfaces: the picture codec (SDL_image), the text rasterizer (SDL_ttf) and the audio engine (SDL_mixer).
// A program calls it once at start, before any picture, text or sound is made; calling it again changes nothing.
void installSdlPlatform();

// Backends by name: "null" (draws nothing), "offscreen" (draws into memory) and "window". Answers null with a
// message for an unknown or failing one.
std::unique_ptr<Backend> createBackend(const std::string& name, std::string& error);

} // namespace engine
