#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"

namespace engine {

class Node;
class Texture;

// The drawing operations a backend offers to drawable nodes. Every position is in world design units (origin
// lower left, y up, 1280 x 720 visible); the backend maps them to its pixels.
class Renderer {
public:
    virtual ~Renderer() = default;

    // A corner list in the order bottom-left, bottom-right, top-right, top-left of the drawn picture.
    struct Quad {
        Vec2 corners[4];
    };
    // The corners of a node-space rectangle mapped to the world.
    static Quad quadOf(const AffineTransform& nodeToWorld, const Rect& local) {
        return {{nodeToWorld.apply(local.origin), nodeToWorld.apply(Vec2(local.getMaxX(), local.getMinY())),
                 nodeToWorld.apply(Vec2(local.getMaxX(), local.getMaxY())),
                 nodeToWorld.apply(Vec2(local.getMinX(), local.getMaxY()))}};
    }

    // Draws the part `source` of the texture (texture pixels, origin top-left, y down) onto the quad: the
    // source's bottom-left corner lands on corners[0] and so on. A caller mirrors a picture by swapping corners.
    // Quads are parallelograms (the corners of a rectangle under an affine map): corners[2] is taken to be
    // corners[1] + corners[3] - corners[0].
    // `tint` multiplies the colour and its alpha is the opacity. `grey` draws the disabled (grey) look.
    virtual void drawTexture(const Texture& texture, const Rect& source, const Quad& quad, const Color4B& tint,
                             bool grey) = 0;
    // Fills the quad with one colour (alpha blended).
    virtual void fillQuad(const Quad& quad, const Color4B& color) = 0;

    // Restricts drawing to an axis-aligned world rectangle, intersected with the current restriction, until
    // the matching pop.
    virtual void pushClipRect(const Rect& world) = 0;
    virtual void popClipRect() = 0;

    // Stencil clipping, in three steps: what is drawn after beginStencil is the stencil (not shown); what is
    // drawn after beginStencilContent is the content, shown only where the stencil covers (or, inverted, where it
    // does not); endStencil ends the clipping. With an alpha threshold of 1 or more each stencil picture counts as
    // its whole rectangle; below 1 only stencil pixels whose alpha exceeds the threshold count. Clippings nest:
    // content inside an inner one shows only where the outer one lets it too.
    virtual void beginStencil(float alphaThreshold, bool inverted) = 0;
    virtual void beginStencilContent() = 0;
    virtual void endStencil() = 0;

    // The scene graph says when it begins and ends drawing a shown node (the node's own picture and those of its
    // subtree, nested), with the node's map to the world. Drawing renderers ignore it; a renderer that records
    // what it is given learns from it which node drew what.
    virtual void enterNode(const Node& node, const AffineTransform& nodeToWorld) {}
    virtual void leaveNode(const Node& node) {}
};

} // namespace engine
