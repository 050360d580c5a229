#pragma once

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A design-sized picture (1280 x 720 by default) drawn by SDL's software renderer. The window backend shows
// it scaled to the window and the offscreen backend keeps it, so both produce the very same pixels.
class SoftwareCanvas : public Renderer {
public:
    // Null, with a message, when SDL cannot make the surface or renderer.
    static std::unique_ptr<SoftwareCanvas> create(int width, int height, std::string* error);
    ~SoftwareCanvas() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    SDL_Surface* surface() const { return m_surface; }

    // Clears to the colour; starts a frame.
    void beginFrame(const Color4B& clearColour);
    // Ends the frame: pending clip state is dropped and device copies of destroyed textures are freed.
    void endFrame();
    // The current picture, rows from the top.
    Image readPixels() const;

    void drawTexture(const Texture& texture, const Rect& source, const Quad& quad, const Color4B& tint,
                     bool grey) override;
    void fillQuad(const Quad& quad, const Color4B& color) override;
    void pushClipRect(const Rect& world) override;
    void popClipRect() override;
    void beginStencil(float alphaThreshold) override;
    void beginStencilContent() override;
    void endStencil(bool inverted, float alphaThreshold) override;

    // Device textures currently held (for tests of the clean-up).
    size_t deviceTextureCount() const { return m_textures.size(); }

private:
    struct DeviceTexture {
        std::shared_ptr<bool> alive;
        SDL_Texture* normal = nullptr;
        SDL_Texture* grey = nullptr;
    };
    struct ClipRect {
        int x, y, w, h;
    };
    // One offscreen layer of the stencil machinery.
    struct Layer {
        SDL_Texture* target = nullptr;
        bool stencil = false;      // draws into it are stencil shapes
        bool solidStencil = false; // stencil pictures count as whole rectangles
    };

    SoftwareCanvas() = default;
    SDL_Texture* deviceTexture(const Texture& texture, bool grey);
    void applyClip();
    SDL_Texture* acquireLayerTexture();
    void releaseLayerTexture(SDL_Texture* texture);
    Image readTarget(SDL_Texture* target) const;
    std::vector<uint8_t> readNative(SDL_Texture* target) const;
    void setTarget(SDL_Texture* target);
    SDL_Texture* currentTarget() const;
    bool drawingSolidStencil() const;
    float toPixelX(float x) const { return x; }
    float toPixelY(float y) const { return float(m_height) - y; }

    int m_width = 0;
    int m_height = 0;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unordered_map<uint64_t, DeviceTexture> m_textures;
    std::vector<ClipRect> m_clips;
    std::vector<Layer> m_layers;
    std::vector<SDL_Texture*> m_freeLayers;
    SDL_Texture* m_stencilResult = nullptr; // the masked content of the last stencil, shown over the target
};

} // namespace engine
