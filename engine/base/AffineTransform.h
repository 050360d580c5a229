#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// A 2D affine map in design units: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (for directions and deltas).
    Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the mapped rectangle.
    Rect applyRect(const Rect& r) const;
    // The map that applies `inner` first and then this one.
    AffineTransform operator*(const AffineTransform& inner) const;
    // The inverse map; a singular map (a zero scale) inverts to the identity's translation part only.
    AffineTransform inverse() const;
};

} // namespace engine
