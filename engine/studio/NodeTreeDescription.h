#pragma once

#include "engine/base/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::studio {

// The plain contents of a node-tree file (".csb", our JSON format; docs/csb-format.md), before any node is
// made. The reader fills it and checks it; the builder turns it into nodes.

enum class NodeKind {
    NODE,
    SPRITE,
    BUTTON,
    TEXT,
    TEXT_ATLAS,
    IMAGE_VIEW,
    LOADING_BAR,
    SCROLL_VIEW,
    LAYOUT,
    NODE_TREE,
    SKELETON
};

// Text of a label-like node (a Text node, a button's title).
struct TextStyle {
    std::string text;
    std::string font; // TTF file; empty = the platform's default font
    float fontSize = 20.0f;
    Color3B color = Color3B::WHITE;
    int hAlign = 0; // 0 left, 1 centre, 2 right
    int vAlign = 0; // 0 top, 1 centre, 2 bottom
    std::optional<Color4B> outlineColor;
    int outlineWidth = 0;
    std::optional<Color4B> shadowColor;
    Vec2 shadowOffset{2.0f, -2.0f};
};

struct NodeDescription {
    NodeKind kind = NodeKind::NODE;
    std::string typeName; // as written ("Sprite", ...)
    std::string name;
    std::string path; // names from the root, joined by '/'; used in messages
    int tag = -1;
    Vec2 position;
    Vec2 anchor{0.5f, 0.5f};
    std::optional<Size> size;
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f; // degrees, clockwise
    int z = 0;
    bool visible = true;
    int opacity = 255;
    Color3B color = Color3B::WHITE;
    bool flipX = false;

    // Pictures: a frame name from the frame cache or a file for the texture cache.
    std::string frame;
    std::string file;
    // Button pictures (frame names).
    std::string normal, pressed, disabled;
    bool enabled = true;
    std::optional<bool> touchEnabled;
    TextStyle text; // Text node, button title, text-atlas string in text.text
    // Image view / button nine-slice.
    bool scale9 = false;
    Rect capInsets;
    // Text atlas: the glyph picture, glyph size, and the first character of the picture.
    std::string atlasFile;
    int itemWidth = 0, itemHeight = 0;
    char startChar = '0';
    // Loading bar.
    float percent = 100.0f;
    bool barFromRight = false;
    // Scroll view and layout.
    bool vertical = true;
    std::optional<Size> innerSize;
    bool bounce = true;
    bool clipping = false;
    bool scrollBar = true;

    std::vector<std::unique_ptr<NodeDescription>> children;
};

// Animated property of a timeline track.
enum class TrackProperty { POSITION, SCALE, ROTATION, OPACITY, VISIBLE, FRAME };

struct Keyframe {
    int frame = 0;
    float x = 0.0f, y = 0.0f; // position / scale use both, rotation and opacity x, visible x != 0
    std::string frameName;    // FRAME track
};

struct TimelineTrack {
    std::string nodePath; // "" = the root, else names joined by '/'
    TrackProperty property = TrackProperty::POSITION;
    std::vector<Keyframe> keys; // ascending frames
};

struct Clip {
    std::string name;
    int start = 0, end = 0;
};

struct FrameEventDescription {
    int frame = 0;
    std::string name;
};

struct TimelineDescription {
    int lastFrame = 0; // the timeline runs over frames 0..lastFrame
    std::vector<Clip> clips;
    std::vector<FrameEventDescription> events;
    std::vector<TimelineTrack> tracks;
};

struct NodeTreeDocument {
    std::string file;
    std::unique_ptr<NodeDescription> root;
    TimelineDescription timeline;
};

} // namespace engine::studio
