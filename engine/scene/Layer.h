#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-window container: content size = the design size, anchor in the middle, position placing its
// lower-left corner (switch that off to place a popup by its middle).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with a colour. Its opacity is the colour's alpha; the fill follows the displayed opacity.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

} // namespace engine
