#include "SpriteSheet.h"

#include "engine/base/Number.h"

#include <tinyxml2.h>

#include <set>

namespace engine {
namespace {

using tinyxml2::XMLElement;

bool fail(std::string* error, const std::string& fileName, const std::string& message) {
    if (error) *error = fileName + ": " + message;
    return false;
}

// The value element that follows <key>name</key> in a plist dict, or null.
const XMLElement* findValue(const XMLElement* dict, const char* name) {
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        if (key->GetText() && std::string(key->GetText()) == name) return key->NextSiblingElement();
    }
    return nullptr;
}

bool readInteger(const XMLElement* dict, const char* name, int& out) {
    const XMLElement* value = findValue(dict, name);
    if (!value || std::string(value->Name()) != "integer" || !value->GetText()) return false;
    std::optional<int> number = parseNumber<int>(
        value->GetText(), {.blanks = true, .min = -SpriteSheet::kMaxCoordinate, .max = SpriteSheet::kMaxCoordinate});
    if (!number) return false;
    out = *number;
    return true;
}

bool readFrame(const XMLElement* dict, const std::string& name, const std::string& fileName, SpriteSheet::Frame& out,
               std::string* error) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!readInteger(dict, "x", x) || !readInteger(dict, "y", y) || !readInteger(dict, "width", w) ||
        !readInteger(dict, "height", h))
        return fail(error, fileName, "frame \"" + name + "\" needs integer x, y, width and height");
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        return fail(error, fileName, "frame \"" + name + "\" has a negative position or an empty size");
    out = SpriteSheet::Frame{name, Rect(float(x), float(y), float(w), float(h))};
    return true;
}

} // namespace

bool parseSpriteSheet(const std::string& text, const std::string& fileName, SpriteSheet& out, std::string* error) {
    out = SpriteSheet();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return fail(error, fileName, std::string("not a property list: ") + document.ErrorStr());
    const XMLElement* plist = document.FirstChildElement("plist");
    const XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!root) return fail(error, fileName, "not a property list (no <plist><dict>)");
    const XMLElement* metadata = findValue(root, "metadata");
    const XMLElement* texture =
        metadata && std::string(metadata->Name()) == "dict" ? findValue(metadata, "texture") : nullptr;
    if (!texture || std::string(texture->Name()) != "string" || !texture->GetText())
        return fail(error, fileName, "metadata/texture (the picture's name) is missing");
    out.textureFile = texture->GetText();
    const XMLElement* frames = findValue(root, "frames");
    if (!frames || std::string(frames->Name()) != "dict") return fail(error, fileName, "the frames dict is missing");
    std::set<std::string> seen;
    for (const XMLElement* key = frames->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::string(key->Name()) != "key" || !key->GetText())
            return fail(error, fileName, "frames: expected a <key> with the frame name");
        std::string name = key->GetText();
        const XMLElement* dict = key->NextSiblingElement();
        if (!dict || std::string(dict->Name()) != "dict")
            return fail(error, fileName, "frame \"" + name + "\" has no dict");
        if (!seen.insert(name).second) return fail(error, fileName, "frame \"" + name + "\" is declared twice");
        if (out.frames.size() >= SpriteSheet::kMaxFrames) return fail(error, fileName, "too many frames");
        SpriteSheet::Frame frame;
        if (!readFrame(dict, name, fileName, frame, error)) return false;
        out.frames.push_back(frame);
        key = dict;
    }
    return true;
}

} // namespace engine
