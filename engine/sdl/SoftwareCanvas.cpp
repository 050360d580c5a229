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

std::unique_ptr<SoftwareCanvas::Pixels> toPixels(const Image& image) {
    auto pixels = std::make_unique<SoftwareCanvas::Pixels>();
    pixels->width = image.width;
    pixels->height = image.height;
    pixels->argb.resize(size_t(image.width) * size_t(image.height));
    uint32_t alphas = image.hasPixels() ? 0xFF : 0;
    const size_t count = image.hasPixels() ? pixels->argb.size() : 0;
    const uint8_t* rgba = image.pixels.data();
    uint32_t* argb = pixels->argb.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at once: the bytes as 16-bit lanes, red and blue swapped into the canvas's order, each colour
    // times its alpha (the alpha lane times 255, which keeps it), rounded exactly as byteProduct.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i alphaAll = _mm_set1_epi8(char(0xFF));
    for (; i + 4 <= count; i += 4) {
        __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
        alphaAll = _mm_and_si128(alphaAll, source);
        __m128i halves[2] = {_mm_unpacklo_epi8(source, zero), _mm_unpackhi_epi8(source, zero)};
        for (__m128i& lanes : halves) {
            lanes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xC6), 0xC6); // R G B A -> B G R A
            __m128i factor = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
            factor = _mm_or_si128(_mm_andnot_si128(alphaLane, factor), _mm_and_si128(alphaLane, full));
            lanes = scaleLanes(lanes, factor);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(argb + i), _mm_packus_epi16(halves[0], halves[1]));
    }
    alignas(16) uint8_t seen[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(seen), alphaAll);
    for (int b = 3; b < 16; b += 4)
        alphas &= seen[b];
#endif
    for (; i < count; ++i) {
        alphas &= rgba[i * 4 + 3];
        argb[i] = premultiplied(&rgba[i * 4]);
    }
    pixels->opaque = alphas == 0xFF;
    pixels->shownFrom.assign(size_t(image.height), 0);
    pixels->shownTo.assign(size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = pixels->argb.data() + size_t(y) * size_t(image.width);
        int from = 0, to = image.width;
        while (from < to && row[from] == 0)
            ++from;
        while (to > from && row[to - 1] == 0)
            --to;
        pixels->shownFrom[size_t(y)] = from;
        pixels->shownTo[size_t(y)] = to;
    }
    return pixels;
}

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
// clamped to the source; without, the caller has made sure that the whole row lies inside it. With `Tiled` the
// texels are laid out in tiles of 4 x 4 (see TiledRegion) and `stride` counts tiles; then (aheadS, aheadT) is how
// far the same pixel lies in the texture a few rows further down, and the tiles there are asked for ahead of time
// (after the sleep between frames the tiles are no longer in the cache, and a turned walk is one the processor does
// not foresee); it changes no pixel.
template <int TintKind, bool Masked, bool Clamped, bool Tiled>
void sampleRow(uint32_t* dst, const uint32_t* texels, int stride, int32_t s, int32_t t, int32_t ds, int32_t dt,
               int count, int sx0, int sx1, int sy0, int sy1, const uint8_t* mask, const Tint& tint, int32_t aheadS,
               int32_t aheadT) {
    auto fetch = [&](int32_t ss, int32_t tt) {
        int tx = Clamped ? std::clamp(ss >> 16, sx0, sx1) : ss >> 16;
        int ty = Clamped ? std::clamp(tt >> 16, sy0, sy1) : tt >> 16;
        if (Tiled) return texels[((ty >> 2) * stride + (tx >> 2)) << 4 | (ty & 3) << 2 | (tx & 3)];
        return texels[ty * stride + tx];
    };
    int i = 0;
#if defined(__SSE2__)
    if (!Masked && TintKind != 2) {
        const __m128i factor = _mm_set1_epi16(short(tint.alpha));
        for (; i + 4 <= count; i += 4, s += 4 * ds, t += 4 * dt) {
            if (Tiled && (aheadS | aheadT) != 0) {
                const int tx = std::clamp((s + aheadS) >> 16, sx0, sx1), ty = std::clamp((t + aheadT) >> 16, sy0, sy1);
                _mm_prefetch(reinterpret_cast<const char*>(texels + (size_t((ty >> 2) * stride + (tx >> 2)) << 4)),
                             _MM_HINT_T0);
            }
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
                              int, const uint8_t*, const Tint&, int32_t, int32_t);

template <bool Tiled> SampleKernel sampleKernelOf(int kind, bool masked, bool clamped) {
    static const SampleKernel kernels[3][2][2] = {
        {{sampleRow<0, false, false, Tiled>, sampleRow<0, false, true, Tiled>},
         {sampleRow<0, true, false, Tiled>, sampleRow<0, true, true, Tiled>}},
        {{sampleRow<1, false, false, Tiled>, sampleRow<1, false, true, Tiled>},
         {sampleRow<1, true, false, Tiled>, sampleRow<1, true, true, Tiled>}},
        {{sampleRow<2, false, false, Tiled>, sampleRow<2, false, true, Tiled>},
         {sampleRow<2, true, false, Tiled>, sampleRow<2, true, true, Tiled>}},
    };
    return kernels[kind][masked ? 1 : 0][clamped ? 1 : 0];
}

SampleKernel sampleKernel(const Tint& tint, bool masked, bool clamped, bool tiled) {
    int kind = tint.none ? 0 : tint.uniform ? 1 : 2;
    return tiled ? sampleKernelOf<true>(kind, masked, clamped) : sampleKernelOf<false>(kind, masked, clamped);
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

namespace {

// Up to this many damage boxes per frame; more are merged, the pair that grows least first.
constexpr size_t kMostDamageBoxes = 32;
// A turned picture's damage is a box per band of this many rows of the picture (bands on one grid, so that the
// boxes of the same picture in two frames merge band by band), not its whole bounding box.
constexpr int kDamageBandRows = 32;
// Past this share of the picture, the frame is drawn whole in one go.
constexpr double kWholeRedrawShare = 0.6;
// How far the match of one frame's draws against the other's looks ahead for a draw added or removed.
constexpr size_t kLookAhead = 16;
// The backdrop is made again once the draws at the start have held still this many frames, at most this often.
constexpr int kBackdropStillFrames = 3;
constexpr int kBackdropEvery = 30;

using PixelBox = SoftwareCanvas::PixelBox;

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
    PixelBox box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (box.empty()) return PixelBox{};
    return box;
}

PixelBox unionOf(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlaps(const PixelBox& a, const PixelBox& b) { return !intersection(a, b).empty(); }

// Adds a box to the damage: boxes that overlap it are merged with it, and past the most boxes the two whose union
// adds the least area are merged.
void addDamage(std::vector<PixelBox>& damage, PixelBox box) {
    if (box.empty()) return;
    for (size_t i = 0; i < damage.size();) {
        if (overlaps(damage[i], box)) {
            box = unionOf(damage[i], box);
            damage.erase(damage.begin() + long(i));
            i = 0;
        } else {
            ++i;
        }
    }
    damage.push_back(box);
    while (damage.size() > kMostDamageBoxes) {
        size_t bestA = 0, bestB = 1;
        long long bestGrowth = -1;
        for (size_t a = 0; a < damage.size(); ++a)
            for (size_t b = a + 1; b < damage.size(); ++b) {
                long long growth = unionOf(damage[a], damage[b]).area() - damage[a].area() - damage[b].area();
                if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
            }
        PixelBox merged = unionOf(damage[bestA], damage[bestB]);
        damage.erase(damage.begin() + long(bestB));
        damage.erase(damage.begin() + long(bestA));
        addDamage(damage, merged);
    }
}

bool sameQuad(const Renderer::Quad& a, const Renderer::Quad& b) {
    for (int i = 0; i < 4; ++i)
        if (!(a.corners[i] == b.corners[i])) return false;
    return true;
}

bool sameBox(const PixelBox& a, const PixelBox& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

} // namespace

bool SoftwareCanvas::Command::sameAs(const Command& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
    case Kind::STENCIL:
        return threshold == other.threshold && inverted == other.inverted;
    case Kind::STENCIL_CONTENT:
    case Kind::STENCIL_END:
        return true;
    case Kind::TEXTURE:
    case Kind::FILL:
        break;
    }
    return textureId == other.textureId && grey == other.grey && tint == other.tint && source == other.source &&
           sameQuad(quad, other.quad) && sameBox(clip, other.clip);
}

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

// --- Recording ----------------------------------------------------------------------------------------------

void SoftwareCanvas::beginFrame(const Color4B& clearColour) {
    m_clips.clear();
    m_recordedContent.clear();
    m_commands.clear();
    m_clearColour = premultiplied(clearColour);
    m_inFrame = true;
}

void SoftwareCanvas::record(Command command) {
    command.clip = currentClip();
    if (command.kind == Command::Kind::TEXTURE || command.kind == Command::Kind::FILL) {
        Parallelogram shape(command.quad, m_height);
        if (!shape.valid()) return;
        PixelBox box = command.clip;
        shape.bounds(box.x0, box.y0, box.x1, box.y1);
        if (box.empty()) return; // touches no pixel
        command.box = box;
    }
    m_commands.push_back(std::move(command));
}

void SoftwareCanvas::drawTexture(const Texture& texture, const Rect& source, const Quad& quad, const Color4B& tint,
                                 bool grey) {
    if (tint.a == 0) return;
    Command command;
    command.kind = Command::Kind::TEXTURE;
    command.textureId = texture.getId();
    command.texture = &texture;
    command.alive = texture.lifeFlag();
    command.source = source;
    command.quad = quad;
    command.tint = tint;
    command.grey = grey;
    record(std::move(command));
}

void SoftwareCanvas::fillQuad(const Quad& quad, const Color4B& color) {
    if (color.a == 0) return;
    Command command;
    command.kind = Command::Kind::FILL;
    command.quad = quad;
    command.tint = color;
    record(std::move(command));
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
    Command command;
    command.kind = Command::Kind::STENCIL;
    command.threshold = alphaThreshold;
    command.inverted = inverted;
    m_commands.push_back(std::move(command));
    m_recordedContent.push_back(false);
}

void SoftwareCanvas::beginStencilContent() {
    if (m_recordedContent.empty() || m_recordedContent.back()) {
        logWarning("canvas: stencil content without a stencil");
        return;
    }
    m_recordedContent.back() = true;
    Command command;
    command.kind = Command::Kind::STENCIL_CONTENT;
    m_commands.push_back(std::move(command));
}

void SoftwareCanvas::endStencil() {
    if (m_recordedContent.empty()) {
        logWarning("canvas: endStencil without a matching beginStencil");
        return;
    }
    m_recordedContent.pop_back();
    Command command;
    command.kind = Command::Kind::STENCIL_END;
    m_commands.push_back(std::move(command));
}

// --- What changed -------------------------------------------------------------------------------------------

bool SoftwareCanvas::findDamage(std::vector<PixelBox>& damage, size_t& same) const {
    damage.clear();
    same = 0;
    if (!m_previousValid || m_previousClear != m_clearColour) return false;
    const std::vector<Command>& before = m_previous;
    const std::vector<Command>& now = m_commands;
    // The same draws at both ends need no look.
    size_t first = 0;
    while (first < before.size() && first < now.size() && before[first].sameAs(now[first]))
        ++first;
    same = first;
    size_t endBefore = before.size(), endNow = now.size();
    while (endBefore > first && endNow > first && before[endBefore - 1].sameAs(now[endNow - 1]))
        --endBefore, --endNow;
    // An unmatched stencil call changes what every draw inside it means: all is drawn again.
    auto unmatched = [this, &damage](const Command& command) {
        if (command.kind != Command::Kind::TEXTURE && command.kind != Command::Kind::FILL) return false;
        addCommandDamage(damage, command);
        return true;
    };
    size_t i = first, j = first;
    while (i < endBefore || j < endNow) {
        if (i < endBefore && j < endNow && before[i].sameAs(now[j])) {
            ++i, ++j;
            continue;
        }
        // A few draws added (or removed) before the next match.
        bool matched = false;
        for (size_t k = 1; k <= kLookAhead && !matched; ++k) {
            if (i < endBefore && j + k < endNow && before[i].sameAs(now[j + k])) {
                for (size_t n = j; n < j + k; ++n)
                    if (!unmatched(now[n])) return false;
                j += k;
                matched = true;
            } else if (j < endNow && i + k < endBefore && before[i + k].sameAs(now[j])) {
                for (size_t n = i; n < i + k; ++n)
                    if (!unmatched(before[n])) return false;
                i += k;
                matched = true;
            }
        }
        if (matched) continue;
        if (i < endBefore && !unmatched(before[i++])) return false;
        if (j < endNow && !unmatched(now[j++])) return false;
    }
    long long area = 0;
    for (const PixelBox& box : damage)
        area += box.area();
    return double(area) <= kWholeRedrawShare * double(m_width) * double(m_height);
}

void SoftwareCanvas::addCommandDamage(std::vector<PixelBox>& damage, const Command& command) const {
    const Quad& quad = command.quad;
    const bool upright = (quad.corners[0].x == quad.corners[3].x && quad.corners[1].x == quad.corners[2].x) ||
                         (quad.corners[0].y == quad.corners[3].y && quad.corners[1].y == quad.corners[2].y);
    if (upright || command.box.y1 - command.box.y0 <= kDamageBandRows) {
        addDamage(damage, command.box);
        return;
    }
    // The corners in pixels (y down), in order round the parallelogram.
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = quad.corners[i].x;
        y[i] = double(m_height) - quad.corners[i].y;
    }
    // Each band: the columns the parallelogram spans between the band's top and bottom edges (its corners inside
    // the band, and where its edges cross them), a pixel more on each side, inside the draw's own box.
    for (int top = command.box.y0 - command.box.y0 % kDamageBandRows; top < command.box.y1; top += kDamageBandRows) {
        const double bandTop = top, bandBottom = top + kDamageBandRows;
        double low = 1e30, high = -1e30;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            if (y[i] >= bandTop && y[i] <= bandBottom) low = std::min(low, x[i]), high = std::max(high, x[i]);
            for (double edge : {bandTop, bandBottom}) {
                if ((y[i] - edge) * (y[j] - edge) > 0 || y[i] == y[j]) continue;
                const double at = x[i] + (x[j] - x[i]) * (edge - y[i]) / (y[j] - y[i]);
                low = std::min(low, at), high = std::max(high, at);
            }
        }
        if (low > high) continue;
        PixelBox band{int(std::floor(low)) - 1, top, int(std::ceil(high)) + 1, top + kDamageBandRows};
        addDamage(damage, intersection(band, command.box));
    }
}

void SoftwareCanvas::drawInto(uint32_t* pixels) {
    uint32_t* target = pixels ? pixels : static_cast<uint32_t*>(m_surface->pixels);
    if (target == m_pixels) return;
    m_pixels = target;
    m_previousValid = false;
}

void SoftwareCanvas::endFrame() {
    if (m_inFrame) {
        m_inFrame = false;
        size_t same = 0;
        const bool partial = findDamage(m_damage, same);
        if (!partial) m_damage.assign(1, PixelBox{0, 0, m_width, m_height});
        // The backdrop serves while the draws it holds are still the first ones.
        if (m_backdropCount > same) m_backdropCount = 0;
        for (const PixelBox& region : m_damage)
            replay(region, m_backdropCount > 0);
        if (!m_damage.empty()) ++m_redraws;
        keepBackdrop(same, partial);
        std::swap(m_previous, m_commands);
        m_commands.clear();
        m_previousValid = true;
        m_previousClear = m_clearColour;
    }
    m_clips.clear();
    m_recordedContent.clear();
    m_depth = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (!*it->second.alive) {
            for (const std::vector<TiledRegion>* regions : {&it->second.regions, &it->second.greyRegions})
                for (const TiledRegion& region : *regions)
                    m_tiledBytes -= region.texels.size() * sizeof(uint32_t);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

// --- Drawing ------------------------------------------------------------------------------------------------

bool SoftwareCanvas::firstDrawCovers(const PixelBox& region) {
    if (m_commands.empty()) return false;
    const Command& command = m_commands.front();
    if (command.tint.a != 255 || !sameBox(intersection(command.clip, region), region)) return false;
    if (command.kind == Command::Kind::TEXTURE) {
        // An opaque picture, upright at its own size, over the whole source (a screen's background picture).
        if (!command.alive || !*command.alive) return false;
        const Pixels* pixels = deviceTexture(*command.texture, command.grey);
        if (!pixels->opaque) return false;
        const Vec2 across = command.quad.corners[1] - command.quad.corners[0];
        const Vec2 up = command.quad.corners[3] - command.quad.corners[0];
        if (across.y != 0 || up.x != 0 || std::fabs(across.x) != command.source.size.width ||
            std::fabs(up.y) != command.source.size.height)
            return false;
    } else if (command.kind != Command::Kind::FILL) {
        return false;
    }
    Parallelogram shape(command.quad, m_height);
    int first = 0, last = 0;
    double u = 0, v = 0;
    // A parallelogram that spans the box's top and bottom rows whole spans every row between.
    return shape.valid() && shape.span(region.y0, region.x0, region.x1, first, last, u, v) && first == region.x0 &&
           last == region.x1 && shape.span(region.y1 - 1, region.x0, region.x1, first, last, u, v) &&
           first == region.x0 && last == region.x1;
}

void SoftwareCanvas::replay(const PixelBox& region, bool fromBackdrop) {
    m_depth = 0;
    size_t start = 0;
    if (fromBackdrop) {
        for (int y = region.y0; y < region.y1; ++y) {
            const size_t row = size_t(y) * size_t(m_width);
            std::copy(m_backdrop.begin() + long(row + region.x0), m_backdrop.begin() + long(row + region.x1),
                      m_pixels + row + region.x0);
        }
        start = m_backdropCount;
    } else if (!firstDrawCovers(region)) {
        // The clear, unless the first draw covers the box with opaque pixels (a screen's background).
        for (int y = region.y0; y < region.y1; ++y)
            std::fill(m_pixels + size_t(y) * size_t(m_width) + region.x0,
                      m_pixels + size_t(y) * size_t(m_width) + region.x1, m_clearColour);
    }
    for (size_t index = start; index < m_commands.size(); ++index) {
        const Command& command = m_commands[index];
        switch (command.kind) {
        case Command::Kind::TEXTURE:
            if (overlaps(command.box, region)) rasterTexture(command, intersection(command.clip, region));
            break;
        case Command::Kind::FILL:
            if (overlaps(command.box, region))
                rasterFill(command.quad, command.tint, intersection(command.clip, region));
            break;
        case Command::Kind::STENCIL:
            rasterStencil(command.threshold, command.inverted, region);
            break;
        case Command::Kind::STENCIL_CONTENT:
            rasterStencilContent(region);
            break;
        case Command::Kind::STENCIL_END:
            if (m_depth > 0) --m_depth;
            break;
        }
    }
    m_depth = 0;
}

void SoftwareCanvas::keepBackdrop(size_t same, bool partial) {
    ++m_framesSinceBackdrop;
    m_sameFrames = partial && same == m_lastSame ? m_sameFrames + 1 : 0;
    m_lastSame = same;
    // A new backdrop costs a whole picture: only for a frame that changed little, once the draws at its start
    // have held still a while, and not often.
    if (!partial || m_sameFrames < kBackdropStillFrames || m_framesSinceBackdrop < kBackdropEvery) return;
    // It ends where no stencil is open, at most at the first draw that changed.
    size_t count = 0;
    int depth = 0;
    for (size_t i = 0; i < same && i < m_commands.size(); ++i) {
        const Command::Kind kind = m_commands[i].kind;
        depth += kind == Command::Kind::STENCIL ? 1 : kind == Command::Kind::STENCIL_END ? -1 : 0;
        if (depth == 0) count = i + 1;
    }
    if (count == m_backdropCount || count == 0) return;
    m_framesSinceBackdrop = 0;
    // The first `count` draws alone, drawn into the backdrop instead of the picture.
    m_backdrop.resize(size_t(m_width) * size_t(m_height));
    std::vector<Command> rest(m_commands.begin() + long(count), m_commands.end());
    m_commands.resize(count);
    uint32_t* shown = m_pixels;
    m_pixels = m_backdrop.data();
    replay(PixelBox{0, 0, m_width, m_height}, false);
    m_pixels = shown;
    m_commands.insert(m_commands.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    m_backdropCount = count;
}

Image SoftwareCanvas::readPixels() const {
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

const SoftwareCanvas::TiledRegion* SoftwareCanvas::tiledRegion(const Texture& texture, bool grey, const Pixels& pixels,
                                                               const PixelBox& source) {
    DeviceTexture& entry = m_textures[texture.getId()];
    std::vector<TiledRegion>& regions = grey ? entry.greyRegions : entry.regions;
    for (const TiledRegion& region : regions)
        if (sameBox(region.source, source)) return &region;
    const int width = source.x1 - source.x0, height = source.y1 - source.y0;
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    const size_t bytes = size_t(across) * size_t(down) * 16 * sizeof(uint32_t);
    if (m_tiledBytes + bytes > kMostTiledBytes) return nullptr;
    TiledRegion& region = regions.emplace_back();
    region.source = source;
    region.tilesAcross = across;
    region.texels.assign(size_t(across) * size_t(down) * 16, 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels.argb.data() + size_t(source.y0 + y) * size_t(pixels.width) + size_t(source.x0);
        for (int x = 0; x < width; ++x)
            region.texels[size_t(((y >> 2) * across + (x >> 2)) << 4 | (y & 3) << 2 | (x & 3))] = row[x];
    }
    m_tiledBytes += bytes;
    return &region;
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

void SoftwareCanvas::rasterTexture(const Command& command, const ClipRect& clip) {
    if (!command.alive || !*command.alive || clip.empty()) return;
    const Texture& texture = *command.texture;
    const Quad& quad = command.quad;
    const Rect& source = command.source;
    StencilLevel* stencil = stencilBeingDrawn();
    if (stencil && stencil->solid) {
        rasterFill(quad, Color4B::WHITE, clip);
        return;
    }
    Parallelogram shape(quad, m_height);
    if (!shape.valid()) return;
    const Pixels* pixels = deviceTexture(texture, command.grey);
    // The source rectangle in whole texels, inside the texture.
    int sx0 = std::clamp(int(source.getMinX()), 0, pixels->width),
        sx1 = std::clamp(int(source.getMaxX()), 0, pixels->width);
    int sy0 = std::clamp(int(source.getMinY()), 0, pixels->height),
        sy1 = std::clamp(int(source.getMaxY()), 0, pixels->height);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const double sw = double(sx1 - sx0), sh = double(sy1 - sy0);
    int x0 = clip.x0, y0 = clip.y0, x1 = clip.x1, y1 = clip.y1;
    shape.bounds(x0, y0, x1, y1);
    Tint colour(command.tint);
    const uint8_t* mask = contentMask();
    const uint32_t* texels = pixels->argb.data();
    const int stride = pixels->width;
    // Texel coordinates in 16.16 fixed point: s across, t down the texture (v runs up the picture).
    const double dsExact = shape.du() * sw, dtExact = -shape.dv() * sh;
    const int32_t ds = int32_t(std::lround(dsExact * 65536.0)), dt = int32_t(std::lround(dtExact * 65536.0));
    // Upright at its own size (mirrored or not): texel after texel along the row, no sampling arithmetic.
    const bool unitStep = dt == 0 && (ds == 65536 || ds == -65536) && !stencil;
    RowKernel blend = rowKernel(colour, mask != nullptr);
    // A turned picture walks its texels across rows: from a copy of its source in tiles it reads far fewer cache
    // lines and pages than from the rows of a large sheet.
    const TiledRegion* tiles = !unitStep && !stencil && dt != 0
                                   ? tiledRegion(texture, command.grey, *pixels, PixelBox{sx0, sy0, sx1, sy1})
                                   : nullptr;
    // For the texels asked for ahead: the last row drawn, and where its column 0 lies in the texture (upright at its
    // own size: the row of texels it read).
    int lastRow = -2, lastTy = 0;
    int64_t lastS0 = 0, lastT0 = 0;
    for (int y = y0; y < y1; ++y) {
        int first = 0, last = 0;
        double u = 0, v = 0;
        if (!shape.span(y, x0, x1, first, last, u, v)) continue;
        // Just inside the edges u = 0 and v = 0, so that a centre on an edge rounds into the source.
        int32_t s = int32_t(std::llround((sx0 + u * sw) * 65536.0)) + (ds < 0 ? -1 : 0);
        int32_t t = int32_t(std::llround((sy1 - v * sh) * 65536.0)) - 1;
        uint32_t* row = m_pixels + size_t(y) * size_t(m_width);
        const uint8_t* maskRow = mask ? mask + size_t(y) * size_t(m_width) + first : nullptr;
        int count = last - first;
        if (unitStep) {
            int tx = std::clamp(s >> 16, sx0, sx1 - 1), ty = std::clamp(t >> 16, sy0, sy1 - 1);
            int step = ds > 0 ? 1 : -1;
            // The whole span inside the source (rounding at its ends is clamped away).
            int n = std::min(count, step > 0 ? sx1 - tx : tx - sx0 + 1);
            // Only the texels of the row that show: its clear ends are passed over.
            const int shownFrom = std::max(sx0, int(pixels->shownFrom[size_t(ty)]));
            const int shownTo = std::min(sx1, int(pixels->shownTo[size_t(ty)]));
            if (shownFrom >= shownTo) continue;
            int i0 = step > 0 ? shownFrom - tx : tx - (shownTo - 1);
            int i1 = step > 0 ? shownTo - tx : tx - shownFrom + 1;
            i0 = std::max(i0, 0);
            i1 = std::min(i1, n);
            if (i0 >= i1) continue;
#if defined(__SSE2__)
            // The same texels of the row of texels the next row of pixels reads are asked for ahead of time: each
            // row of a picture on a large sheet is a stream of its own, which the processor sees only late.
            const int nextTy = lastRow == y - 1 ? ty + (ty - lastTy) : -1;
            if (nextTy >= sy0 && nextTy < sy1 && nextTy != ty) {
                const int lowX = step > 0 ? tx + i0 : tx - (i1 - 1), highX = step > 0 ? tx + i1 - 1 : tx - i0;
                const char* from = reinterpret_cast<const char*>(texels + size_t(nextTy) * size_t(stride) + lowX);
                const size_t bytes = size_t(highX - lowX) * 4;
                for (size_t offset = 0; offset < bytes; offset += 64)
                    _mm_prefetch(from + offset, _MM_HINT_T0);
                _mm_prefetch(from + bytes, _MM_HINT_T0);
            }
#endif
            lastRow = y, lastTy = ty;
            blend(row + first + i0, texels + size_t(ty) * size_t(stride) + size_t(tx + step * i0), step, i1 - i0,
                  maskRow ? maskRow + i0 : nullptr, colour);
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
        if (dt == 0) {
            // Upright and scaled: one row of texels, whose clear ends are passed over (a pixel or two more is kept
            // at each end; those are clear anyway).
            const int ty = std::clamp(t >> 16, sy0, sy1 - 1);
            const double from = std::max(sx0, int(pixels->shownFrom[size_t(ty)])) * 65536.0;
            const double to = std::min(sx1, int(pixels->shownTo[size_t(ty)])) * 65536.0;
            if (from >= to) continue;
            double k0 = ds > 0 ? (from - s) / ds : (s - to) / -double(ds);
            double k1 = ds > 0 ? (to - s) / ds : (s - from) / -double(ds);
            int i0 = std::max(0, int(std::floor(k0)) - 1), i1 = std::min(count, int(std::ceil(k1)) + 1);
            if (i0 >= i1) continue;
            first += i0;
            count = i1 - i0;
            s += i0 * ds;
            if (maskRow) maskRow += i0;
        }
        // A row whose two ends lie inside the source lies inside it all along: no clamping per texel.
        int32_t sLast = s + (count - 1) * ds, tLast = t + (count - 1) * dt;
        auto inside = [](int32_t value, int lo, int hi) { return (value >> 16) >= lo && (value >> 16) < hi; };
        bool clamped =
            !(inside(s, sx0, sx1) && inside(sLast, sx0, sx1) && inside(t, sy0, sy1) && inside(tLast, sy0, sy1));
        if (tiles) {
            // Four rows on (one row of tiles) the same column lies this far on in the texture.
            const int64_t s0 = int64_t(s) - int64_t(first) * ds, t0 = int64_t(t) - int64_t(first) * dt;
            const bool follows = lastRow == y - 1;
            const int32_t aheadS = follows ? int32_t(4 * (s0 - lastS0)) : 0;
            const int32_t aheadT = follows ? int32_t(4 * (t0 - lastT0)) : 0;
            lastRow = y, lastS0 = s0, lastT0 = t0;
            // The same texels, counted from the source's corner.
            sampleKernel(colour, mask != nullptr, clamped,
                         true)(row + first, tiles->texels.data(), tiles->tilesAcross, s - (sx0 << 16), t - (sy0 << 16),
                               ds, dt, count, 0, sx1 - sx0 - 1, 0, sy1 - sy0 - 1, maskRow, colour, aheadS, aheadT);
            continue;
        }
        sampleKernel(colour, mask != nullptr, clamped, false)(row + first, texels, stride, s, t, ds, dt, count, sx0,
                                                              sx1 - 1, sy0, sy1 - 1, maskRow, colour, 0, 0);
    }
}

void SoftwareCanvas::rasterFill(const Quad& quad, const Color4B& color, const ClipRect& clip) {
    if (color.a == 0) return;
    Parallelogram shape(quad, m_height);
    if (!shape.valid()) return;
    int x0 = clip.x0, y0 = clip.y0, x1 = clip.x1, y1 = clip.y1;
    shape.bounds(x0, y0, x1, y1);
    StencilLevel* stencil = stencilBeingDrawn();
    const uint8_t* mask = contentMask();
    uint32_t colour = premultiplied(color);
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

void SoftwareCanvas::rasterStencil(float alphaThreshold, bool inverted, const PixelBox& region) {
    if (m_levels.size() <= m_depth) m_levels.emplace_back();
    StencilLevel& level = m_levels[m_depth++];
    if (level.mask.size() != size_t(m_width) * size_t(m_height))
        level.mask.assign(size_t(m_width) * size_t(m_height), 0);
    for (int y = region.y0; y < region.y1; ++y)
        std::memset(level.mask.data() + size_t(y) * size_t(m_width) + region.x0, 0, size_t(region.x1 - region.x0));
    level.solid = alphaThreshold >= 1.0f;
    level.limit = uint8_t(std::clamp(alphaThreshold, 0.0f, 1.0f) * 255.0f);
    level.inverted = inverted;
    level.drawingContent = false;
}

void SoftwareCanvas::rasterStencilContent(const PixelBox& region) {
    if (m_depth == 0 || m_levels[m_depth - 1].drawingContent) return;
    StencilLevel& level = m_levels[m_depth - 1];
    // The content shows where this stencil lets it (covered, or not covered when inverted) and the one around
    // it does too.
    const uint8_t* outer =
        m_depth >= 2 && m_levels[m_depth - 2].drawingContent ? m_levels[m_depth - 2].mask.data() : nullptr;
    for (int y = region.y0; y < region.y1; ++y) {
        const size_t offset = size_t(y) * size_t(m_width) + size_t(region.x0);
        uint8_t* mask = level.mask.data() + offset;
        const uint8_t* around = outer ? outer + offset : nullptr;
        const size_t count = size_t(region.x1 - region.x0);
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), flip = level.inverted ? _mm_set1_epi8(-1) : zero;
        for (; i + 16 <= count; i += 16) {
            __m128i* at = reinterpret_cast<__m128i*>(mask + i);
            // 0xFF where covered, flipped when inverted, and-ed with the outer level's.
            __m128i shown = _mm_xor_si128(_mm_cmpeq_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(at), zero), zero), flip);
            if (around) shown = _mm_and_si128(shown, _mm_loadu_si128(reinterpret_cast<const __m128i*>(around + i)));
            _mm_storeu_si128(at, shown);
        }
#endif
        for (; i < count; ++i) {
            bool shown = (mask[i] != 0) != level.inverted;
            if (around) shown = shown && around[i];
            mask[i] = shown ? 255 : 0;
        }
    }
    level.drawingContent = true;
}

} // namespace engine
