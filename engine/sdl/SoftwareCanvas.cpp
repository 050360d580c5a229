#include "SoftwareCanvas.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// The canvas's layout: 0xAARRGGBB in one 32-bit word (SDL's native ARGB8888).
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ARGB8888;

// c * f / 255 for every byte of c at once, rounded exactly (f from 0 to 255).
inline uint32_t scaleBytes(uint32_t c, uint32_t f) {
    uint32_t rb = (c & 0x00FF00FFu) * f + 0x00800080u;
    uint32_t ag = ((c >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t byteProduct(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// A premultiplied colour over the destination.
inline uint32_t over(uint32_t source, uint32_t destination) {
    uint32_t alpha = source >> 24;
    if (alpha == 255) return source;
    return source + scaleBytes(destination, 255 - alpha);
}

uint32_t premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return a << 24 | byteProduct(r, a) << 16 | byteProduct(g, a) << 8 | byteProduct(b, a);
}

uint32_t premultiplied(const uint8_t* rgba) { return premultiplied(rgba[0], rgba[1], rgba[2], rgba[3]); }

uint32_t premultiplied(const Color4B& c) { return premultiplied(c.r, c.g, c.b, c.a); }

std::unique_ptr<SoftwareCanvas::Pixels> toPixels(const Image& image) {
    auto pixels = std::make_unique<SoftwareCanvas::Pixels>();
    pixels->width = image.width;
    pixels->height = image.height;
    pixels->argb.resize(size_t(image.width) * size_t(image.height));
    for (size_t i = 0; i < pixels->argb.size(); ++i)
        pixels->argb[i] = premultiplied(&image.pixels[i * 4]);
    return pixels;
}

// How a draw changes its colour: all four bytes by one factor (opacity with a white tint), or each by its own.
struct Tint {
    bool none = true;    // white and opaque
    bool uniform = true; // every byte by `alpha`
    uint32_t alpha = 255, red = 255, green = 255, blue = 255;

    explicit Tint(const Color4B& c) : alpha(c.a) {
        red = byteProduct(c.r, c.a);
        green = byteProduct(c.g, c.a);
        blue = byteProduct(c.b, c.a);
        uniform = c.r == 255 && c.g == 255 && c.b == 255;
        none = uniform && c.a == 255;
    }
    uint32_t apply(uint32_t p) const {
        if (none) return p;
        if (uniform) return scaleBytes(p, alpha);
        return byteProduct(p >> 24, alpha) << 24 | byteProduct((p >> 16) & 0xFF, red) << 16 |
               byteProduct((p >> 8) & 0xFF, green) << 8 | byteProduct(p & 0xFF, blue);
    }
};

#if defined(__SSE2__)
// Four pixels at once: 16-bit lanes, two pixels per register half.
inline __m128i scaleLanes(__m128i lanes, __m128i factor) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, factor), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i alphaLanes(__m128i lanes) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF); }

// Four premultiplied source pixels (already tinted) over four destination pixels.
inline __m128i overFour(__m128i source, __m128i destination) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i slo = _mm_unpacklo_epi8(source, zero), shi = _mm_unpackhi_epi8(source, zero);
    __m128i dlo = _mm_unpacklo_epi8(destination, zero), dhi = _mm_unpackhi_epi8(destination, zero);
    dlo = scaleLanes(dlo, _mm_sub_epi16(full, alphaLanes(slo)));
    dhi = scaleLanes(dhi, _mm_sub_epi16(full, alphaLanes(shi)));
    return _mm_packus_epi16(_mm_add_epi16(slo, dlo), _mm_add_epi16(shi, dhi));
}

inline __m128i scaleFour(__m128i pixels, __m128i factor) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = scaleLanes(_mm_unpacklo_epi8(pixels, zero), factor);
    __m128i hi = scaleLanes(_mm_unpackhi_epi8(pixels, zero), factor);
    return _mm_packus_epi16(lo, hi);
}
#endif

// One row of a picture: `count` texels from `src` (stepping `step`, +1 or -1) over `dst`, through the content mask
// when there is one.
template <int TintKind, bool Masked>
void blendRow(uint32_t* dst, const uint32_t* src, int step, int count, const uint8_t* mask, const Tint& tint) {
    int i = 0;
#if defined(__SSE2__)
    if (!Masked && TintKind != 2) {
        const __m128i factor = _mm_set1_epi16(short(tint.alpha));
        for (; i + 4 <= count; i += 4) {
            __m128i source = step > 0
                                 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))
                                 : _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src - i - 3)),
                                                     0x1B); // four texels leftwards, in drawing order
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, _mm_setzero_si128())) == 0xFFFF) continue; // clear
            __m128i* target = reinterpret_cast<__m128i*>(dst + i);
            if (TintKind == 0) {
                const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, opaque), opaque)) == 0xFFFF) {
                    _mm_storeu_si128(target, source); // four opaque texels cover what is there
                    continue;
                }
            }
            if (TintKind == 1) source = scaleFour(source, factor);
            _mm_storeu_si128(target, overFour(source, _mm_loadu_si128(target)));
        }
    }
#endif
    for (src += step * i; i < count; ++i, src += step) {
        uint32_t p = *src;
        if ((p >> 24) == 0) continue;
        if (Masked && !mask[i]) continue;
        if (TintKind == 1) p = scaleBytes(p, tint.alpha);
        if (TintKind == 2) p = tint.apply(p);
        dst[i] = over(p, dst[i]);
    }
}

using RowKernel = void (*)(uint32_t*, const uint32_t*, int, int, const uint8_t*, const Tint&);

RowKernel rowKernel(const Tint& tint, bool masked) {
    static const RowKernel kernels[3][2] = {{blendRow<0, false>, blendRow<0, true>},
                                            {blendRow<1, false>, blendRow<1, true>},
                                            {blendRow<2, false>, blendRow<2, true>}};
    int kind = tint.none ? 0 : tint.uniform ? 1 : 2;
    return kernels[kind][masked ? 1 : 0];
}

// The same for a picture turned or scaled: texel coordinates in 16.16 fixed point. With `Clamped` every texel is
// clamped to the source; without, the caller has made sure that the whole row lies inside it.
template <int TintKind, bool Masked, bool Clamped>
void sampleRow(uint32_t* dst, const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds, int32_t dt,
               int count, int sx0, int sx1, int sy0, int sy1, const uint8_t* mask, const Tint& tint) {
    auto fetch = [&](int32_t ss, int32_t tt) {
        int tx = Clamped ? std::clamp(ss >> 16, sx0, sx1) : ss >> 16;
        int ty = Clamped ? std::clamp(tt >> 16, sy0, sy1) : tt >> 16;
        return texels[ty * stride + tx];
    };
    int i = 0;
#if defined(__SSE2__)
    if (!Masked && TintKind != 2) {
        const __m128i factor = _mm_set1_epi16(short(tint.alpha));
        for (; i + 4 <= count; i += 4, s += 4 * ds, t += 4 * dt) {
            uint32_t p0 = fetch(s, t), p1 = fetch(s + ds, t + dt), p2 = fetch(s + 2 * ds, t + 2 * dt),
                     p3 = fetch(s + 3 * ds, t + 3 * dt);
            if ((p0 | p1 | p2 | p3) == 0) continue;
            __m128i source = _mm_set_epi32(int(p3), int(p2), int(p1), int(p0));
            if (TintKind == 1) source = scaleFour(source, factor);
            __m128i* target = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(target, overFour(source, _mm_loadu_si128(target)));
        }
    }
#endif
    for (; i < count; ++i, s += ds, t += dt) {
        if (Masked && !mask[i]) continue;
        uint32_t p = fetch(s, t);
        if ((p >> 24) == 0) continue;
        if (TintKind == 1) p = scaleBytes(p, tint.alpha);
        if (TintKind == 2) p = tint.apply(p);
        dst[i] = over(p, dst[i]);
    }
}

using SampleKernel = void (*)(uint32_t*, const uint32_t*, int, int32_t, int32_t, int32_t, int32_t, int, int, int, int,
                              int, const uint8_t*, const Tint&);

SampleKernel sampleKernel(const Tint& tint, bool masked, bool clamped) {
    static const SampleKernel kernels[3][2][2] = {
        {{sampleRow<0, false, false>, sampleRow<0, false, true>},
         {sampleRow<0, true, false>, sampleRow<0, true, true>}},
        {{sampleRow<1, false, false>, sampleRow<1, false, true>},
         {sampleRow<1, true, false>, sampleRow<1, true, true>}},
        {{sampleRow<2, false, false>, sampleRow<2, false, true>},
         {sampleRow<2, true, false>, sampleRow<2, true, true>}},
    };
    int kind = tint.none ? 0 : tint.uniform ? 1 : 2;
    return kernels[kind][masked ? 1 : 0][clamped ? 1 : 0];
}

// A constant premultiplied colour over a row.
template <bool Masked> void fillRow(uint32_t* dst, uint32_t colour, int count, const uint8_t* mask) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i source = _mm_set1_epi32(int(colour));
    for (; i + 4 <= count; i += 4) {
        __m128i* target = reinterpret_cast<__m128i*>(dst + i);
        __m128i before = _mm_loadu_si128(target);
        __m128i after = overFour(source, before);
        if (Masked) {
            // Each mask byte widened to its pixel's four bytes: the new pixel where it is set, the old elsewhere.
            int32_t bytes;
            std::memcpy(&bytes, mask + i, 4);
            __m128i select = _mm_cvtsi32_si128(bytes);
            select = _mm_unpacklo_epi8(select, select);
            select = _mm_unpacklo_epi16(select, select);
            select = _mm_cmpeq_epi32(_mm_cmpeq_epi32(select, _mm_setzero_si128()), _mm_setzero_si128());
            after = _mm_or_si128(_mm_and_si128(select, after), _mm_andnot_si128(select, before));
        }
        _mm_storeu_si128(target, after);
    }
#endif
    const uint32_t rest = 255 - (colour >> 24);
    for (; i < count; ++i) {
        if (Masked && !mask[i]) continue;
        dst[i] = colour + scaleBytes(dst[i], rest);
    }
}

// A parallelogram in pixel space (x right, y down), from its corner `origin` along `across` (u from 0 to 1) and
// `up` (v from 0 to 1), clipped to a pixel box. For each row, the span of pixels whose centres lie inside, with u
// and v at the span's first pixel and their steps per pixel.
class Parallelogram {
public:
    Parallelogram(const Renderer::Quad& quad, int canvasHeight) {
        auto pixel = [canvasHeight](const Vec2& p) { return Vec2(p.x, float(canvasHeight) - p.y); };
        Vec2 p0 = pixel(quad.corners[0]), p1 = pixel(quad.corners[1]), p3 = pixel(quad.corners[3]);
        m_origin = p0;
        Vec2 across = p1 - p0, up = p3 - p0;
        double det = double(across.x) * up.y - double(across.y) * up.x;
        m_valid = std::fabs(det) > 1e-9;
        if (!m_valid) return;
        // (u, v) = inverse([across up]) * (point - origin)
        m_ux = up.y / det;
        m_uy = -up.x / det;
        m_vx = -across.y / det;
        m_vy = across.x / det;
        m_upright = m_uy == 0.0 && m_vx == 0.0;
        m_inverseUx = m_ux != 0.0 ? 1.0 / m_ux : 0.0;
        m_inverseVx = m_vx != 0.0 ? 1.0 / m_vx : 0.0;
        Vec2 p2 = p1 + up;
        m_minX = std::min({p0.x, p1.x, p2.x, p3.x});
        m_maxX = std::max({p0.x, p1.x, p2.x, p3.x});
        m_minY = std::min({p0.y, p1.y, p2.y, p3.y});
        m_maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    }
    bool valid() const { return m_valid; }
    // Rows and columns of pixels the parallelogram may touch, within [x0, x1) x [y0, y1).
    void bounds(int& x0, int& y0, int& x1, int& y1) const {
        x0 = std::max(x0, int(std::floor(m_minX)));
        x1 = std::min(x1, int(std::ceil(m_maxX)));
        y0 = std::max(y0, int(std::floor(m_minY)));
        y1 = std::min(y1, int(std::ceil(m_maxY)));
    }
    // The pixels of row y within [x0, x1) whose centres have 0 <= u, v < 1: [first, last). u and v at `first`.
    bool span(int y, int x0, int x1, int& first, int& last, double& u, double& v) const {
        if (m_upright) {
            // u follows x alone and v y alone: the columns are the same on every row, found once.
            double cy = y + 0.5 - m_origin.y;
            v = m_vy * cy;
            if (v < 0.0 || v >= 1.0) return false;
            if (!m_columnsKnown) {
                m_columnsKnown = true;
                m_columnsFound = generalSpan(y, x0, x1, m_first, m_last, m_u, v);
            }
            first = m_first;
            last = m_last;
            u = m_u;
            return m_columnsFound;
        }
        return generalSpan(y, x0, x1, first, last, u, v);
    }
    double du() const { return m_ux; }
    double dv() const { return m_vx; }

private:
    bool generalSpan(int y, int x0, int x1, int& first, int& last, double& u, double& v) const {
        double cy = y + 0.5 - m_origin.y;
        double cx = x0 + 0.5 - m_origin.x;
        double u0 = m_ux * cx + m_uy * cy, v0 = m_vx * cx + m_vy * cy;
        // Solve 0 <= u0 + k * ux < 1 and the same for v, for the pixel count k from x0.
        double lo = 0.0, hi = double(x1 - x0);
        if (!limit(u0, m_ux, m_inverseUx, lo, hi) || !limit(v0, m_vx, m_inverseVx, lo, hi)) return false;
        first = x0 + int(std::ceil(lo - 1e-9));
        last = x0 + int(std::ceil(hi - 1e-9));
        if (last > x1) last = x1;
        if (first >= last) return false;
        double k = first - x0;
        u = u0 + k * m_ux;
        v = v0 + k * m_vx;
        return true;
    }

    // Narrows [lo, hi) to the k with 0 <= start + k * step < 1 (`inverse` is 1 / step).
    static bool limit(double start, double step, double inverse, double& lo, double& hi) {
        if (std::fabs(step) < 1e-12) return start >= 0.0 && start < 1.0;
        double a = -start * inverse, b = (1.0 - start) * inverse;
        if (step < 0) std::swap(a, b);
        // step > 0: k in [a, b); step < 0: k in (a, b] -- the ends are nudged so that centres on an edge count once.
        lo = std::max(lo, step > 0 ? a : a + 1e-9);
        hi = std::min(hi, step > 0 ? b : b + 1e-9);
        return lo < hi;
    }

    Vec2 m_origin;
    double m_ux = 0, m_uy = 0, m_vx = 0, m_vy = 0;
    double m_inverseUx = 0, m_inverseVx = 0;
    float m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    bool m_valid = false;
    bool m_upright = false;
    // The columns of an upright parallelogram, once known.
    mutable bool m_columnsKnown = false, m_columnsFound = false;
    mutable int m_first = 0, m_last = 0;
    mutable double m_u = 0.0;
};

} // namespace

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(int width, int height, std::string* error) {
    std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas());
    canvas->m_width = width;
    canvas->m_height = height;
    canvas->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kCanvasFormat);
    if (!canvas->m_surface || canvas->m_surface->pitch != width * 4) {
        if (error) *error = std::string("cannot create the canvas: ") + SDL_GetError();
        return nullptr;
    }
    canvas->m_pixels = static_cast<uint32_t*>(canvas->m_surface->pixels);
    return canvas;
}

SoftwareCanvas::~SoftwareCanvas() {
    if (m_surface) SDL_FreeSurface(m_surface);
}

void SoftwareCanvas::beginFrame(const Color4B& clearColour) {
    m_clips.clear();
    m_depth = 0;
    // The clear waits for the first draw: a first picture that covers the canvas with opaque pixels (a screen's
    // background) makes it unnecessary.
    m_clearColour = premultiplied(clearColour);
    m_clearPending = true;
}

void SoftwareCanvas::settleClear() {
    if (!m_clearPending) return;
    m_clearPending = false;
    std::fill(m_pixels, m_pixels + size_t(m_width) * size_t(m_height), m_clearColour);
}

void SoftwareCanvas::endFrame() {
    settleClear();
    m_clips.clear();
    m_depth = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (!*it->second.alive)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

Image SoftwareCanvas::readPixels() const {
    const_cast<SoftwareCanvas*>(this)->settleClear();
    Image image(m_width, m_height);
    for (size_t i = 0; i < size_t(m_width) * size_t(m_height); ++i) {
        uint32_t p = m_pixels[i];
        uint32_t a = p >> 24;
        uint8_t* out = &image.pixels[i * 4];
        auto straight = [a](uint32_t c) { return a == 255 || a == 0 ? c : std::min(255u, (c * 255 + a / 2) / a); };
        out[0] = uint8_t(straight((p >> 16) & 0xFF));
        out[1] = uint8_t(straight((p >> 8) & 0xFF));
        out[2] = uint8_t(straight(p & 0xFF));
        out[3] = uint8_t(a);
    }
    return image;
}

const SoftwareCanvas::Pixels* SoftwareCanvas::deviceTexture(const Texture& texture, bool grey) {
    DeviceTexture& entry = m_textures[texture.getId()];
    if (!entry.alive) entry.alive = texture.lifeFlag();
    std::unique_ptr<Pixels>& slot = grey ? entry.grey : entry.normal;
    if (!slot) slot = toPixels(grey ? texture.getGreyImage() : texture.getImage());
    return slot.get();
}

SoftwareCanvas::ClipRect SoftwareCanvas::currentClip() const {
    return m_clips.empty() ? ClipRect{0, 0, m_width, m_height} : m_clips.back();
}

SoftwareCanvas::StencilLevel* SoftwareCanvas::stencilBeingDrawn() {
    if (m_depth == 0 || m_levels[m_depth - 1].drawingContent) return nullptr;
    return &m_levels[m_depth - 1];
}

const uint8_t* SoftwareCanvas::contentMask() const {
    if (m_depth == 0 || !m_levels[m_depth - 1].drawingContent) return nullptr;
    return m_levels[m_depth - 1].mask.data();
}

void SoftwareCanvas::drawTexture(const Texture& texture, const Rect& source, const Quad& quad, const Color4B& tint,
                                 bool grey) {
    if (tint.a == 0) return;
    settleClear();
    StencilLevel* stencil = stencilBeingDrawn();
    if (stencil && stencil->solid) {
        fillQuad(quad, Color4B::WHITE);
        return;
    }
    Parallelogram shape(quad, m_height);
    if (!shape.valid()) return;
    const Pixels* pixels = deviceTexture(texture, grey);
    // The source rectangle in whole texels, inside the texture.
    int sx0 = std::clamp(int(source.getMinX()), 0, pixels->width),
        sx1 = std::clamp(int(source.getMaxX()), 0, pixels->width);
    int sy0 = std::clamp(int(source.getMinY()), 0, pixels->height),
        sy1 = std::clamp(int(source.getMaxY()), 0, pixels->height);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const double sw = double(sx1 - sx0), sh = double(sy1 - sy0);
    ClipRect clip = currentClip();
    int x0 = clip.x0, y0 = clip.y0, x1 = clip.x1, y1 = clip.y1;
    shape.bounds(x0, y0, x1, y1);
    Tint colour(tint);
    const uint8_t* mask = contentMask();
    const uint32_t* texels = pixels->argb.data();
    const int stride = pixels->width;
    // Texel coordinates in 16.16 fixed point: s across, t down the texture (v runs up the picture).
    const double dsExact = shape.du() * sw, dtExact = -shape.dv() * sh;
    const int32_t ds = int32_t(std::lround(dsExact * 65536.0)), dt = int32_t(std::lround(dtExact * 65536.0));
    // Upright at its own size (mirrored or not): texel after texel along the row, no sampling arithmetic.
    const bool unitStep = dt == 0 && (ds == 65536 || ds == -65536) && !stencil;
    RowKernel blend = rowKernel(colour, mask != nullptr);
    for (int y = y0; y < y1; ++y) {
        int first = 0, last = 0;
        double u = 0, v = 0;
        if (!shape.span(y, x0, x1, first, last, u, v)) continue;
        // Just inside the edges u = 0 and v = 0, so that a centre on an edge rounds into the source.
        int32_t s = int32_t(std::llround((sx0 + u * sw) * 65536.0)) + (ds < 0 ? -1 : 0);
        int32_t t = int32_t(std::llround((sy1 - v * sh) * 65536.0)) - 1;
        uint32_t* row = m_pixels + size_t(y) * size_t(m_width);
        const uint8_t* maskRow = mask ? mask + size_t(y) * size_t(m_width) + first : nullptr;
        const int count = last - first;
        if (unitStep) {
            int tx = std::clamp(s >> 16, sx0, sx1 - 1), ty = std::clamp(t >> 16, sy0, sy1 - 1);
            int step = ds > 0 ? 1 : -1;
            // The whole span inside the source (rounding at its ends is clamped away).
            int n = std::min(count, step > 0 ? sx1 - tx : tx - sx0 + 1);
            blend(row + first, texels + size_t(ty) * size_t(stride) + size_t(tx), step, n, maskRow, colour);
            continue;
        }
        if (stencil) {
            uint8_t* stencilRow = stencil->mask.data() + size_t(y) * size_t(m_width);
            for (int x = first; x < last; ++x, s += ds, t += dt) {
                int tx = std::clamp(s >> 16, sx0, sx1 - 1), ty = std::clamp(t >> 16, sy0, sy1 - 1);
                uint32_t alpha = texels[size_t(ty) * size_t(stride) + size_t(tx)] >> 24;
                if (byteProduct(alpha, colour.alpha) > stencil->limit) stencilRow[x] = 255;
            }
            continue;
        }
        // A row whose two ends lie inside the source lies inside it all along: no clamping per texel.
        int32_t sLast = s + (count - 1) * ds, tLast = t + (count - 1) * dt;
        auto inside = [](int32_t value, int lo, int hi) { return (value >> 16) >= lo && (value >> 16) < hi; };
        bool clamped =
            !(inside(s, sx0, sx1) && inside(sLast, sx0, sx1) && inside(t, sy0, sy1) && inside(tLast, sy0, sy1));
        sampleKernel(colour, mask != nullptr, clamped)(row + first, texels, stride, s, t, ds, dt, count, sx0, sx1 - 1,
                                                       sy0, sy1 - 1, maskRow, colour);
    }
}

void SoftwareCanvas::fillQuad(const Quad& quad, const Color4B& color) {
    if (color.a == 0) return;
    Parallelogram shape(quad, m_height);
    if (!shape.valid()) return;
    ClipRect clip = currentClip();
    int x0 = clip.x0, y0 = clip.y0, x1 = clip.x1, y1 = clip.y1;
    shape.bounds(x0, y0, x1, y1);
    StencilLevel* stencil = stencilBeingDrawn();
    const uint8_t* mask = contentMask();
    uint32_t colour = premultiplied(color);
    if (m_clearPending && color.a == 255 && !stencil && !mask && x0 == 0 && y0 == 0 && x1 == m_width &&
        y1 == m_height) {
        int first = 0, last = 0;
        double u = 0, v = 0;
        // Opaque and covering every pixel: it is the clear.
        if (shape.span(0, 0, m_width, first, last, u, v) && first == 0 && last == m_width &&
            shape.span(m_height - 1, 0, m_width, first, last, u, v) && first == 0 && last == m_width) {
            m_clearColour = colour;
        }
    }
    settleClear();
    bool stencilCounts = stencil && (stencil->solid || color.a > stencil->limit);
    for (int y = y0; y < y1; ++y) {
        int first = 0, last = 0;
        double u = 0, v = 0;
        if (!shape.span(y, x0, x1, first, last, u, v)) continue;
        if (stencil) {
            if (stencilCounts)
                std::memset(stencil->mask.data() + size_t(y) * size_t(m_width) + first, 255, size_t(last - first));
            continue;
        }
        uint32_t* row = m_pixels + size_t(y) * size_t(m_width) + first;
        const int count = last - first;
        if (!mask && color.a == 255) {
            std::fill(row, row + count, colour); // an opaque fill replaces what is there
        } else if (mask) {
            fillRow<true>(row, colour, count, mask + size_t(y) * size_t(m_width) + first);
        } else {
            fillRow<false>(row, colour, count, nullptr);
        }
    }
}

void SoftwareCanvas::pushClipRect(const Rect& world) {
    int x0 = int(std::floor(world.getMinX())), x1 = int(std::ceil(world.getMaxX()));
    int y0 = int(std::floor(float(m_height) - world.getMaxY())), y1 = int(std::ceil(float(m_height) - world.getMinY()));
    ClipRect outer = currentClip();
    ClipRect clip{std::max(x0, outer.x0), std::max(y0, outer.y0), std::min(x1, outer.x1), std::min(y1, outer.y1)};
    clip.x1 = std::max(clip.x1, clip.x0);
    clip.y1 = std::max(clip.y1, clip.y0);
    m_clips.push_back(clip);
}

void SoftwareCanvas::popClipRect() {
    if (!m_clips.empty()) m_clips.pop_back();
}

void SoftwareCanvas::beginStencil(float alphaThreshold, bool inverted) {
    settleClear();
    if (m_levels.size() <= m_depth) m_levels.emplace_back();
    StencilLevel& level = m_levels[m_depth++];
    level.mask.assign(size_t(m_width) * size_t(m_height), 0);
    level.solid = alphaThreshold >= 1.0f;
    level.limit = uint8_t(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f);
    level.inverted = inverted;
    level.drawingContent = false;
}

void SoftwareCanvas::beginStencilContent() {
    if (m_depth == 0 || m_levels[m_depth - 1].drawingContent) {
        log("canvas: stencil content without a stencil");
        return;
    }
    StencilLevel& level = m_levels[m_depth - 1];
    // The content shows where this stencil lets it (covered, or not covered when inverted) and the one around
    // it does too.
    const uint8_t* outer =
        m_depth >= 2 && m_levels[m_depth - 2].drawingContent ? m_levels[m_depth - 2].mask.data() : nullptr;
    uint8_t* mask = level.mask.data();
    const size_t count = level.mask.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), flip = level.inverted ? _mm_set1_epi8(-1) : zero;
    for (; i + 16 <= count; i += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(mask + i);
        // 0xFF where covered, flipped when inverted, and-ed with the outer level's.
        __m128i shown = _mm_xor_si128(_mm_cmpeq_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(at), zero), zero), flip);
        if (outer) shown = _mm_and_si128(shown, _mm_loadu_si128(reinterpret_cast<const __m128i*>(outer + i)));
        _mm_storeu_si128(at, shown);
    }
#endif
    for (; i < count; ++i) {
        bool shown = (mask[i] != 0) != level.inverted;
        if (outer) shown = shown && outer[i];
        mask[i] = shown ? 255 : 0;
    }
    level.drawingContent = true;
}

void SoftwareCanvas::endStencil() {
    if (m_depth == 0) {
        log("canvas: endStencil without a matching beginStencil");
        return;
    }
    --m_depth;
}

} // namespace engine
