/*
 * Provides a container sized to the design resolution and a variant that fills its area with one
 * colour. ColorLayer keeps no colour field of its own: its init() overloads funnel into the one
 * taking a size, which stores the colour and alpha as node colour and opacity, and draw() reads
 * back the displayed values.
 */
#include "Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/NodeHost.h"

namespace engine {

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(NodeHost::get().getDesignSize());
    return true;
}

ColorLayer* ColorLayer::create(const Color4B& color) { return createObject<ColorLayer>(color); }
ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return createObject<ColorLayer>(color, width, height);
}

// Fully transparent until a colour and an opacity are set.
bool ColorLayer::init() { return init(Color4B(0, 0, 0, 0)); }

bool ColorLayer::init(const Color4B& color) {
    Size size = NodeHost::get().getDesignSize();
    return init(color, size.width, size.height);
}

bool ColorLayer::init(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would pick ColorLayer's own and recurse back
    // here.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Replaces the design size that Layer::init() has just set.
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    // Corners run counter-clockwise from the lower left in node space, each transformed separately
    // so a rotated layer fills correctly.
    Renderer::Quad quad{{nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(size.width, 0)),
                         nodeToWorld.apply(Vec2(size.width, size.height)), nodeToWorld.apply(Vec2(0, size.height))}};
    renderer.fillQuad(quad, Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace engine
