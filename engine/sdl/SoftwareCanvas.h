#pragma once

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace engine {

// A design-sized picture (1280 x 720 by default) in SDL's native 32-bit layout, drawn by our own rasterizer: every
// picture is a parallelogram mapped from its texture with nearest sampling, so upright, mirrored, turned, scaled,
// tinted and faded pictures all take the same path, drawn straight into the picture with no temporary copy and no
// allocation per draw. Textures are kept as premultiplied copies, made once per texture. Clipping by stencil uses
// a coverage mask per nesting level (made once, cleared per use) that the content is drawn through; nothing is
// read back. The window backend shows the picture scaled to the window and the offscreen backend keeps it, so
// both produce the very same pixels.
class SoftwareCanvas : public Renderer {
public:
    // Null, with a message, when SDL cannot make the surface.
    static std::unique_ptr<SoftwareCanvas> create(int width, int height, std::string* error);
    ~SoftwareCanvas() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    SDL_Surface* surface() const { return m_surface; }

    // Clears to the colour; starts a frame.
    void beginFrame(const Color4B& clearColour);
    // Ends the frame: pending clip state is dropped and the copies of destroyed textures are freed.
    void endFrame();
    // The current picture, rows from the top, straight alpha.
    Image readPixels() const;

    void drawTexture(const Texture& texture, const Rect& source, const Quad& quad, const Color4B& tint,
                     bool grey) override;
    void fillQuad(const Quad& quad, const Color4B& color) override;
    void pushClipRect(const Rect& world) override;
    void popClipRect() override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void beginStencilContent() override;
    void endStencil() override;

    // Texture copies currently held (for tests of the clean-up).
    size_t deviceTextureCount() const { return m_textures.size(); }

    // A texture in the canvas's layout: premultiplied ARGB, rows from the top.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> argb;
    };

private:
    struct DeviceTexture {
        std::shared_ptr<bool> alive;
        std::unique_ptr<Pixels> normal;
        std::unique_ptr<Pixels> grey;
    };
    struct ClipRect {
        int x0, y0, x1, y1; // pixels, the right and bottom edges excluded
    };
    // One level of stencil clipping: its coverage mask (one byte per pixel) and how it is used.
    struct StencilLevel {
        std::vector<uint8_t> mask;
        bool solid = true; // stencil pictures count as their whole parallelogram
        uint8_t limit = 0; // otherwise a pixel counts when its alpha is above this
        bool inverted = false;
        bool drawingContent = false;
    };

    SoftwareCanvas() = default;
    void settleClear();
    const Pixels* deviceTexture(const Texture& texture, bool grey);
    ClipRect currentClip() const;
    // The mask content is drawn through (null: none), and the stencil level that draws are written into (null:
    // draws are shown).
    const uint8_t* contentMask() const;
    StencilLevel* stencilBeingDrawn();

    int m_width = 0;
    int m_height = 0;
    SDL_Surface* m_surface = nullptr;
    uint32_t* m_pixels = nullptr; // the surface's, m_width per row
    std::unordered_map<uint64_t, DeviceTexture> m_textures;
    std::vector<ClipRect> m_clips;
    std::vector<StencilLevel> m_levels; // kept between frames; m_depth of them in use
    size_t m_depth = 0;
    uint32_t m_clearColour = 0xFF000000u;
    bool m_clearPending = false;
};

} // namespace engine
