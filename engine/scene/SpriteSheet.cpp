/*
 * Turns sheet text into a picture name and a list of frames, stopping at the first thing it can't
 * accept. parseSpriteSheet walks the XML from plist to metadata to frames and hands each frame's
 * dict to readFrame, which collects four values and checks them through readInteger. Failures go
 * through fail, which writes the message and returns false. The output is cleared first and filled
 * as parsing goes, so after a failure it may hold the texture name and the frames read so far;
 * callers must go by the return value.
 */
#include "SpriteSheet.h"

#include "engine/base/Number.h"

#include <tinyxml2.h>

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace engine {
namespace {

using tinyxml2::XMLElement;

// Returns false so that callers can report and leave in one statement. A null `error` drops the
// message.
bool fail(std::string* error, const std::string& fileName, const std::string& message) {
    if (error) *error = fileName + ": " + message;
    return false;
}

// The value element that follows <key>name</key> in a plist dict, or null.
const XMLElement* findValue(const XMLElement* dict, const char* name) {
    // The first key of that name wins. The result is whatever element comes next, even another
    // key, so callers must check its type; it is null when the key comes last.
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        if (key->GetText() && std::strcmp(key->GetText(), name) == 0) return key->NextSiblingElement();
    }
    return nullptr;
}

bool isNamed(const XMLElement* element, const char* name) { return std::strcmp(element->Name(), name) == 0; }

bool readInteger(const XMLElement* value, int& out) {
    // Only an <integer> element counts, so a <real> or <string> holding digits is refused. A null
    // value, from a key that was not found, is refused here too.
    if (!value || !isNamed(value, "integer") || !value->GetText()) return false;
    std::optional<int> number = parseNumber<int>(
        value->GetText(), {.blanks = true, .min = -SpriteSheet::kMaxCoordinate, .max = SpriteSheet::kMaxCoordinate});
    if (!number) return false;
    out = *number;
    return true;
}

// A frame's four numbers, each the value after the first key of its name, found in one walk over the dict's keys.
bool readFrame(const XMLElement* dict, const std::string& name, const std::string& fileName, SpriteSheet::Frame& out,
               std::string* error) {
    // The order must match the unpacking into x, y, w and h below.
    static constexpr const char* kNames[4] = {"x", "y", "width", "height"};
    const XMLElement* values[4] = {};
    bool seen[4] = {};
    int left = 4;
    for (const XMLElement* key = dict->FirstChildElement("key"); key && left > 0;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (!text) continue;
        for (int i = 0; i < 4; ++i) {
            // A repeated key is ignored, even when the first one had no value after it; that is
            // why `seen` is kept apart from the null check on `values`.
            if (seen[i] || std::strcmp(text, kNames[i]) != 0) continue;
            seen[i] = true;
            values[i] = key->NextSiblingElement();
            --left;
            break;
        }
    }
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!readInteger(values[i], numbers[i]))
            return fail(error, fileName, "frame \"" + name + "\" needs integer x, y, width and height");
    }
    auto [x, y, w, h] = numbers;
    // The range check in readInteger lets negative numbers through, so the sign is checked here: x
    // = -5 is read and then refused, while x = 0 is fine and width = 0 is not.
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
    const XMLElement* texture = metadata && isNamed(metadata, "dict") ? findValue(metadata, "texture") : nullptr;
    if (!texture || !isNamed(texture, "string") || !texture->GetText())
        return fail(error, fileName, "metadata/texture (the picture's name) is missing");
    out.textureFile = texture->GetText();
    const XMLElement* frames = findValue(root, "frames");
    if (!frames || !isNamed(frames, "dict")) return fail(error, fileName, "the frames dict is missing");
    // The names stay in the document while it lives.
    std::unordered_set<std::string_view> seen;
    // Keys and dicts must strictly alternate. Each turn takes one key and its dict.
    for (const XMLElement* key = frames->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (!isNamed(key, "key") || !key->GetText())
            return fail(error, fileName, "frames: expected a <key> with the frame name");
        std::string name = key->GetText();
        const XMLElement* dict = key->NextSiblingElement();
        if (!dict || !isNamed(dict, "dict")) return fail(error, fileName, "frame \"" + name + "\" has no dict");
        if (!seen.insert(key->GetText()).second)
            return fail(error, fileName, "frame \"" + name + "\" is declared twice");
        // Checked before adding: the 4096th frame is accepted and the next one is an error.
        if (out.frames.size() >= SpriteSheet::kMaxFrames) return fail(error, fileName, "too many frames");
        SpriteSheet::Frame frame;
        if (!readFrame(dict, name, fileName, frame, error)) return false;
        out.frames.push_back(std::move(frame));
        // Steps onto the dict just read, so that the loop's own step moves to the next key.
        key = dict;
    }
    return true;
}

} // namespace engine
