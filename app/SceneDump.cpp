/*
 * Builds the JSON text by appending to one string during a depth-first walk of the node tree.
 * dumpScene writes the outer object and hands the scene to writeNode, which writes one node, calls
 * itself for the children and closes the brace after them. Names and texts pass through jsonString
 * and coordinates through number, so the pieces join without further escaping.
 */
#include "SceneDump.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"
#include "engine/time/ActionManager.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace app {

using namespace engine;

namespace {

// 12.5 prints as "12.50" and ends as "12.5"; 100 prints as "100.00", and the trimming stops at the
// point, so its own zeros stay. -0.001 prints as "-0.00", is cut to "-0" and answered as "0".
std::string number(float value) {
    // Two decimals, trailing zeros dropped: positions are design units, boxes whole or half units mostly.
    std::string text = formatString("%.2f", double(value));
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// The box of the node's content rectangle in world space.
Rect worldBox(const Node* node) {
    const Size& size = node->getContentSize();
    const Vec2 corners[] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = node->convertToWorldSpace(corners[i]);
        // The first corner sets all four limits; comparing with the initial zeros would pull the
        // world origin into the box. Four corners are needed because rotation can put an extreme
        // on any of them.
        minX = i ? std::min(minX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y;
        maxX = i ? std::max(maxX, p.x) : p.x;
        maxY = i ? std::max(maxY, p.y) : p.y;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The clip (or frame range) a node-tree timeline on the node plays; "" when none plays.
std::string clipOf(const Node* node, const ActionManager& actions) {
    for (Action* action : actions.getActionsOf(node)) {
        auto* timeline = dynamic_cast<studio::Timeline*>(action);
        if (!timeline || !timeline->isPlaying()) continue;
        if (!timeline->getCurrentClip().empty()) return timeline->getCurrentClip();
        return formatString("frames %d-%d", timeline->getStartFrame(), timeline->getEndFrame());
    }
    return "";
}

void writeNode(const Node* node, const ActionManager& actions, int depth, std::string& out) {
    const std::string indent(size_t(depth) * 2, ' ');
    // A node's position is in its parent's space, so the parent converts it; a root's position is
    // used as it is.
    const Vec2 position =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const Rect box = worldBox(node);
    out += indent + "{\"kind\": " + jsonString(kindOf(node)) + ", \"name\": " + jsonString(node->getName()) +
           ", \"tag\": " + std::to_string(node->getTag()) + ", \"z\": " + std::to_string(node->getLocalZOrder()) +
           ", \"visible\": " + (node->isVisible() ? "true" : "false") + ", \"position\": [" + number(position.x) +
           ", " + number(position.y) + "], \"box\": [" + number(box.origin.x) + ", " + number(box.origin.y) + ", " +
           number(box.size.width) + ", " + number(box.size.height) + "]";
    if (auto* label = dynamic_cast<const Label*>(node)) out += ", \"text\": " + jsonString(label->getString());
    if (auto* text = dynamic_cast<const ui::Text*>(node)) out += ", \"text\": " + jsonString(text->getString());
    if (auto* atlas = dynamic_cast<const ui::GlyphText*>(node)) out += ", \"text\": " + jsonString(atlas->getString());
    if (auto* bar = dynamic_cast<const ui::LoadingBar*>(node)) out += ", \"percent\": " + number(bar->getPercent());
    const std::string clip = clipOf(node, actions);
    if (!clip.empty()) out += ", \"clip\": " + jsonString(clip);
    if (!node->getChildren().empty()) {
        out += ", \"children\": [\n";
        for (size_t i = 0; i < node->getChildren().size(); ++i) {
            writeNode(node->getChildren()[i], actions, depth + 1, out);
            // JSON allows no comma after the last element, so the last child gets only the line
            // break.
            out += i + 1 < node->getChildren().size() ? ",\n" : "\n";
        }
        out += indent + "]";
    }
    out += "}";
}

} // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // As unsigned values, bytes from 0x80 up (UTF-8 text) fail the c < 0x20 test below and are
    // copied unchanged; negative chars would pass it and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
                out += formatString("\\u%04x", c);
            else
                out += char(c);
        }
    }
    return out + "\"";
}

std::string kindOf(const Node* node) {
    // Dereferencing makes typeid answer the object's dynamic class, not Node; the pointer must not
    // be null.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. When it
    // fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Without a scene the document still stands, with tag -1 and "nodes" null. battle and guide are
// inserted unescaped, so each must already be valid JSON.
std::string dumpScene(const Scene* scene, const ActionManager& actions, const std::string& battle,
                      const std::string& guide) {
    std::string out = "{\n  \"scene\": {\"tag\": " + std::to_string(scene ? scene->getTag() : -1) + "},\n";
    out += "  \"nodes\":";
    if (scene) {
        out += "\n";
        writeNode(scene, actions, 2, out);
    } else {
        out += " null";
    }
    if (!battle.empty()) out += ",\n  \"battle\": " + battle;
    if (!guide.empty()) out += ",\n  \"guide\": " + guide;
    return out + "\n}\n";
}

} // namespace app
