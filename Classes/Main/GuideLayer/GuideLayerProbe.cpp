/*
 * Turns the state of a tutorial overlay into one JSON object, built by appending text from top to
 * bottom. describeRunning searches the running scene depth first and hands the first overlay it
 * finds to describe, which reads the guide through its getters and changes nothing. The small
 * formatters above them keep numbers, boxes and points in one notation, so equal states give equal
 * text.
 */
#include "Main/GuideLayer/GuideLayerProbe.h"

#include "Main/GuideLayer/GuideLayer.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/MaskNode.h"
#include "engine/scene/Scene.h"

namespace {

// Rounds to two decimals, then trims: 12.50 gives "12.5" and 100.00 gives "100", since the decimal
// point stops the loop before the integer's own zeros. A tiny negative such as -0.001 ends as "-0"
// and is written as "0".
std::string number(float value) {
    std::string text = engine::formatString("%.2f", double(value));
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string box(const engine::Rect& r) {
    return "[" + number(r.origin.x) + ", " + number(r.origin.y) + ", " + number(r.size.width) + ", " +
           number(r.size.height) + "]";
}

std::string point(const engine::Vec2& p) { return "[" + number(p.x) + ", " + number(p.y) + "]"; }

// A name of the game's own (stencil names, pointer kinds): letters, digits and '_' only.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Tests the node itself before its children, so a parent overlay wins over one nested in it. The
// node must not be null.
const GuideLayer* findGuide(const engine::Node* node) {
    if (auto* guide = dynamic_cast<const GuideLayer*>(node)) return guide;
    for (const engine::Node* child : node->getChildren())
        if (const GuideLayer* found = findGuide(child)) return found;
    return nullptr;
}

} // namespace

std::string GuideLayerProbe::describe(const GuideLayer& guide) {
    std::string out = "{\"type\": " + std::to_string(guide.getGuideType()) +
                      ", \"step\": " + std::to_string(guide.getCurrStep()) +
                      ", \"ending\": " + (guide.isEnding() ? "true" : "false") +
                      ", \"visible\": " + (guide.isVisible() ? "true" : "false");
    // The holes: each stencil picture's box, placed in the clipping node's space.
    out += ",\n    \"holes\": [";
    engine::MaskNode* clip = guide.getMaskNode();
    // A hidden clipping node counts as having no holes, so the list stays empty.
    engine::Node* stencil = clip && clip->isVisible() ? clip->getStencil() : nullptr;
    bool first = true;
    if (stencil) {
        for (const engine::Node* picture : stencil->getChildren()) {
            engine::Rect inStencil = picture->getBoundingBox();
            // The bounding box is relative to the stencil, so its position is added: a picture at
            // (10, 20) in a stencil at (5, 5) lands at (15, 25).
            inStencil.origin = inStencil.origin + stencil->getPosition();
            out += std::string(first ? "" : ", ") + "{\"name\": " + quoted(picture->getName()) +
                   ", \"box\": " + box(GuideLayer::toWindowRect(clip, inStencil)) + "}";
            first = false;
        }
    }
    out += "]";
    // The pointers: where each one shown stands.
    out += ",\n    \"pointers\": [";
    const std::pair<const char*, engine::Node*> pointers[] = {{"arrow", guide.getArrowNode()},
                                                              {"click", guide.getClickHandNode()},
                                                              {"hand", guide.getBattleHandNode()},
                                                              {"prop", guide.getPropAnimNode()}};
    first = true;
    for (const auto& [kind, node] : pointers) {
        // A pointer without a parent is not on screen, and the conversion below needs the parent.
        if (!node || !node->getParent()) continue;
        out += std::string(first ? "" : ", ") + "{\"kind\": " + quoted(kind) +
               ", \"position\": " + point(node->getParent()->convertToWorldSpace(node->getPosition())) + "}";
        first = false;
    }
    out += "]";
    // The host's targets under the overlay's type, by rect kind.
    out += ",\n    \"targets\": [";
    first = true;
    // Relies on the rect kinds being consecutive values; one numbered outside these two ends would
    // not be listed.
    for (int kind = GuideLayer::RECT_BATTLE_BUTTON; kind <= GuideLayer::RECT_STOP_BUTTON; ++kind) {
        const std::vector<engine::Rect> rects = guide.getStencilRects(guide.getGuideType(), kind);
        if (rects.empty()) continue;
        out += std::string(first ? "" : ", ") + "{\"kind\": " + std::to_string(kind) + ", \"boxes\": [";
        for (size_t i = 0; i < rects.size(); ++i)
            out += (i ? ", " : "") + box(rects[i]);
        out += "]}";
        first = false;
    }
    // A battle guide sets this rectangle only once a guided touch hits its target; until then the
    // earlier value is printed.
    out += "],\n    \"destRect\": " + box(guide.getDestRect()) + "}";
    return out;
}

std::string GuideLayerProbe::describeRunning() {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    const GuideLayer* guide = scene ? findGuide(scene) : nullptr;
    return guide ? describe(*guide) : std::string();
}
