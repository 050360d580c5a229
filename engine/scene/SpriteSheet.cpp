#include "SpriteSheet.h"

#include "engine/base/Number.h"

#include <tinyxml2.h>

#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace engine {
namespace {

bool fail(std::string* error, const std::string& fileName, const std::string& message) {
    if (error) *error = fileName + ": " + message;
    return false;
}

// The elements of a document as tinyxml2 reads them.
struct XmlTree {
    using Node = const tinyxml2::XMLNode*;
    static constexpr Node kNone = nullptr;
    static bool valid(Node node) { return node != nullptr; }
    static Node firstChild(Node node, const char* name = nullptr) { return node->FirstChildElement(name); }
    static Node next(Node node, const char* name = nullptr) { return node->NextSiblingElement(name); }
    static std::string_view name(Node node) { return node->Value(); }
    static std::optional<std::string_view> text(Node node) {
        const char* text = node->ToElement()->GetText();
        return text ? std::optional<std::string_view>(text) : std::nullopt;
    }
};

// The elements of a document in the plain form every sheet is written in, read without tinyxml2's copies and
// allocations: elements with attributes, text without entities or carriage returns, and before the root element
// an XML declaration and a document type. Anything else (comments, CDATA, entities, text beside elements, a
// second root, a malformed document) is not read here, and tinyxml2 reads it. Where this reads a document, its
// tree is the one tinyxml2 makes of it: the same elements in the same order, each with the text tinyxml2 gives.
class PlainTree {
public:
    using Node = int; // an index into m_elements; 0 is the document
    static constexpr Node kNone = -1;
    static bool valid(Node node) { return node >= 0; }
    Node firstChild(Node node, const char* name = nullptr) const { return named(m_elements[node].child, name); }
    Node next(Node node, const char* name = nullptr) const { return named(m_elements[node].next, name); }
    std::string_view name(Node node) const { return m_elements[node].name; }
    std::optional<std::string_view> text(Node node) const {
        const Element& element = m_elements[node];
        return element.hasText ? std::optional<std::string_view>(element.text) : std::nullopt;
    }

    // False when `text` is not in the plain form (or not well formed).
    bool read(std::string_view text);

private:
    struct Element {
        std::string_view name;
        std::string_view text;
        bool hasText = false;
        int child = -1;
        int next = -1;
    };
    // Deeper than any sheet nests; a deeper document is left to tinyxml2 and its own limit.
    static constexpr size_t kMaxDepth = 32;

    Node named(Node node, const char* name) const {
        for (; node >= 0; node = m_elements[node].next) {
            if (!name || m_elements[node].name == name) return node;
        }
        return -1;
    }

    std::vector<Element> m_elements;
};

// The blanks tinyxml2 skips between elements (those of the C library).
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool PlainTree::read(std::string_view text) {
    m_elements.clear();
    if (std::memchr(text.data(), 0, text.size())) return false;
    const size_t size = text.size();
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < size && isBlank(text[at]))
            ++at;
    };
    // A declaration, then a document type without an internal subset: each read to its end as tinyxml2 reads it.
    skipBlanks();
    if (text.compare(at, 5, "<?xml") == 0) {
        const size_t end = text.find("?>", at);
        if (end == std::string_view::npos ||
            text.substr(at + 2, end - at - 2).find_first_of("<>") != std::string_view::npos)
            return false;
        at = end + 2;
        skipBlanks();
    }
    if (text.compare(at, 9, "<!DOCTYPE") == 0) {
        const size_t end = text.find('>', at);
        if (end == std::string_view::npos ||
            text.substr(at + 2, end - at - 2).find_first_of("<[") != std::string_view::npos)
            return false;
        at = end + 1;
    }
    m_elements.reserve(size / 16 + 1);
    m_elements.push_back(Element());
    std::vector<Node> open{0};       // the elements not closed yet, the document first
    std::vector<Node> lastChild{-1}; // the last child of each
    bool rooted = false;
    while (at < size) {
        if (text[at] != '<') {
            const size_t end = text.find('<', at);
            const std::string_view run = text.substr(at, end == std::string_view::npos ? size - at : end - at);
            at += run.size();
            bool blank = true;
            for (char c : run)
                blank = blank && isBlank(c);
            if (blank) continue; // tinyxml2 keeps no text of blanks alone before an element or an end tag
            Element& parent = m_elements[open.back()];
            if (open.size() == 1 || end == std::string_view::npos || parent.hasText || parent.child >= 0 ||
                run.find_first_of("&\r") != std::string_view::npos)
                return false;
            parent.hasText = true;
            parent.text = run;
            continue;
        }
        if (at + 1 < size && text[at + 1] == '/') {
            if (open.size() == 1) return false;
            const std::string_view name = m_elements[open.back()].name;
            const size_t end = at + 2 + name.size();
            if (text.compare(at + 2, name.size(), name) != 0 || end >= size || text[end] != '>') return false;
            at = end + 1;
            open.pop_back();
            lastChild.pop_back();
            continue;
        }
        // A start tag: its name, its attributes (each name once), then '>' or "/>".
        if ((open.size() == 1 && rooted) || m_elements[open.back()].hasText) return false;
        ++at;
        const size_t nameStart = at;
        if (at >= size || !isNameStart(text[at])) return false;
        while (at < size && isNameChar(text[at]))
            ++at;
        Element element;
        element.name = text.substr(nameStart, at - nameStart);
        std::vector<std::string_view> attributes;
        bool empty = false;
        for (;;) {
            const size_t before = at;
            skipBlanks();
            if (at < size && text[at] == '>') break;
            if (text.compare(at, 2, "/>") == 0) {
                empty = true;
                ++at;
                break;
            }
            if (at == before || at >= size || !isNameStart(text[at])) return false;
            const size_t attributeStart = at;
            while (at < size && isNameChar(text[at]))
                ++at;
            const std::string_view attribute = text.substr(attributeStart, at - attributeStart);
            for (std::string_view seen : attributes)
                if (seen == attribute) return false;
            attributes.push_back(attribute);
            if (at + 1 >= size || text[at] != '=' || (text[at + 1] != '"' && text[at + 1] != '\'')) return false;
            const size_t close = text.find(text[at + 1], at + 2);
            if (close == std::string_view::npos ||
                text.substr(at + 2, close - at - 2).find_first_of("<&\r") != std::string_view::npos)
                return false;
            at = close + 1;
        }
        ++at;
        const Node index = static_cast<Node>(m_elements.size());
        m_elements.push_back(element);
        if (lastChild.back() < 0)
            m_elements[open.back()].child = index;
        else
            m_elements[lastChild.back()].next = index;
        lastChild.back() = index;
        rooted = true;
        if (!empty) {
            if (open.size() > kMaxDepth) return false;
            open.push_back(index);
            lastChild.push_back(-1);
        }
    }
    return rooted && open.size() == 1;
}

// The value element that follows <key>name</key> in a plist dict, or none.
template <class Tree> typename Tree::Node findValue(const Tree& tree, typename Tree::Node dict, const char* name) {
    for (auto key = tree.firstChild(dict, "key"); tree.valid(key); key = tree.next(key, "key")) {
        if (tree.text(key) == std::string_view(name)) return tree.next(key);
    }
    return Tree::kNone;
}

template <class Tree> bool isNamed(const Tree& tree, typename Tree::Node node, const char* name) {
    return tree.valid(node) && tree.name(node) == name;
}

template <class Tree> bool readInteger(const Tree& tree, typename Tree::Node dict, const char* name, int& out) {
    const auto value = findValue(tree, dict, name);
    if (!isNamed(tree, value, "integer") || !tree.text(value)) return false;
    std::optional<int> number = parseNumber<int>(
        *tree.text(value), {.blanks = true, .min = -SpriteSheet::kMaxCoordinate, .max = SpriteSheet::kMaxCoordinate});
    if (!number) return false;
    out = *number;
    return true;
}

template <class Tree>
bool readFrame(const Tree& tree, typename Tree::Node dict, const std::string& name, const std::string& fileName,
               SpriteSheet::Frame& out, std::string* error) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!readInteger(tree, dict, "x", x) || !readInteger(tree, dict, "y", y) || !readInteger(tree, dict, "width", w) ||
        !readInteger(tree, dict, "height", h))
        return fail(error, fileName, "frame \"" + name + "\" needs integer x, y, width and height");
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        return fail(error, fileName, "frame \"" + name + "\" has a negative position or an empty size");
    out = SpriteSheet::Frame{name, Rect(float(x), float(y), float(w), float(h))};
    return true;
}

// The sheet in a document's tree, whichever reader made it.
template <class Tree>
bool readSheet(const Tree& tree, typename Tree::Node document, const std::string& fileName, SpriteSheet& out,
               std::string* error) {
    const auto plist = tree.firstChild(document, "plist");
    const auto root = tree.valid(plist) ? tree.firstChild(plist, "dict") : Tree::kNone;
    if (!tree.valid(root)) return fail(error, fileName, "not a property list (no <plist><dict>)");
    const auto metadata = findValue(tree, root, "metadata");
    const auto texture = isNamed(tree, metadata, "dict") ? findValue(tree, metadata, "texture") : Tree::kNone;
    if (!isNamed(tree, texture, "string") || !tree.text(texture))
        return fail(error, fileName, "metadata/texture (the picture's name) is missing");
    out.textureFile = std::string(*tree.text(texture));
    const auto frames = findValue(tree, root, "frames");
    if (!isNamed(tree, frames, "dict")) return fail(error, fileName, "the frames dict is missing");
    std::set<std::string, std::less<>> seen;
    for (auto key = tree.firstChild(frames); tree.valid(key); key = tree.next(key)) {
        if (tree.name(key) != "key" || !tree.text(key))
            return fail(error, fileName, "frames: expected a <key> with the frame name");
        std::string name(*tree.text(key));
        const auto dict = tree.next(key);
        if (!isNamed(tree, dict, "dict")) return fail(error, fileName, "frame \"" + name + "\" has no dict");
        if (!seen.insert(name).second) return fail(error, fileName, "frame \"" + name + "\" is declared twice");
        if (out.frames.size() >= SpriteSheet::kMaxFrames) return fail(error, fileName, "too many frames");
        SpriteSheet::Frame frame;
        if (!readFrame(tree, dict, name, fileName, frame, error)) return false;
        out.frames.push_back(std::move(frame));
        key = dict;
    }
    return true;
}

} // namespace

bool parseSpriteSheet(const std::string& text, const std::string& fileName, SpriteSheet& out, std::string* error) {
    out = SpriteSheet();
    // The plain form of every shipped sheet is read directly; any other document goes to tinyxml2.
    PlainTree plain;
    if (plain.read(text)) return readSheet(plain, 0, fileName, out, error);
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return fail(error, fileName, std::string("not a property list: ") + document.ErrorStr());
    return readSheet(XmlTree(), &document, fileName, out, error);
}

} // namespace engine
