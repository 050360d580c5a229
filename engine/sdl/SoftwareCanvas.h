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
// allocation per draw. Textures are kept as premultiplied copies, made once per texture, and a part of one drawn
// turned also as a copy in tiles of 4 x 4 texels, made once per part (a turned walk across the rows of a large sheet
// would read a new cache line and often a new page for nearly every pixel). Clipping by stencil uses
// a coverage mask per nesting level (made once, cleared per use) that the content is drawn through; nothing is
// read back. The window backend has it draw into the window's own pixels at the design size (drawInto) and shows
// it scaled otherwise, and the offscreen backend keeps it, so both produce the very same pixels.
//
// A frame's drawing calls are recorded, not drawn at once; endFrame() compares them with the last frame's and
// draws again only where they differ. Each recorded draw knows the box of pixels it may touch (its parallelogram
// inside its clip) and everything that decides its pixels (the texture, which never changes, the source, the
// corners, the tint, the grey look, the clip, and through the stencil calls matched in order, the stencil it is
// drawn in). The draws of the two frames are matched in order; the boxes of those left unmatched, old and new, are
// the damage, and there the whole frame is drawn again, clear first. A pixel outside the damage is touched by the
// same draws in the same order in both frames, so it keeps its value: the result is, pixel for pixel, what a full
// redraw would draw. A frame that changes nothing draws nothing. A changed stencil call, the clear colour, or
// damage over most of the picture redraws it all.
class SoftwareCanvas : public Renderer {
public:
    // A box of pixels: x right, y down, the right and bottom edges excluded.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    };

    // Null, with a message, when SDL cannot make the surface.
    static std::unique_ptr<SoftwareCanvas> create(int width, int height, std::string* error);
    ~SoftwareCanvas() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The canvas's own surface; it holds the picture unless the canvas draws elsewhere (drawInto).
    SDL_Surface* surface() const { return m_surface; }
    // Draws from the next frame on into `pixels` (width x height words, rows packed, the canvas's layout: the
    // window's own pixels, say), or into its own surface when null. Pixels drawn before are not carried over
    // (those elsewhere may be gone): the next frame is drawn whole. The pixels must stay until drawInto is called
    // again or the canvas is destroyed.
    void drawInto(uint32_t* pixels);
    // Where the picture is: the own surface's pixels or those given to drawInto.
    const uint32_t* pixels() const { return m_pixels; }

    // Starts a frame, cleared to the colour.
    void beginFrame(const Color4B& clearColour);
    // Ends the frame: draws what changed since the last one (see above), drops pending clip state and frees the
    // copies of destroyed textures.
    void endFrame();
    // The next frame is drawn whole (the picture was changed from outside).
    void invalidate() { m_previousValid = false; }
    // Where the last frame drew (empty when it changed nothing); one box of the whole picture for a full redraw.
    const std::vector<PixelBox>& lastDamage() const { return m_damage; }
    // Frames that drew anything, since the canvas was made.
    unsigned long redrawCount() const { return m_redraws; }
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
        bool opaque = false; // every texel fully opaque
        // Per row, the texels from the first to the last one that is not fully clear ([from, to); empty: none).
        std::vector<int32_t> shownFrom, shownTo;
    };

private:
    // A copy of a part of a texture for drawing it turned, in tiles of 4 x 4 texels (16 words, one cache line),
    // the tiles row after row: texel (x, y) of the part is word ((y / 4) * tilesAcross + x / 4) * 16 +
    // (y % 4) * 4 + x % 4.
    struct TiledRegion {
        PixelBox source; // in texels of the texture
        int tilesAcross = 0;
        std::vector<uint32_t> texels;
    };
    struct DeviceTexture {
        std::shared_ptr<bool> alive;
        std::unique_ptr<Pixels> normal;
        std::unique_ptr<Pixels> grey;
        std::vector<TiledRegion> regions, greyRegions; // the parts drawn turned, made once each
    };
    // The tiled copies held at most, in bytes; past it turned pictures are read from their textures.
    static constexpr size_t kMostTiledBytes = size_t(16) << 20;
    using ClipRect = PixelBox;
    // One recorded call.
    struct Command {
        enum class Kind : uint8_t { TEXTURE, FILL, STENCIL, STENCIL_CONTENT, STENCIL_END };
        Kind kind = Kind::FILL;
        bool grey = false;
        bool inverted = false; // STENCIL
        float threshold = 0;   // STENCIL
        uint64_t textureId = 0;
        const Texture* texture = nullptr;
        std::shared_ptr<bool> alive; // the texture's
        Rect source;
        Quad quad;
        Color4B tint;
        ClipRect clip; // the clip it is drawn in
        PixelBox box;  // the pixels it may touch (for the stencil calls: none of their own)
        bool sameAs(const Command& other) const;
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
    // Records a draw (dropped when it can touch no pixel).
    void record(Command command);
    // The boxes where `m_commands` and `m_previous` differ; false when the whole picture is to be drawn. `same`
    // is how many draws at the start are the same in both.
    bool findDamage(std::vector<PixelBox>& damage, size_t& same) const;
    // Adds the pixels a draw may touch to the damage: its box, or for a turned picture a box per band of rows.
    void addCommandDamage(std::vector<PixelBox>& damage, const Command& command) const;
    // Draws the recorded frame inside one box: from the backdrop and the draws after it, or from the clear.
    void replay(const PixelBox& region, bool fromBackdrop);
    // Whether the first draw covers the box with opaque pixels (so it needs no clear under it).
    bool firstDrawCovers(const PixelBox& region);
    // Keeps the backdrop up to date after a frame whose first `same` draws matched the last frame's.
    void keepBackdrop(size_t same, bool partial);
    void rasterTexture(const Command& command, const ClipRect& clip);
    void rasterFill(const Quad& quad, const Color4B& color, const ClipRect& clip);
    void rasterStencil(float alphaThreshold, bool inverted, const PixelBox& region);
    void rasterStencilContent(const PixelBox& region);
    const Pixels* deviceTexture(const Texture& texture, bool grey);
    // The tiled copy of the part `source` of the texture's pixels (null past kMostTiledBytes).
    const TiledRegion* tiledRegion(const Texture& texture, bool grey, const Pixels& pixels, const PixelBox& source);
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
    size_t m_tiledBytes = 0;             // of their tiled copies
    std::vector<ClipRect> m_clips;       // while recording
    std::vector<bool> m_recordedContent; // the open stencil levels while recording: drawing their content?
    std::vector<Command> m_commands;     // this frame's
    std::vector<Command> m_previous;     // the last drawn frame's
    bool m_previousValid = false;        // whether the picture holds m_previous drawn over m_previousClear
    uint32_t m_previousClear = 0;
    bool m_inFrame = false;
    std::vector<PixelBox> m_damage;
    unsigned long m_redraws = 0;
    // The backdrop: the picture of the first m_backdropCount draws of the last frame alone (over the clear), kept
    // while those draws stay the same, so that a change on top is drawn from it instead of from the clear.
    std::vector<uint32_t> m_backdrop;
    size_t m_backdropCount = 0; // 0: none
    size_t m_lastSame = 0;      // `same` of the frames before, to see it hold still
    int m_sameFrames = 0;
    int m_framesSinceBackdrop = 0;
    std::vector<StencilLevel> m_levels; // kept between frames; m_depth of them in use
    size_t m_depth = 0;
    uint32_t m_clearColour = 0xFF000000u;
};

} // namespace engine
