/*
 * Draws a scene into a recording renderer and judges from the recorded draws whether its texts can
 * be read. Recorder stores the draws with the clipping, stencil state and node stack in force;
 * collectTexts turns those of labels and glyph texts into world points of visible glyph pixels,
 * called ink. inspect first drops the texts that are hidden, then tests the rest against the
 * screen, their box, their background and one another. Draw order carries the logic: lower indices
 * lie behind a text, higher ones over it. The recorder must outlive the collected texts, which
 * point into its draw list.
 */
#include "layout/LayoutCheck.h"

#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace layout_check {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// Stamps the draw with the state of this moment. The innermost clip is enough, because
// pushClipRect has already cut it to the outer ones. The stack is copied, since m_stack goes on
// changing while the tree is visited.
void Recorder::add(Draw draw) {
    draw.stencil = !m_stencils.empty() && m_stencils.back();
    draw.clipped = !m_clips.empty();
    if (draw.clipped) draw.clip = m_clips.back();
    draw.stack = m_stack;
    m_draws.push_back(std::move(draw));
}

void Recorder::drawTexture(const engine::Texture& texture, const Rect& source, const Quad& quad,
                           const engine::Color4B& tint, bool) {
    Draw draw;
    draw.texture = &texture;
    draw.source = source;
    draw.quad = quad;
    draw.tint = tint;
    add(std::move(draw));
}

void Recorder::fillQuad(const Quad& quad, const engine::Color4B& color) {
    Draw draw;
    draw.quad = quad;
    draw.tint = color;
    add(std::move(draw));
}

void Recorder::pushClipRect(const Rect& world) {
    Rect clip = world;
    // A nested clip can only shrink the one around it. Inside an outer clip of (0, 0)-(300, 200),
    // a rectangle of (0, 180)-(300, 240) becomes (0, 180)-(300, 200). Rectangles that lie apart
    // give a size of zero, not a negative one.
    if (!m_clips.empty()) {
        const Rect& outer = m_clips.back();
        float x0 = std::max(clip.getMinX(), outer.getMinX()), y0 = std::max(clip.getMinY(), outer.getMinY());
        float x1 = std::min(clip.getMaxX(), outer.getMaxX()), y1 = std::min(clip.getMaxY(), outer.getMaxY());
        clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clips.push_back(clip);
}

void Recorder::popClipRect() {
    // A pop without a matching push is ignored.
    if (!m_clips.empty()) m_clips.pop_back();
}

// The entry is true while the stencil's shape is drawn and turns false when its content begins.
void Recorder::beginStencil(float, bool) { m_stencils.push_back(true); }

void Recorder::beginStencilContent() {
    // The entry is changed, not removed, so that endStencil still finds one to pop and nested
    // clippings stay paired.
    if (!m_stencils.empty()) m_stencils.back() = false;
}

void Recorder::endStencil() {
    if (!m_stencils.empty()) m_stencils.pop_back();
}

// Must be paired with leaveNode, or later draws would be recorded under the wrong ancestors. The
// transform is kept after the node is left, so toWorld can answer once the visit is over; a node
// visited twice keeps its last one.
void Recorder::enterNode(const Node& node, const engine::AffineTransform& nodeToWorld) {
    m_stack.push_back(&node);
    m_toWorld[&node] = nodeToWorld;
}

void Recorder::leaveNode(const Node&) {
    if (!m_stack.empty()) m_stack.pop_back();
}

engine::AffineTransform Recorder::toWorld(const Node* node) const {
    auto it = m_toWorld.find(node);
    return it == m_toWorld.end() ? engine::AffineTransform::identity() : it->second;
}

namespace {

// Where a world point lies on a drawn quad: (u, v) from its lower-left corner, 0 to 1 inside.
bool quadCoordinates(const Recorder::Quad& quad, const Vec2& p, float& u, float& v) {
    // Solves p = o + u * ex + v * ey by Cramer's rule, so turned and skewed quads work as well as
    // upright ones. For a quad at (500, 300), 220 wide and 50 high, the point (610, 325) gives det
    // = 11000, u = 110 * 50 / 11000 = 0.5 and v = 220 * 25 / 11000 = 0.5.
    const Vec2 o = quad.corners[0];
    const Vec2 ex = quad.corners[1] - o, ey = quad.corners[3] - o;
    const float det = ex.x * ey.y - ex.y * ey.x;
    // A quad without area, such as a node scaled to zero, holds no point, and dividing by its
    // determinant would be meaningless. u and v are left untouched here.
    if (std::fabs(det) < 1e-6f) return false;
    const Vec2 d = p - o;
    u = (d.x * ey.y - d.y * ey.x) / det;
    v = (ex.x * d.y - ex.y * d.x) / det;
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// The upright box around the quad, cut to its clipping. For a turned quad the box is larger than
// the picture, so callers use it for quick rejection and rough size and leave the exact answer to
// coverage. A draw wholly clipped away gets a size of zero along at least one axis.
Rect boundsOf(const Recorder::Draw& draw) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2& c : draw.quad.corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    Rect r(x0, y0, x1 - x0, y1 - y0);
    if (!draw.clipped) return r;
    const Rect& c = draw.clip;
    float cx0 = std::max(r.getMinX(), c.getMinX()), cy0 = std::max(r.getMinY(), c.getMinY());
    float cx1 = std::min(r.getMaxX(), c.getMaxX()), cy1 = std::min(r.getMaxY(), c.getMaxY());
    return Rect(cx0, cy0, std::max(0.0f, cx1 - cx0), std::max(0.0f, cy1 - cy0));
}

// How far two rectangles overlap along x and along y (negative: apart).
float overlapX(const Rect& a, const Rect& b) {
    // Spans 0 to 100 and 90 to 150 give 10; spans 0 to 100 and 120 to 150 give -20.
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
}
float overlapY(const Rect& a, const Rect& b) {
    return std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
}

} // namespace

int coverage(const Recorder::Draw& draw, const Vec2& world) {
    if (draw.clipped && !draw.clip.containsPoint(world)) return 0;
    float u = 0, v = 0;
    if (!quadCoordinates(draw.quad, world, u, v)) return 0;
    // A fill has no pixels, so its colour's alpha holds over the whole quad.
    if (!draw.texture) return draw.tint.a;
    const engine::Image& image = draw.texture->getImage();
    // A picture known by its size alone (read where nothing draws) counts as filled.
    if (image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) return draw.tint.a;
    // v grows upward in the world while texture rows count down from the top, hence 1 - v.
    int x = int(draw.source.getMinX() + u * draw.source.size.width);
    int y = int(draw.source.getMinY() + (1.0f - v) * draw.source.size.height);
    // The far edge lands one past the last pixel: u = 1 on a whole picture 64 wide gives x = 64,
    // which is brought back to 63.
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    // The two alphas multiply on a scale of 255: a pixel of 200 under a tint of 128 gives 100.
    return image.at(x, y)[3] * draw.tint.a / 255;
}

namespace {

// A glyph pixel counts from this alpha on; a picture hides what is under it from kOpaque on, and is seen
// behind a text from kBehind on.
constexpr int kInk = 64;
constexpr int kOpaque = 160;
constexpr int kBehind = 64;
// From this alpha on, a picture over most of the screen counts as a backdrop that veils what lies
// under it. It is lower than kOpaque because a dim backdrop lets the scene shine through. A
// picture tinted more weakly is passed over in the search for what covers a text.
constexpr int kVeil = 96;
// Glyphs keep this far (design units) inside their background across and along the text, and a background
// smaller than the screen this far inside the screen.
constexpr float kMarginX = 3.0f;
constexpr float kMarginY = 1.0f;
constexpr float kScreenMargin = 8.0f;

// One text node, however many draws its glyphs take. collectTexts fills it in two passes, and
// inspect later removes the ink that an overlay hides.
struct TextItem {
    const Node* node = nullptr;
    std::string text;
    std::string name;
    std::vector<size_t> draws; // the draws of its glyphs (its shadow left out)
    std::vector<Vec2> ink;     // world points of its seen glyph pixels
    Rect bounds;               // around the ink
    // Points into the recorder's draw list, so that list must neither grow nor go away while the
    // item is in use.
    const std::vector<const Node*>* stack = nullptr;
    // first includes a label's shadow, so the search for a background begins behind the shadow
    // too; last is a draw of the glyphs themselves.
    size_t first = 0, last = 0; // its first and last draw
    // Part of a world larger than the screen (a battle map): the screen's edge cuts it as a clipping would.
    bool inWorld = false;
    bool overlay = false; // drawn by an overlay (see Options)
};

// The whole stack is searched, so anything drawn below a named overlay node belongs to the overlay
// too.
bool inOverlay(const std::vector<const Node*>& stack, const Options& options) {
    for (const Node* node : stack)
        if (std::find(options.overlays.begin(), options.overlays.end(), node->getName()) != options.overlays.end())
            return true;
    return false;
}

// Names a draw by its two innermost named nodes, outer one first. A stack of an unnamed scene,
// "Panel", an unnamed node and "Name" gives "Panel/Name".
std::string nameOf(const std::vector<const Node*>& stack) {
    std::vector<std::string> names;
    for (auto it = stack.rbegin(); it != stack.rend() && names.size() < 2; ++it) {
        if (!(*it)->getName().empty()) names.push_back((*it)->getName());
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        out += (out.empty() ? "" : "/") + *it;
    return out.empty() ? "(unnamed)" : out;
}

// Line breaks become " / " so that a fault stays on one line. A text longer than 48 bytes is cut
// to 45 and three dots.
std::string quoted(const std::string& text) {
    std::string t;
    for (char c : text)
        t += c == '\n' ? std::string(" / ") : std::string(1, c);
    if (t.size() > 48) t = t.substr(0, 45) + "...";
    return "\"" + t + "\"";
}

std::string rectText(const Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)-(%.0f, %.0f)", r.getMinX(), r.getMinY(), r.getMaxX(),
                  r.getMaxY());
    return buffer;
}

// The texts drawn, in drawing order, with their seen glyph pixels.
std::vector<TextItem> collectTexts(const Recorder& recorder, const Rect& screen) {
    const auto& draws = recorder.draws();
    std::vector<TextItem> texts;
    // Maps a node to its position in texts. A position stays right when the vector grows and moves
    // its items, which a pointer would not.
    std::map<const Node*, size_t> index;
    for (size_t i = 0; i < draws.size(); ++i) {
        const Recorder::Draw& draw = draws[i];
        // Glyphs come from textures, so fills are passed over, and stencil shapes are never seen.
        if (draw.stack.empty() || !draw.texture || draw.stencil) continue;
        const Node* node = draw.stack.back();
        const auto* label = dynamic_cast<const engine::Label*>(node);
        const auto* glyphs = dynamic_cast<const engine::ui::GlyphText*>(node);
        if (!label && !glyphs) continue;
        auto found = index.find(node);
        if (found == index.end()) {
            TextItem item;
            item.node = node;
            item.text = label ? label->getString() : glyphs->getString();
            item.name = nameOf(draw.stack);
            item.stack = &draw.stack;
            item.first = i;
            // Looks at the nodes between the outermost one and the text itself; one that is over
            // 2% larger than the screen marks the text as part of a world. On a screen 1280 wide
            // the limit is 1305.6, so a container of 1300 does not count and one of 1310 does.
            for (size_t k = 1; k + 1 < draw.stack.size(); ++k) {
                const engine::Size& size = draw.stack[k]->getContentSize();
                item.inWorld =
                    item.inWorld || size.width > screen.size.width * 1.02f || size.height > screen.size.height * 1.02f;
            }
            found = index.emplace(node, texts.size()).first;
            texts.push_back(std::move(item));
            // A label draws its shadow first: a copy behind, not the text itself.
            if (label && label->isShadowEnabled()) continue;
        }
        TextItem& item = texts[found->second];
        item.draws.push_back(i);
        item.last = i;
    }
    // The second pass turns the collected draws into ink. Texts that end up without ink stay in
    // the list, and inspect passes over them.
    for (TextItem& item : texts) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t i : item.draws) {
            const Recorder::Draw& draw = draws[i];
            const engine::Image& image = draw.texture->getImage();
            if (image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) continue; // a size alone
            const Rect& s = draw.source;
            const Vec2 o = draw.quad.corners[0];
            const Vec2 ex = draw.quad.corners[1] - o, ey = draw.quad.corners[3] - o;
            // The source rectangle may have fractional edges or reach past the image, so it is
            // rounded outward and then cut to the pixels that exist.
            const int px0 = std::max(0, int(s.getMinX())), px1 = std::min(image.width, int(std::ceil(s.getMaxX())));
            const int py0 = std::max(0, int(s.getMinY())), py1 = std::min(image.height, int(std::ceil(s.getMaxY())));
            for (int py = py0; py < py1; ++py) {
                for (int px = px0; px < px1; ++px) {
                    if (image.at(px, py)[3] * draw.tint.a / 255 < kInk) continue;
                    // The half pixel aims at the pixel's centre: the first column of a source 10
                    // wide gives u = 0.05. The vertical share is turned over, as in coverage.
                    const float u = (px + 0.5f - s.getMinX()) / s.size.width;
                    const float v = 1.0f - (py + 0.5f - s.getMinY()) / s.size.height;
                    // Going through the quad's own edges puts the point where the pixel lands,
                    // whatever scale or rotation the text has.
                    const Vec2 p = o + ex * u + ey * v;
                    if (draw.clipped && !draw.clip.containsPoint(p)) continue;
                    if (item.inWorld && !screen.containsPoint(p)) continue;
                    item.ink.push_back(p);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
            }
        }
        // The ink points are pixel centres, so the box is widened by half a unit on each side; a
        // single point at (100, 50) gives a box of 1 by 1 starting at (99.5, 49.5).
        if (!item.ink.empty()) item.bounds = Rect(x0 - 0.5f, y0 - 0.5f, x1 - x0 + 1, y1 - y0 + 1);
        // Wholly off the screen (a panel slid away) is not seen at all.
        if (!item.ink.empty() && (overlapX(item.bounds, screen) <= 0 || overlapY(item.bounds, screen) <= 0))
            item.ink.clear();
    }
    return texts;
}

bool isTextDraw(const Recorder::Draw& draw) {
    if (draw.stack.empty()) return false;
    const Node* node = draw.stack.back();
    return dynamic_cast<const engine::Label*>(node) || dynamic_cast<const engine::ui::GlyphText*>(node);
}

} // namespace

std::vector<std::string> inspect(Node& scene, const Options& options) {
    Recorder recorder;
    scene.visit(recorder, engine::AffineTransform::identity());
    const auto& draws = recorder.draws();
    // World coordinates are taken as screen coordinates, because the visit above starts from the
    // identity transform.
    const Rect screen(0, 0, options.screen.width, options.screen.height);
    std::vector<TextItem> all = collectTexts(recorder, screen);
    for (TextItem& text : all)
        text.overlay = inOverlay(*text.stack, options);
    std::vector<std::string> faults;

    // Pictures drawn over each text: most of it hidden leaves the text out (it is under a popup); a part of it
    // hidden is a fault.
    std::vector<const TextItem*> seen;
    for (TextItem& text : all) {
        if (text.ink.empty()) continue;
        std::vector<bool> covered(text.ink.size(), false);
        std::vector<bool> overlaid(text.ink.size(), false);
        std::map<const Node*, size_t> byNode;
        std::map<const Node*, size_t> drawOf;
        size_t overlayCovered = 0;
        bool veiled = false;
        // Only what is drawn after the text's last glyphs can lie over it.
        for (size_t i = text.last + 1; i < draws.size(); ++i) {
            const Recorder::Draw& draw = draws[i];
            if (draw.stencil || isTextDraw(draw) || draw.tint.a < kVeil) continue;
            const Rect b = boundsOf(draw);
            // A cheap rejection before the test of the single points below.
            if (overlapX(b, text.bounds) <= 0 || overlapY(b, text.bounds) <= 0) continue;
            // An overlay's own text is judged like any other, so a picture over it counts as a
            // normal cover.
            const bool overlay = !text.overlay && inOverlay(draw.stack, options);
            // A popup's dim backdrop over most of the screen: what lies under it is not for reading now.
            if (b.size.width * b.size.height > 0.5f * screen.size.width * screen.size.height &&
                coverage(draw, Vec2(text.bounds.getMidX(), text.bounds.getMidY())) >= kVeil) {
                // One veil settles the matter, so the remaining draws need no look. On a 1280 by
                // 720 screen the picture has to be larger than 460800 square units and reach kVeil
                // at the middle of the text.
                veiled = true;
                break;
            }
            for (size_t k = 0; k < text.ink.size(); ++k) {
                // A point counts once, for the first picture that hides it. The counts in byNode
                // therefore add up to hidden - overlayCovered, even where covers lie on one
                // another.
                if (covered[k] || coverage(draw, text.ink[k]) < kOpaque) continue;
                covered[k] = true;
                if (overlay) {
                    overlaid[k] = true;
                    ++overlayCovered;
                    continue;
                }
                const Node* over = draw.stack.empty() ? nullptr : draw.stack.back();
                ++byNode[over];
                // Keeps the node's first covering draw, whose stack later names it in the fault.
                drawOf.emplace(over, i);
            }
        }
        const size_t hidden = size_t(std::count(covered.begin(), covered.end(), true));
        if (std::getenv("OSTROVEL_LAYOUT_DEBUG"))
            std::fprintf(stderr, "text %s %s %s veiled %d hidden %zu/%zu\n", text.name.c_str(),
                         quoted(text.text).c_str(), rectText(text.bounds).c_str(), int(veiled), hidden,
                         text.ink.size());
        // Half is the limit: of 200 points, 100 hidden leave the text out, while 99 keep it in.
        // Points under an overlay count here as well.
        if (veiled || hidden * 2 >= text.ink.size()) continue;
        seen.push_back(&text);
        // What an overlay hides is not seen: the rest of the text is looked at.
        if (std::count(overlaid.begin(), overlaid.end(), true) > 0) {
            std::vector<Vec2> left;
            Rect bounds;
            for (size_t k = 0; k < text.ink.size(); ++k) {
                if (overlaid[k]) continue;
                const Rect pixel(text.ink[k].x - 0.5f, text.ink[k].y - 0.5f, 1, 1);
                // The first pixel starts the box; a union with the empty rectangle would draw the
                // origin into it.
                bounds = left.empty() ? pixel : bounds.unionWithRect(pixel);
                left.push_back(text.ink[k]);
            }
            text.ink = std::move(left);
            text.bounds = bounds;
        }
        // A few stray pixels are let pass: a text of 660 points needs 20 hidden ones for a fault,
        // and one of 100 points needs 6, since 100 / 33 is only 3. At least one node is in byNode
        // when this holds, so max_element finds an entry.
        if (hidden - overlayCovered >= std::max<size_t>(6, text.ink.size() / 33)) {
            auto most = std::max_element(byNode.begin(), byNode.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            faults.push_back(text.name + " " + quoted(text.text) + ": a picture drawn over it (" +
                             nameOf(draws[drawOf[most->first]].stack) + ") covers " +
                             std::to_string(hidden - overlayCovered) + " of its " + std::to_string(text.ink.size()) +
                             " glyph pixels");
        }
    }

    for (const TextItem* text : seen) {
        const std::string who = text->name + " " + quoted(text->text);
        const Rect& ink = text->bounds;

        // The screen.
        if (ink.getMinX() < screen.getMinX() - 0.5f || ink.getMaxX() > screen.getMaxX() + 0.5f ||
            ink.getMinY() < screen.getMinY() - 0.5f || ink.getMaxY() > screen.getMaxY() + 0.5f)
            faults.push_back(who + ": its glyphs " + rectText(ink) + " leave the screen");

        // The label's own box.
        if (const auto* label = dynamic_cast<const engine::Label*>(text->node)) {
            const engine::Size& dims = label->getDimensions();
            // A width of 0 means the label was given no box to keep to. With a width but no height
            // the text may grow downward freely, and only its sides are tested.
            if (dims.width > 0) {
                // The box is carried into the world with the transform recorded during the visit,
                // as the ink is in world units.
                const Rect box = recorder.toWorld(label).applyRect(Rect(Vec2::ZERO, label->getContentSize()));
                const bool outX = ink.getMinX() < box.getMinX() - 1 || ink.getMaxX() > box.getMaxX() + 1;
                const bool outY =
                    dims.height > 0 && (ink.getMinY() < box.getMinY() - 1 || ink.getMaxY() > box.getMaxY() + 1);
                if (outX || outY)
                    faults.push_back(who + ": its glyphs " + rectText(ink) + " leave its box " + rectText(box));
            }
        }

        // The background: the nearest picture in the node tree under the middle of the text.
        const std::vector<const Node*>& stack = *text->stack;
        const Vec2 middle(ink.getMidX(), ink.getMidY());
        const Node* background = nullptr;
        size_t backgroundDraw = 0;
        // Climbs from the text's parent to the root and stops at the first ancestor with a fitting
        // picture in its subtree. A picture close by in the tree thus wins over a farther one,
        // even if the farther one was drawn later.
        for (size_t level = stack.size() - 1; level-- > 0 && !background;) {
            // Runs backward from the text, so among several pictures of one subtree the topmost is
            // taken.
            for (size_t i = text->first; i-- > 0;) {
                const Recorder::Draw& draw = draws[i];
                // The same node at the same depth means that the draw belongs to this ancestor's
                // subtree; the size test comes first to keep the index in range.
                if (draw.stencil || draw.stack.size() <= level || draw.stack[level] != stack[level]) continue;
                // A bar's fill grows with its value; the track behind it frames the text.
                if (dynamic_cast<const engine::ui::LoadingBar*>(draw.stack.back())) continue;
                if (isTextDraw(draw) || coverage(draw, middle) < kBehind) continue;
                background = draw.stack.back();
                backgroundDraw = i;
                break;
            }
        }
        if (background) {
            // A node may draw itself in several pieces, so all of the background node's draws
            // before the text are gathered and a glyph may stand on any of them.
            std::vector<const Recorder::Draw*> behind;
            Rect area;
            for (size_t i = 0; i < text->first; ++i) {
                if (draws[i].stencil || draws[i].stack.empty() || draws[i].stack.back() != background) continue;
                area = behind.empty() ? boundsOf(draws[i]) : area.unionWithRect(boundsOf(draws[i]));
                behind.push_back(&draws[i]);
            }
            size_t outside = 0;
            Rect out;
            // A point its clipping cuts off is no part of what the text shows.
            const Recorder::Draw& own = draws[text->first];
            auto isBehind = [&](const Vec2& p) {
                if (own.clipped && !own.clip.containsPoint(p)) return true;
                for (const Recorder::Draw* draw : behind)
                    if (coverage(*draw, p) >= kBehind) return true;
                return false;
            };
            for (const Vec2& p : text->ink) {
                // Probes four points around each ink point to enforce the margins. On a pill that
                // ends at x = 720, a glyph pixel at 718 fails, because its right probe lies at
                // 721.
                if (isBehind(p + Vec2(-kMarginX, 0)) && isBehind(p + Vec2(kMarginX, 0)) &&
                    isBehind(p + Vec2(0, -kMarginY)) && isBehind(p + Vec2(0, kMarginY)))
                    continue;
                // The old value of the counter tells the first point, which starts the rectangle,
                // from later ones, which widen it.
                out = outside++ ? out.unionWithRect(Rect(p.x - 0.5f, p.y - 0.5f, 1, 1))
                                : Rect(p.x - 0.5f, p.y - 0.5f, 1, 1);
            }
            const std::string backgroundName = nameOf(draws[backgroundDraw].stack);
            // One or two stray pixels are tolerated.
            if (outside > 2)
                faults.push_back(who + ": " + std::to_string(outside) + " glyph pixels " + rectText(out) +
                                 " leave its background " + backgroundName + " " + rectText(area));
            // A small picture drawn between the background and the text under a part of its glyphs: the text
            // stands half on something else (a badge, a mark).
            std::map<const Node*, size_t> under;
            std::map<const Node*, size_t> underDraw;
            std::vector<bool> counted(text->ink.size(), false);
            // Only draws between the background and the text can stand between them.
            for (size_t i = backgroundDraw + 1; i < text->first; ++i) {
                const Recorder::Draw& draw = draws[i];
                if (draw.stencil || isTextDraw(draw) || draw.tint.a < kOpaque || draw.stack.empty()) continue;
                // The background's own later pieces are no foreign picture.
                if (draw.stack.back() == background) continue;
                if (dynamic_cast<const engine::ui::LoadingBar*>(draw.stack.back())) continue;
                const Rect b = boundsOf(draw);
                if (overlapX(b, ink) <= 0 || overlapY(b, ink) <= 0) continue;
                for (size_t k = 0; k < text->ink.size(); ++k) {
                    if (counted[k] || coverage(draw, text->ink[k]) < kOpaque) continue;
                    counted[k] = true;
                    ++under[draw.stack.back()];
                    underDraw.emplace(draw.stack.back(), i);
                }
            }
            // Uses the same threshold as a picture drawn over the text, so a badge that only
            // grazes a letter raises no fault.
            for (const auto& [node, count] : under) {
                if (count >= std::max<size_t>(6, text->ink.size() / 33))
                    faults.push_back(who + ": " + std::to_string(count) + " of its glyph pixels stand on a picture (" +
                                     nameOf(draws[underDraw[node]].stack) + ") that is not its background " +
                                     backgroundName);
            }
            // Must hold along both axes, here below 1216 by 684 on the default screen. A bar as
            // wide as the screen is therefore free to touch the edge.
            const bool small =
                area.size.width < screen.size.width * 0.95f && area.size.height < screen.size.height * 0.95f;
            if (small && !text->inWorld &&
                (area.getMinX() < kScreenMargin || area.getMaxX() > screen.getMaxX() - kScreenMargin ||
                 area.getMinY() < kScreenMargin || area.getMaxY() > screen.getMaxY() - kScreenMargin))
                faults.push_back(who + ": its background " + backgroundName + " " + rectText(area) +
                                 " leaves the screen or touches its edge");
        }
    }

    // Two texts over each other.
    for (size_t a = 0; a < seen.size(); ++a) {
        for (size_t b = a + 1; b < seen.size(); ++b) {
            // An overlay passes over the screen for a moment, so its texts are compared only with
            // other overlay texts.
            if (seen[a]->overlay != seen[b]->overlay) continue;
            // The boxes are compared, not the ink itself, and they must share more than 2 units
            // along both axes, so neighbours that merely touch pass.
            const Rect& ra = seen[a]->bounds;
            const Rect& rb = seen[b]->bounds;
            if (overlapX(ra, rb) > 2 && overlapY(ra, rb) > 2)
                faults.push_back(seen[b]->name + " " + quoted(seen[b]->text) + " " + rectText(rb) + " overlaps " +
                                 seen[a]->name + " " + quoted(seen[a]->text) + " " + rectText(ra));
        }
    }
    return faults;
}

} // namespace layout_check
