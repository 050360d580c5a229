#include "SoftwareCanvas.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

SDL_Color toSdl(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// True when the quad is an upright rectangle (possibly mirrored), which SDL copies without triangles.
bool isUpright(const Renderer::Quad& q) {
    const Vec2* c = q.corners;
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x && c[3].y > c[0].y &&
           c[1].x != c[0].x;
}

// The canvas and its textures share SDL's native 32-bit layout, for which its blitters have fast paths.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Texture* textureFromImage(SDL_Renderer* renderer, const Image& image) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, kCanvasFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) return nullptr;
    std::vector<uint8_t> native(image.pixels.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                      kCanvasFormat, native.data(), image.width * 4);
    SDL_UpdateTexture(texture, nullptr, native.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

} // namespace

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(int width, int height, std::string* error) {
    std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas());
    canvas->m_width = width;
    canvas->m_height = height;
    canvas->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kCanvasFormat);
    if (canvas->m_surface) canvas->m_renderer = SDL_CreateSoftwareRenderer(canvas->m_surface);
    if (!canvas->m_renderer) {
        if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(canvas->m_renderer, SDL_BLENDMODE_BLEND);
    return canvas;
}

SoftwareCanvas::~SoftwareCanvas() {
    for (auto& entry : m_textures) {
        if (entry.second.normal) SDL_DestroyTexture(entry.second.normal);
        if (entry.second.grey) SDL_DestroyTexture(entry.second.grey);
    }
    for (SDL_Texture* layer : m_freeLayers)
        SDL_DestroyTexture(layer);
    for (Layer& layer : m_layers)
        SDL_DestroyTexture(layer.target);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void SoftwareCanvas::beginFrame(const Color4B& clearColour) {
    m_clips.clear();
    for (Layer& layer : m_layers)
        releaseLayerTexture(layer.target);
    m_layers.clear();
    setTarget(nullptr);
    SDL_SetRenderDrawColor(m_renderer, clearColour.r, clearColour.g, clearColour.b, clearColour.a);
    SDL_RenderClear(m_renderer);
}

void SoftwareCanvas::endFrame() {
    SDL_RenderFlush(m_renderer);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (!*it->second.alive) {
            if (it->second.normal) SDL_DestroyTexture(it->second.normal);
            if (it->second.grey) SDL_DestroyTexture(it->second.grey);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

Image SoftwareCanvas::readPixels() const { return readTarget(nullptr); }

Image SoftwareCanvas::readTarget(SDL_Texture* target) const {
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (previous != target) SDL_SetRenderTarget(m_renderer, target);
    Image image(m_width, m_height);
    SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), m_width * 4);
    if (previous != target) SDL_SetRenderTarget(m_renderer, previous);
    return image;
}

SDL_Texture* SoftwareCanvas::deviceTexture(const Texture& texture, bool grey) {
    DeviceTexture& entry = m_textures[texture.getId()];
    if (!entry.alive) entry.alive = texture.lifeFlag();
    SDL_Texture*& slot = grey ? entry.grey : entry.normal;
    if (!slot) slot = textureFromImage(m_renderer, grey ? texture.getGreyImage() : texture.getImage());
    return slot;
}

bool SoftwareCanvas::drawingSolidStencil() const {
    return !m_layers.empty() && m_layers.back().stencil && m_layers.back().solidStencil;
}

void SoftwareCanvas::drawTexture(const Texture& texture, const Rect& source, const Quad& quad, const Color4B& tint,
                                 bool grey) {
    if (tint.a == 0) return;
    if (drawingSolidStencil()) {
        fillQuad(quad, Color4B::WHITE);
        return;
    }
    SDL_Texture* device = deviceTexture(texture, grey);
    if (!device) return;
    const Vec2* c = quad.corners;
    SDL_Rect src{int(source.origin.x), int(source.origin.y), int(source.size.width), int(source.size.height)};
    SDL_SetTextureColorMod(device, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(device, tint.a);
    Vec2 across = c[1] - c[0], up = c[3] - c[0];
    float w = across.length(), h = up.length();
    if (w > 0 && h > 0 && std::fabs(across.dot(up)) <= 1e-3f * w * h) {
        // A rectangle, turned and perhaps mirrored: SDL copies it directly. A mirrored one has its x axis
        // running from corner 1 to corner 0.
        bool mirrored = across.cross(up) < 0;
        Vec2 axis = mirrored ? c[0] - c[1] : across;
        double degrees = -std::atan2(axis.y, axis.x) * 180.0 / M_PI;
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        SDL_FRect dst{toPixelX(centre.x) - w / 2, toPixelY(centre.y) - h / 2, w, h};
        if (std::fabs(degrees) < 1e-4) degrees = 0.0;
        SDL_RenderCopyExF(m_renderer, device, &src, &dst, degrees, nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = SDL_FPoint{toPixelX(c[i].x), toPixelY(c[i].y)};
        vertices[i].color = toSdl(tint);
        vertices[i].tex_coord = uv[i];
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(device, 255, 255, 255);
    SDL_SetTextureAlphaMod(device, 255);
    SDL_RenderGeometry(m_renderer, device, vertices, 4, indices, 6);
}

void SoftwareCanvas::fillQuad(const Quad& quad, const Color4B& color) {
    if (color.a == 0) return;
    const Vec2* c = quad.corners;
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    if (isUpright(quad)) {
        float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
        SDL_FRect rect{toPixelX(left), toPixelY(c[3].y), right - left, c[3].y - c[0].y};
        // An opaque fill replaces what is there: no blending needed, which is much faster.
        if (color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(m_renderer, &rect);
        if (color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = SDL_FPoint{toPixelX(c[i].x), toPixelY(c[i].y)};
        vertices[i].color = toSdl(color);
        vertices[i].tex_coord = SDL_FPoint{0, 0};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, nullptr, vertices, 4, indices, 6);
}

void SoftwareCanvas::pushClipRect(const Rect& world) {
    int x0 = int(std::floor(toPixelX(world.getMinX()))), x1 = int(std::ceil(toPixelX(world.getMaxX())));
    int y0 = int(std::floor(toPixelY(world.getMaxY()))), y1 = int(std::ceil(toPixelY(world.getMinY())));
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    m_clips.push_back(ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SoftwareCanvas::popClipRect() {
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

void SoftwareCanvas::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const ClipRect& clip = m_clips.back();
    // An empty restriction still clips everything: SDL treats a zero-sized rectangle as "no clipping".
    SDL_Rect rect = clip.w > 0 && clip.h > 0 ? SDL_Rect{clip.x, clip.y, clip.w, clip.h} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

SDL_Texture* SoftwareCanvas::acquireLayerTexture() {
    SDL_Texture* texture = nullptr;
    if (!m_freeLayers.empty()) {
        texture = m_freeLayers.back();
        m_freeLayers.pop_back();
    } else {
        texture = SDL_CreateTexture(m_renderer, kCanvasFormat, SDL_TEXTUREACCESS_TARGET, m_width, m_height);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

void SoftwareCanvas::releaseLayerTexture(SDL_Texture* texture) {
    if (texture) m_freeLayers.push_back(texture);
}

SDL_Texture* SoftwareCanvas::currentTarget() const { return m_layers.empty() ? nullptr : m_layers.back().target; }

void SoftwareCanvas::setTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(m_renderer, target);
    applyClip();
}

void SoftwareCanvas::beginStencil(float alphaThreshold) {
    m_layers.push_back(Layer{acquireLayerTexture(), true, alphaThreshold >= 1.0f});
    setTarget(currentTarget());
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
}

void SoftwareCanvas::beginStencilContent() {
    m_layers.push_back(Layer{acquireLayerTexture(), false, false});
    setTarget(currentTarget());
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
}

void SoftwareCanvas::endStencil(bool inverted, float alphaThreshold) {
    if (m_layers.size() < 2 || !m_layers[m_layers.size() - 2].stencil) {
        log("canvas: endStencil without a matching beginStencil");
        return;
    }
    Layer content = m_layers.back();
    m_layers.pop_back();
    Layer stencil = m_layers.back();
    m_layers.pop_back();
    // Both layers in the canvas's own layout (alpha is byte 3 of each pixel), so nothing is converted.
    std::vector<uint8_t> shown = readNative(content.target);
    std::vector<uint8_t> mask = readNative(stencil.target);
    // A solid stencil counts any covered pixel; otherwise the alpha must exceed the threshold.
    int limit = stencil.solidStencil ? 0 : int(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f);
    for (size_t i = 3; i < shown.size(); i += 4) {
        bool covered = mask[i] > limit;
        if (covered == inverted) shown[i] = 0;
    }
    releaseLayerTexture(content.target);
    releaseLayerTexture(stencil.target);
    setTarget(currentTarget());
    if (!m_stencilResult) {
        m_stencilResult = SDL_CreateTexture(m_renderer, kCanvasFormat, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
        if (!m_stencilResult) return;
        SDL_SetTextureBlendMode(m_stencilResult, SDL_BLENDMODE_BLEND);
    }
    SDL_UpdateTexture(m_stencilResult, nullptr, shown.data(), m_width * 4);
    SDL_RenderCopy(m_renderer, m_stencilResult, nullptr, nullptr);
    SDL_RenderFlush(m_renderer);
}

std::vector<uint8_t> SoftwareCanvas::readNative(SDL_Texture* target) const {
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (previous != target) SDL_SetRenderTarget(m_renderer, target);
    std::vector<uint8_t> pixels(size_t(m_width) * m_height * 4);
    SDL_RenderReadPixels(m_renderer, nullptr, kCanvasFormat, pixels.data(), m_width * 4);
    if (previous != target) SDL_SetRenderTarget(m_renderer, previous);
    return pixels;
}

} // namespace engine
