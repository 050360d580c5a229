/*
 * Parses the JSON text of a node-tree file into a NodeTreeDocument and checks it strictly on the
 * way. NodeTreeReader::parse() runs the JSON parser, then a Reader goes through the nodes
 * recursively and after them the timeline, whose tracks are checked against the finished node
 * tree. Small typed helpers fetch one key each; a missing key leaves the default of the
 * description in place, while a wrong type or range is an error. Failures return false all the way
 * up, and the Reader keeps the first message. Pictures and fonts are not looked up here; that is
 * left to the building of the nodes.
 */
#include "NodeTreeReader.h"

#include "engine/files/FileSystem.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <map>
#include <set>

namespace engine::studio {
namespace {

using rapidjson::Value;

// Spellings must match exactly, case included. A new kind needs a line here and a case in the
// loader's Builder::make().
const std::map<std::string, NodeKind>& kindsByName() {
    static const std::map<std::string, NodeKind> kinds = {
        {"Node", NodeKind::NODE},
        {"Sprite", NodeKind::SPRITE},
        {"Button", NodeKind::BUTTON},
        {"Text", NodeKind::TEXT},
        {"GlyphText", NodeKind::TEXT_ATLAS},
        {"ImageView", NodeKind::IMAGE_VIEW},
        {"LoadingBar", NodeKind::LOADING_BAR},
        {"ScrollView", NodeKind::SCROLL_VIEW},
        {"Layout", NodeKind::LAYOUT},
        {"NodeTree", NodeKind::NODE_TREE},
        {"Skeleton", NodeKind::SKELETON},
    };
    return kinds;
}

// A new property needs a line here and a case in Reader::keyframe(), which decides the form of its
// values.
const std::map<std::string, TrackProperty>& propertiesByName() {
    static const std::map<std::string, TrackProperty> properties = {
        {"position", TrackProperty::POSITION}, {"scale", TrackProperty::SCALE},
        {"rotation", TrackProperty::ROTATION}, {"opacity", TrackProperty::OPACITY},
        {"visible", TrackProperty::VISIBLE},   {"frame", TrackProperty::FRAME},
    };
    return properties;
}

// Carries the file name and the path of the node being read, and collects the first error.
class Reader {
public:
    explicit Reader(std::string fileName) : m_file(std::move(fileName)) {}

    // Returns false so that callers can write "return fail(...)". Only the first message is kept,
    // so a caller may add a general one after a helper has failed without hiding the precise one.
    bool fail(const std::string& where, const std::string& message) {
        if (m_error.empty()) m_error = m_file + ": " + (where.empty() ? "" : where + ": ") + message;
        return false;
    }
    // Every key of the object is one of `known`; the first other one is an error naming it.
    bool knownKeys(const Value& json, const std::string& where, const std::set<std::string>& known) {
        for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
            // Built with the length, so a key with a zero character inside is compared whole and
            // not cut to a known one.
            std::string key(member->name.GetString(), member->name.GetStringLength());
            if (!known.count(key)) return fail(where, "unknown key \"" + key + "\"");
        }
        return true;
    }
    const std::string& error() const { return m_error; }

    bool readNode(const Value& json, const std::string& parentPath, int depth, NodeDescription& out);
    bool readTimeline(const Value& json, const NodeDescription& root, TimelineDescription& out);

private:
    // This and the next three take their place in messages from out.path or `where`, so the path
    // must be set before they run.
    bool readCommon(const Value& json, NodeDescription& out);
    bool readPictures(const Value& json, NodeDescription& out);
    bool readText(const Value& json, const std::string& where, TextStyle& out);
    bool readWidgetParts(const Value& json, NodeDescription& out);

    bool number(const Value& json, const char* key, const std::string& where, float& out, float lo, float hi);
    bool integer(const Value& json, const char* key, const std::string& where, int& out, int lo, int hi);
    bool boolean(const Value& json, const char* key, const std::string& where, bool& out);
    bool string(const Value& json, const char* key, const std::string& where, std::string& out);
    bool pair(const Value& json, const char* key, const std::string& where, float& a, float& b);
    bool colour(const Value& json, const char* key, const std::string& where, Color4B& out);
    bool keyframe(const Value& json, TrackProperty property, const std::string& where, Keyframe& out);

    std::string m_file;
    std::string m_error;
    // Counted over the whole file and not per branch, so that a wide tree is limited as well as a
    // deep one.
    int m_nodes = 0;
};

// Bound on either side of zero for positions, scales, angles and the like.
constexpr float kHuge = 1.0e6f;

// The keys each kind of object may have; anything else is a misspelling or a key of another format.
const std::set<std::string> kTextKeys = {"text",   "font",         "fontSize",     "textColor",   "hAlign",
                                         "vAlign", "outlineColor", "outlineWidth", "shadowColor", "shadowOffset"};
// One set serves all kinds of node. A key that means nothing for a kind, such as "percent" on a
// Sprite, is therefore accepted and its type checked, but the builder makes no use of it.
const std::set<std::string>& nodeKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> all = {"name",         "type",      "tag",       "position",  "anchor",     "scale",
                                     "rotation",     "z",         "visible",   "opacity",   "color",      "flipX",
                                     "size",         "frame",     "file",      "normal",    "pressed",    "disabled",
                                     "touchEnabled", "enabled",   "scale9",    "percent",   "direction",  "bounce",
                                     "clipping",     "scrollBar", "atlasFile", "itemWidth", "itemHeight", "startChar",
                                     "capInsets",    "innerSize", "title",     "children"};
        all.insert(kTextKeys.begin(), kTextKeys.end());
        return all;
    }();
    return keys;
}
const std::set<std::string> kDocumentKeys = {"root", "timeline"};
const std::set<std::string> kTimelineKeys = {"lastFrame", "clips", "events", "tracks"};
const std::set<std::string> kClipKeys = {"name", "start", "end"};
const std::set<std::string> kEventKeys = {"frame", "name"};
const std::set<std::string> kTrackKeys = {"node", "property", "keys"};
const std::set<std::string> kKeyframeKeys = {"frame", "value"};

// The pattern shared by the helpers below: a missing key is a success that leaves `out` alone, and
// `out` is written only once the value has passed. A caller that requires a key must test for it
// itself.
bool Reader::number(const Value& json, const char* key, const std::string& where, float& out, float lo, float hi) {
    auto found = json.FindMember(key);
    if (found == json.MemberEnd()) return true;
    if (!found->value.IsNumber()) return fail(where, std::string("\"") + key + "\" must be a number");
    double value = found->value.GetDouble();
    // Checked as a double, before narrowing: 1e300 is reported as out of range here, where a float
    // could not hold it.
    if (!std::isfinite(value) || value < lo || value > hi)
        return fail(where, std::string("\"") + key + "\" is out of range");
    out = float(value);
    return true;
}

bool Reader::integer(const Value& json, const char* key, const std::string& where, int& out, int lo, int hi) {
    auto found = json.FindMember(key);
    if (found == json.MemberEnd()) return true;
    // IsInt() also refuses 3.0 and whole numbers that do not fit 32 bits, so GetInt() below is
    // exact.
    if (!found->value.IsInt()) return fail(where, std::string("\"") + key + "\" must be an integer");
    int value = found->value.GetInt();
    if (value < lo || value > hi) return fail(where, std::string("\"") + key + "\" is out of range");
    out = value;
    return true;
}

bool Reader::boolean(const Value& json, const char* key, const std::string& where, bool& out) {
    auto found = json.FindMember(key);
    if (found == json.MemberEnd()) return true;
    // The numbers 0 and 1 are not taken for booleans.
    if (!found->value.IsBool()) return fail(where, std::string("\"") + key + "\" must be true or false");
    out = found->value.GetBool();
    return true;
}

bool Reader::string(const Value& json, const char* key, const std::string& where, std::string& out) {
    auto found = json.FindMember(key);
    if (found == json.MemberEnd()) return true;
    if (!found->value.IsString()) return fail(where, std::string("\"") + key + "\" must be a string");
    // Copied by length, so a zero character inside the string does not cut it short.
    out.assign(found->value.GetString(), found->value.GetStringLength());
    return true;
}

bool Reader::pair(const Value& json, const char* key, const std::string& where, float& a, float& b) {
    auto found = json.FindMember(key);
    if (found == json.MemberEnd()) return true;
    const Value& v = found->value;
    // The type and the size come first, since indexing is valid only on an array that has both
    // elements.
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber())
        return fail(where, std::string("\"") + key + "\" must be [number, number]");
    double x = v[0].GetDouble(), y = v[1].GetDouble();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kHuge || std::fabs(y) > kHuge)
        return fail(where, std::string("\"") + key + "\" is out of range");
    // Both parts are written only after both have passed, so a failure does not leave half a pair
    // behind.
    a = float(x);
    b = float(y);
    return true;
}

bool Reader::colour(const Value& json, const char* key, const std::string& where, Color4B& out) {
    auto found = json.FindMember(key);
    if (found == json.MemberEnd()) return true;
    const Value& v = found->value;
    bool ok = v.IsArray() && (v.Size() == 3 || v.Size() == 4);
    // Alpha starts at 255, so three parts give an opaque colour: [255, 0, 0] becomes (255, 0, 0,
    // 255).
    int parts[4] = {255, 255, 255, 255};
    // `ok` is part of the loop condition: a value that is no array is not indexed, and the first
    // bad part ends the loop.
    for (rapidjson::SizeType i = 0; ok && i < v.Size(); ++i) {
        ok = v[i].IsInt() && v[i].GetInt() >= 0 && v[i].GetInt() <= 255;
        if (ok) parts[i] = v[i].GetInt();
    }
    if (!ok) return fail(where, std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a] with 0-255 parts");
    out = Color4B(uint8_t(parts[0]), uint8_t(parts[1]), uint8_t(parts[2]), uint8_t(parts[3]));
    return true;
}

bool Reader::readText(const Value& json, const std::string& where, TextStyle& out) {
    // Starts from the present colour, so a missing "textColor" writes the same value back. An
    // alpha given in the file is dropped below, as the style keeps three parts only.
    Color4B colourValue(out.color);
    if (!string(json, "text", where, out.text) || !string(json, "font", where, out.font) ||
        !number(json, "fontSize", where, out.fontSize, 1.0f, 512.0f) ||
        !colour(json, "textColor", where, colourValue) || !integer(json, "hAlign", where, out.hAlign, 0, 2) ||
        !integer(json, "vAlign", where, out.vAlign, 0, 2))
        return false;
    out.color = Color3B(colourValue.r, colourValue.g, colourValue.b);
    // Presence is tested apart from reading, because colour() also succeeds on a missing key and
    // the optional must then stay empty. Without "outlineColor" the "outlineWidth" is not read at
    // all.
    if (json.HasMember("outlineColor")) {
        Color4B outline;
        if (!colour(json, "outlineColor", where, outline) ||
            !integer(json, "outlineWidth", where, out.outlineWidth, 0, 32))
            return false;
        out.outlineColor = outline;
        // A width of 0 or none at all becomes 1, so that a colour alone is enough to ask for an
        // outline.
        if (out.outlineWidth == 0) out.outlineWidth = 1;
    }
    // The offset counts only together with the colour; if it is missing, the default of (2, -2)
    // stays.
    if (json.HasMember("shadowColor")) {
        Color4B shadow;
        if (!colour(json, "shadowColor", where, shadow) ||
            !pair(json, "shadowOffset", where, out.shadowOffset.x, out.shadowOffset.y))
            return false;
        out.shadowColor = shadow;
    }
    return true;
}

bool Reader::readCommon(const Value& json, NodeDescription& out) {
    const std::string& where = out.path;
    Color4B tint(out.color);
    float width = -1.0f, height = -1.0f;
    // The chain stops at the first failure, so keys are reported in this order and not in that of
    // the file.
    if (!integer(json, "tag", where, out.tag, -1000000000, 1000000000) ||
        !pair(json, "position", where, out.position.x, out.position.y) ||
        !pair(json, "anchor", where, out.anchor.x, out.anchor.y) ||
        !pair(json, "scale", where, out.scale.x, out.scale.y) ||
        !number(json, "rotation", where, out.rotation, -kHuge, kHuge) ||
        !integer(json, "z", where, out.z, -1000000, 1000000) || !boolean(json, "visible", where, out.visible) ||
        !integer(json, "opacity", where, out.opacity, 0, 255) || !colour(json, "color", where, tint) ||
        !boolean(json, "flipX", where, out.flipX) || !pair(json, "size", where, width, height))
        return false;
    // Alpha in "color" is dropped; transparency comes from "opacity".
    out.color = Color3B(tint.r, tint.g, tint.b);
    if (json.HasMember("size")) {
        // pair() lets negative numbers through, as positions need them, so sizes are checked here.
        // Zero is allowed.
        if (width < 0 || height < 0) return fail(where, "\"size\" must not be negative");
        out.size = Size(width, height);
    }
    return true;
}

bool Reader::readPictures(const Value& json, NodeDescription& out) {
    const std::string& where = out.path;
    // Only the types are checked here; whether a frame or file exists is found out when the node
    // is made, after the screen has loaded its sheets.
    return string(json, "frame", where, out.frame) && string(json, "file", where, out.file) &&
           string(json, "normal", where, out.normal) && string(json, "pressed", where, out.pressed) &&
           string(json, "disabled", where, out.disabled);
}

// Reads the widget keys for every kind of node and then applies the rules that depend on the kind,
// so out.kind must be set already.
bool Reader::readWidgetParts(const Value& json, NodeDescription& out) {
    const std::string& where = out.path;
    bool touch = false;
    // The optional is filled only when the key is there; the builder can then tell "false" from
    // "not given" and leave the widget's own setting alone.
    if (json.HasMember("touchEnabled")) {
        if (!boolean(json, "touchEnabled", where, touch)) return false;
        out.touchEnabled = touch;
    }
    std::string direction, start;
    if (!boolean(json, "enabled", where, out.enabled) || !boolean(json, "scale9", where, out.scale9) ||
        !number(json, "percent", where, out.percent, -kHuge, kHuge) || !string(json, "direction", where, direction) ||
        !boolean(json, "bounce", where, out.bounce) || !boolean(json, "clipping", where, out.clipping) ||
        !boolean(json, "scrollBar", where, out.scrollBar) || !string(json, "atlasFile", where, out.atlasFile) ||
        !integer(json, "itemWidth", where, out.itemWidth, 0, 4096) ||
        !integer(json, "itemHeight", where, out.itemHeight, 0, 4096) || !string(json, "startChar", where, start))
        return false;
    if (auto insets = json.FindMember("capInsets"); insets != json.MemberEnd()) {
        const Value& v = insets->value;
        // Exactly four numbers from 0 to kHuge. As with colours, the first bad one ends the loop
        // and the description is left unchanged.
        bool ok = v.IsArray() && v.Size() == 4;
        float parts[4] = {};
        for (rapidjson::SizeType i = 0; ok && i < 4; ++i) {
            ok = v[i].IsNumber() && v[i].GetDouble() >= 0 && v[i].GetDouble() <= kHuge;
            if (ok) parts[i] = float(v[i].GetDouble());
        }
        if (!ok) return fail(where, "\"capInsets\" must be [x, y, width, height] with non-negative numbers");
        out.capInsets = Rect(parts[0], parts[1], parts[2], parts[3]);
    }
    if (json.HasMember("startChar")) {
        // The size is in bytes, so the character must be a one-byte one: "A" passes, while an
        // accented letter, two bytes or more in UTF-8, is refused along with the empty string.
        if (start.size() != 1) return fail(where, "\"startChar\" must be one character");
        out.startChar = start[0];
    }
    // One key serves two fields: vertical or horizontal turns a scroll view, left or right a
    // loading bar. Each pair of words leaves the other field at its default, and the word is not
    // compared with the node's kind. An empty string counts as not given.
    if (!direction.empty()) {
        if (direction == "vertical" || direction == "horizontal") {
            out.vertical = direction == "vertical";
        } else if (direction == "left" || direction == "right") {
            out.barFromRight = direction == "right";
        } else {
            return fail(where, "\"direction\" must be vertical, horizontal, left or right");
        }
    }
    float iw = 0, ih = 0;
    if (json.HasMember("innerSize")) {
        if (!pair(json, "innerSize", where, iw, ih)) return false;
        if (iw < 0 || ih < 0) return fail(where, "\"innerSize\" must not be negative");
        out.innerSize = Size(iw, ih);
    }
    // The description's default is no clipping; a scroll view turns that round, but an explicit
    // "clipping": false still holds.
    if (out.kind == NodeKind::SCROLL_VIEW && !json.HasMember("clipping")) out.clipping = true;
    // Checked after everything is read, so that the builder can count on a picture name and on
    // glyph sizes above zero.
    if (out.kind == NodeKind::TEXT_ATLAS && (out.atlasFile.empty() || out.itemWidth <= 0 || out.itemHeight <= 0))
        return fail(where, "a GlyphText needs \"atlasFile\", \"itemWidth\" and \"itemHeight\"");
    if (out.kind == NodeKind::NODE_TREE && out.file.empty()) return fail(where, "a NodeTree needs \"file\"");
    return true;
}

// Reads one node and, recursively, its children. The name comes first because the path used in all
// later messages is made from it, and the kind comes before the widget keys, which depend on it.
bool Reader::readNode(const Value& json, const std::string& parentPath, int depth, NodeDescription& out) {
    if (!json.IsObject()) return fail(parentPath, "a node must be an object");
    // Counted before the test, so the file may hold exactly kMaxNodes nodes, the root among them.
    if (++m_nodes > NodeTreeReader::kMaxNodes) return fail(parentPath, "too many nodes");
    // The root is at depth 0, so kMaxDepth levels may lie below it. This also bounds the
    // recursion, which the iterative JSON parsing does not do.
    if (depth > NodeTreeReader::kMaxDepth) return fail(parentPath, "nodes nested too deep");
    // The node has no path of its own yet, so a bad name is reported under its parent's.
    if (!string(json, "name", parentPath, out.name)) return false;
    // A child "ok" of "menu" becomes "menu/ok". Only a root without a name ends up with an empty
    // path and is shown as "(root)"; its children are then "(root)/ok" and so on.
    out.path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
    if (out.path.empty()) out.path = "(root)";
    std::string type = "Node";
    if (!string(json, "type", out.path, type)) return false;
    auto kind = kindsByName().find(type);
    if (kind == kindsByName().end()) return fail(out.path, "unknown node type \"" + type + "\"");
    out.kind = kind->second;
    out.typeName = type;
    if (!knownKeys(json, out.path, nodeKeys())) return false;
    if (!readCommon(json, out) || !readPictures(json, out) || !readWidgetParts(json, out)) return false;
    // With a "title" object the text keys are taken from there, and those directly on the node are
    // not read; otherwise the node's own keys fill the same TextStyle.
    if (auto title = json.FindMember("title"); title != json.MemberEnd()) {
        if (!title->value.IsObject()) return fail(out.path, "\"title\" must be an object");
        if (!knownKeys(title->value, out.path + " title", kTextKeys)) return false;
        if (!readText(title->value, out.path, out.text)) return false;
    } else if (!readText(json, out.path, out.text)) {
        return false;
    }
    auto children = json.FindMember("children");
    if (children == json.MemberEnd()) return true;
    if (!children->value.IsArray()) return fail(out.path, "\"children\" must be an array");
    for (const Value& child : children->value.GetArray()) {
        // Each child is owned by its parent's list, and it is added only once its whole subtree
        // has been read.
        auto description = std::make_unique<NodeDescription>();
        if (!readNode(child, out.path, depth + 1, *description)) return false;
        out.children.push_back(std::move(description));
    }
    return true;
}

// Follows a track's path down from the root, whose own name is not part of it, unlike in
// NodeDescription::path. For "panel/ok" the first round cuts out "panel" and moves start to 6, the
// second finds no more slash, takes "ok" and answers true if that child exists. The contents of a
// nested file are not in the tree, so a path cannot lead into them.
bool nodeExists(const NodeDescription& root, const std::string& path) {
    if (path.empty()) return true;
    const NodeDescription* node = &root;
    size_t start = 0;
    // Equality is allowed so that a trailing slash still gets its round: after "a/" the start is
    // 2, the same as the size, and a child with an empty name is looked for.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const NodeDescription* next = nullptr;
        // The first child of that name is taken, with no going back: when two siblings are called
        // "panel", only the first one's children are searched.
        for (const auto& child : node->children) {
            if (child->name == name) {
                next = child.get();
                break;
            }
        }
        if (!next) return false;
        node = next;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
    return false;
}

// Reads one key of a track; the property decides which JSON type "value" must have and which field
// of the Keyframe it fills.
bool Reader::keyframe(const Value& json, TrackProperty property, const std::string& where, Keyframe& out) {
    if (!json.IsObject()) return fail(where, "a key must be an object");
    if (!knownKeys(json, where, kKeyframeKeys)) return false;
    // Tested here because integer() takes a missing key as a success, which would silently put the
    // key at frame 0. The test for "value" has the same reason.
    if (!json.HasMember("frame")) return fail(where, "a key needs \"frame\"");
    if (!integer(json, "frame", where, out.frame, 0, NodeTreeReader::kMaxFrame)) return false;
    auto value = json.FindMember("value");
    if (value == json.MemberEnd()) return fail(where, "a key needs \"value\"");
    const Value& v = value->value;
    switch (property) {
    case TrackProperty::POSITION:
    case TrackProperty::SCALE:
        return pair(json, "value", where, out.x, out.y);
    case TrackProperty::ROTATION:
        return number(json, "value", where, out.x, -kHuge, kHuge);
    case TrackProperty::OPACITY:
        return number(json, "value", where, out.x, 0.0f, 255.0f);
    case TrackProperty::VISIBLE:
        if (!v.IsBool()) return fail(where, "a visible key's value must be true or false");
        // Kept as a number, so that a visible key uses the same field as rotation and opacity.
        out.x = v.GetBool() ? 1.0f : 0.0f;
        return true;
    case TrackProperty::FRAME:
        if (!v.IsString()) return fail(where, "a frame key's value must be a frame name");
        // The name is not looked up, as the sheets need not be loaded while a file is parsed.
        out.frameName = v.GetString();
        return true;
    }
    return false;
}

// Needs the finished node tree, since every track must name a node in it. Clips, events and tracks
// may each be missing; what is there also feeds `largest`, from which the length is taken when the
// file gives none.
bool Reader::readTimeline(const Value& json, const NodeDescription& root, TimelineDescription& out) {
    const std::string where = "timeline";
    if (!json.IsObject()) return fail(where, "must be an object");
    if (!knownKeys(json, where, kTimelineKeys)) return false;
    // -1 stands for "not given"; the file itself cannot hold it, as the range starts at 0.
    int lastFrame = -1;
    if (!integer(json, "lastFrame", where, lastFrame, 0, NodeTreeReader::kMaxFrame)) return false;
    int largest = 0;
    if (auto clips = json.FindMember("clips"); clips != json.MemberEnd()) {
        if (!clips->value.IsArray()) return fail(where, "\"clips\" must be an array");
        std::set<std::string> names;
        for (const Value& item : clips->value.GetArray()) {
            Clip clip;
            // The helpers would accept missing keys and leave a clip without a name over frames 0
            // to 0, so all three are required up front.
            if (!item.IsObject() || !item.HasMember("name") || !item.HasMember("start") || !item.HasMember("end"))
                return fail(where, "a clip needs \"name\", \"start\" and \"end\"");
            if (!knownKeys(item, where + " clip", kClipKeys)) return false;
            if (!string(item, "name", where, clip.name) ||
                !integer(item, "start", where, clip.start, 0, NodeTreeReader::kMaxFrame) ||
                !integer(item, "end", where, clip.end, 0, NodeTreeReader::kMaxFrame))
                return false;
            // A clip may start and end on the same frame.
            if (clip.end < clip.start) return fail(where, "clip \"" + clip.name + "\" ends before it starts");
            // insert() reports false in `second` when the name is already in the set.
            if (!names.insert(clip.name).second) return fail(where, "clip \"" + clip.name + "\" is declared twice");
            largest = std::max(largest, clip.end);
            out.clips.push_back(clip);
        }
    }
    if (auto events = json.FindMember("events"); events != json.MemberEnd()) {
        if (!events->value.IsArray()) return fail(where, "\"events\" must be an array");
        for (const Value& item : events->value.GetArray()) {
            FrameEventDescription event;
            // The frame is required, but the name is not: an event without one keeps an empty
            // name.
            if (!item.IsObject() || !item.HasMember("frame")) return fail(where, "an event needs \"frame\"");
            if (!knownKeys(item, where + " event", kEventKeys)) return false;
            if (!integer(item, "frame", where, event.frame, 0, NodeTreeReader::kMaxFrame) ||
                !string(item, "name", where, event.name))
                return false;
            largest = std::max(largest, event.frame);
            out.events.push_back(event);
        }
    }
    if (auto tracks = json.FindMember("tracks"); tracks != json.MemberEnd()) {
        if (!tracks->value.IsArray()) return fail(where, "\"tracks\" must be an array");
        for (const Value& item : tracks->value.GetArray()) {
            TimelineTrack track;
            std::string property;
            // When string() fails it has recorded its own message first, so the general one here
            // shows only when the item is no object. A missing "node" passes and means the root; a
            // missing "property" is caught below as an unknown one.
            if (!item.IsObject() || !string(item, "node", where, track.nodePath) ||
                !string(item, "property", where, property))
                return fail(where, "a track must be an object with \"node\" and \"property\"");
            std::string trackWhere = where + " track " + (track.nodePath.empty() ? "(root)" : track.nodePath);
            if (!knownKeys(item, trackWhere, kTrackKeys)) return false;
            auto found = propertiesByName().find(property);
            if (found == propertiesByName().end()) return fail(trackWhere, "unknown property \"" + property + "\"");
            track.property = found->second;
            if (!nodeExists(root, track.nodePath)) return fail(trackWhere, "no such node");
            auto keys = item.FindMember("keys");
            // An empty list is refused, so every track that gets through has at least one key.
            if (keys == item.MemberEnd() || !keys->value.IsArray() || keys->value.Empty())
                return fail(trackWhere, "\"keys\" must be a non-empty array");
            for (const Value& key : keys->value.GetArray()) {
                Keyframe frame;
                if (!keyframe(key, track.property, trackWhere, frame)) return false;
                // Strictly ascending: frames 0, 10, 20 pass, while 0, 10, 10 fail. Two keys of a
                // track therefore never share a frame, and the distance between neighbours is at
                // least 1.
                if (!track.keys.empty() && frame.frame <= track.keys.back().frame)
                    return fail(trackWhere, "keys must be in ascending frame order");
                largest = std::max(largest, frame.frame);
                track.keys.push_back(frame);
            }
            out.tracks.push_back(std::move(track));
        }
    }
    // With a clip ending at 60, an event at 75 and the last key at 40, a missing "lastFrame"
    // becomes 75. An explicit value is kept as it is, 0 included.
    out.lastFrame = lastFrame >= 0 ? lastFrame : largest;
    // Can fail only with an explicit "lastFrame", since a derived one is at least as large as
    // every clip's end: a clip up to 60 in a timeline of 50 is an error. It has to wait until
    // here, when the length is known.
    for (const Clip& clip : out.clips) {
        if (clip.end > out.lastFrame) return fail(where, "clip \"" + clip.name + "\" ends after the last frame");
    }
    return true;
}

} // namespace

// On success `out` holds the whole document; on failure its root is null and `error`, if given,
// has the message. On success `error` is not touched.
bool NodeTreeReader::parse(const std::string& text, const std::string& fileName, NodeTreeDocument& out,
                           std::string* error) {
    // Clears whatever a reused document still held, so that no old timeline or children mix with
    // the new ones.
    out = NodeTreeDocument();
    out.file = fileName;
    Reader reader(fileName);
    rapidjson::Document json;
    // Iterative parsing: deep nesting in a damaged file must not exhaust the stack.
    json.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    bool ok = true;
    // The order of the tests matters: a failed parse leaves no document to look into, and
    // HasMember() may be called only on an object.
    if (json.HasParseError()) {
        ok = reader.fail("", std::string("not a node-tree file: ") + rapidjson::GetParseError_En(json.GetParseError()) +
                                 " at offset " + std::to_string(json.GetErrorOffset()));
    } else if (!json.IsObject() || !json.HasMember("root")) {
        ok = reader.fail("", "not a node-tree file (no \"root\" object)");
    } else if (!reader.knownKeys(json, "", kDocumentKeys)) {
        ok = false;
    } else {
        out.root = std::make_unique<NodeDescription>();
        ok = reader.readNode(json["root"], "", 0, *out.root);
        // The nodes are read first because the tracks are checked against them.
        if (ok && json.HasMember("timeline")) ok = reader.readTimeline(json["timeline"], *out.root, out.timeline);
    }
    if (!ok) {
        if (error) *error = reader.error();
        // Drops the partly read tree, so a caller cannot build nodes from half a file.
        out.root.reset();
    }
    return ok;
}

bool NodeTreeReader::readFile(const std::string& fileName, NodeTreeDocument& out, std::string* error) {
    // Told apart from an empty file, which would otherwise give a confusing JSON error. In this
    // case `out` is left as it was, since parse() has not run.
    if (!FileSystem::getInstance().isFileExist(fileName)) {
        if (error) *error = fileName + ": node-tree file not found";
        return false;
    }
    return parse(FileSystem::getInstance().getStringFromFile(fileName), fileName, out, error);
}

} // namespace engine::studio
