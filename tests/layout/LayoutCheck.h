#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace layout_check {

// A renderer that draws nothing and keeps what it is given: every picture and fill with its place on the screen,
// the clipping in force, whether it was a stencil, and the nodes being drawn when it came (outermost first).
class Recorder : public engine::Renderer {
public:
    struct Draw {
        const engine::Texture* texture = nullptr; // null for a fill
        engine::Rect source;                      // texture pixels, origin top-left
        Quad quad;
        engine::Color4B tint; // the fill's colour for a fill
        bool stencil = false; // drawn as a stencil: never seen
        bool clipped = false;
        engine::Rect clip; // world, when clipped
        std::vector<const engine::Node*> stack;
    };

    void drawTexture(const engine::Texture& texture, const engine::Rect& source, const Quad& quad,
                     const engine::Color4B& tint, bool grey) override;
    void fillQuad(const Quad& quad, const engine::Color4B& color) override;
    void pushClipRect(const engine::Rect& world) override;
    void popClipRect() override;
    void beginStencil(float alphaThreshold, bool inverted) override;
    void beginStencilContent() override;
    void endStencil() override;
    void enterNode(const engine::Node& node, const engine::AffineTransform& nodeToWorld) override;
    void leaveNode(const engine::Node& node) override;

    const std::vector<Draw>& draws() const { return m_draws; }
    // The node's map to the world as it was drawn (identity for a node not drawn).
    engine::AffineTransform toWorld(const engine::Node* node) const;

private:
    void add(Draw draw);

    std::vector<Draw> m_draws;
    std::vector<engine::Rect> m_clips;
    std::vector<bool> m_stencils; // per open clipping: still drawing its stencil
    std::vector<const engine::Node*> m_stack;
    std::map<const engine::Node*, engine::AffineTransform> m_toWorld;
};

// How much of a draw's picture covers a world point: its alpha there (0 to 255) times the tint's, 0 outside the
// picture or its clipping.
int coverage(const Recorder::Draw& draw, const engine::Vec2& world);

struct Options {
    engine::Size screen = engine::Size(1280, 720);
    // Names of nodes whose pictures and texts lie over the screen for a moment (a tip toast): what they cover is
    // not seen while they show and is no fault; their own texts are looked at as any other.
    std::vector<std::string> overlays;
};

// Draws `scene` through a Recorder and answers every fault of its texts, one line each, naming the node (the
// nearest named nodes around the text) and the text:
// - a text's drawn glyphs leave the box its label is given;
// - its glyphs leave the picture drawn behind it (its background: the nearest picture in the node tree that lies
//   under the middle of the text), or that background, being smaller than the screen, leaves the screen;
// - a picture drawn over it covers a part of its glyphs;
// - two texts' glyphs overlap;
// - its glyphs leave the screen.
// Only what is seen counts: a text clipped away, faded out or under a picture that hides most of it is left out,
// and the part of a text a clipping cuts off counts as not drawn.
std::vector<std::string> inspect(engine::Node& scene, const Options& options = Options());

} // namespace layout_check
