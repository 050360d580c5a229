/*
 * Maps rectangles through 2D affine transforms, and combines and inverts such transforms.
 */
#include "AffineTransform.h"

#include <algorithm>

namespace engine {

Rect AffineTransform::applyRect(const Rect& r) const {
    // All four corners are mapped because rotation or mirroring can make another corner the
    // extreme: a = -1 turns {0, 0, 10, 5} into {-10, 0, 10, 5}.
    Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::operator*(const AffineTransform& in) const {
    // Order matters: a move by 10 times a scale by 2 takes x = 1 to 12, the reverse to 22.
    return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f) return translation(-tx, -ty);
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // Scale 2 with tx = 10 inverts to scale 0.5 with tx = -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

} // namespace engine
