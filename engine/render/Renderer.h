#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/AffineTransform.h"

namespace engine {

// What nodes draw through. A backend that draws provides one; nodes get it in visit()/draw() together with
// their node-to-world transform (design units, origin lower left, y up).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Fills `rect` (node space) mapped by `nodeToWorld` with a colour whose alpha is already the displayed
    // opacity.
    virtual void fillRect(const AffineTransform& nodeToWorld, const Rect& rect, const Color4B& color) = 0;
};

} // namespace engine
