/*
 * Turns the text of a map file into a TiledMapInfo, or into one error message and an empty map.
 * readFile checks the size, loads the bytes and hands them to readText, which runs a Parser over
 * them. The Parser checks the root element first, then reads the tilesets and after them the
 * layers, object groups and nested groups, because each tile id is checked against the tilesets
 * already stored. Its read methods return false at the first problem, after fail has written the
 * message, and that false is passed straight up the call chain. The lookup methods of the map
 * types stand at the top and work on the finished data.
 */
#include "TiledMapReader.h"

#include "engine/base/Number.h"
#include "engine/files/FileSystem.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace engine {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Expects a gid without flip flags. Answers an empty rectangle for a gid outside this tileset.
// With firstGid 1, 4 columns, 32 x 32 tiles, margin 1 and spacing 2, gid 7 has index 6, so column
// 2 and row 1, and its corner is at x = 1 + 2 * 34 = 69, y = 1 + 34 = 35.
Rect TiledTileset::tileRectInImage(uint32_t gid) const {
    // The columns test also keeps the modulo and division below from dividing by zero in a tileset
    // that was not filled by the reader.
    if (!containsGid(gid) || columns <= 0) return Rect::ZERO;
    int index = static_cast<int>(gid - static_cast<uint32_t>(firstGid));
    int column = index % columns, row = index / columns;
    return {static_cast<float>(margin + column * (tileWidth + spacing)),
            static_cast<float>(margin + row * (tileHeight + spacing)), static_cast<float>(tileWidth),
            static_cast<float>(tileHeight)};
}

uint32_t TiledTileLayer::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // The row is widened to size_t before the multiplication, so the index is not computed in int.
    // Relies on cells holding width * height entries, which readCells ensures for layers that come
    // from a file.
    return cells[static_cast<size_t>(y) * width + x] & ~FLAG_MASK;
}

// Linear search that returns a copy, so the caller may keep or change the result without touching
// the group. The reader stores "name" as empty text for objects without one, so searching for an
// empty name finds the first unnamed object.
ValueMap TiledObjectGroup::getObject(const std::string& objectName) const {
    for (const Value& object : objects) {
        const ValueMap& fields = object.asValueMap();
        auto it = fields.find("name");
        if (it != fields.end() && it->second.asString() == objectName) return fields;
    }
    return {};
}

// The pointer leads into objectGroups, so it is valid only as long as this map info lives and that
// vector is not changed.
const TiledObjectGroup* TiledMapInfo::findObjectGroup(const std::string& groupName) const {
    for (const TiledObjectGroup& group : objectGroups)
        if (group.name == groupName) return &group;
    return nullptr;
}

// Accepts a raw cell value, since the flags are stripped first. Tileset ranges do not overlap, so
// the first match is the only one. Gid 0, the empty cell, finds nothing because the reader demands
// a firstGid of at least 1.
const TiledTileset* TiledMapInfo::findTileset(uint32_t gid) const {
    gid &= ~TiledTileLayer::FLAG_MASK;
    for (const TiledTileset& tileset : tilesets)
        if (tileset.containsGid(gid)) return &tileset;
    return nullptr;
}

namespace {

// ---- strict text to number -------------------------------------------------------------------------------

// The whole text (blanks around it allowed) is a number within [min, max].
bool parseInteger(const char* text, long long min, long long max, long long& out) {
    std::optional<long long> value =
        text ? parseNumber<long long>(text, {.blanks = true, .min = min, .max = max}) : std::nullopt;
    if (value) out = *value;
    return value.has_value();
}

// In any process locale: "12.5" reads the same whatever LC_NUMERIC says.
bool parseReal(const char* text, double& out) {
    std::optional<double> value = text ? parseNumber<double>(text, {.blanks = true}) : std::nullopt;
    if (value) out = *value;
    return value.has_value();
}

// ---- base64 and inflate ----------------------------------------------------------------------------------

int base64Digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes standard base64, white space ignored; '=' only as padding at the end.
bool decodeBase64(const char* text, std::vector<uint8_t>& out, std::string& why) {
    out.clear();
    uint32_t buffer = 0;
    int bits = 0, digits = 0, padding = 0;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int digit = base64Digit(c);
        // Once a '=' has been seen, a further digit is an error, which is what keeps padding at
        // the end.
        if (digit < 0 || padding > 0) {
            why = digit < 0 ? "a character that is not base64" : "data after the '=' padding";
            return false;
        }
        ++digits;
        // Old bits fall off the top of the 32-bit buffer. That does no harm, since at most 6 of
        // them are still waiting when a new digit comes in.
        buffer = (buffer << 6) | static_cast<uint32_t>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // Padding is required: "QUI" without its '=' has 3 characters and is refused. A last group of
    // a single digit would carry just 6 bits, too few for a byte.
    if ((digits + padding) % 4 != 0 || padding > 2 || digits % 4 == 1) {
        why = "base64 of a length that is not a multiple of 4";
        return false;
    }
    return true;
}

// Inflates a zlib or gzip stream that must hold exactly `expected` bytes.
bool inflateExactly(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out, std::string& why) {
    out.assign(expected + 1, 0); // one spare byte tells "too long" from "exactly right"
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) { // 32: accept both zlib and gzip headers
        why = "the decompressor could not start";
        return false;
    }
    // zlib's input pointer is not const by default, hence the cast; inflate only reads from it.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in one call, so anything but Z_STREAM_END means that the
    // input ended early, was damaged or did not fit the buffer.
    int result = inflate(&stream, Z_FINISH);
    // Taken before the stream is closed. inflateEnd then runs ahead of both checks, so the error
    // returns below do not leak zlib's state.
    size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        // A full buffer, spare byte included, means there is too much data. Z_BUF_ERROR with less
        // output means the input ran out first.
        why = result == Z_BUF_ERROR && produced > expected ? "compressed data longer than the layer"
                                                           : "compressed data that does not inflate";
        return false;
    }
    // Catches streams that ended properly with the wrong length: too short, or exactly one byte
    // too long and so filling the spare byte.
    if (produced != expected) {
        why = "compressed data of " + std::to_string(produced) + " bytes, the layer needs " + std::to_string(expected);
        return false;
    }
    out.resize(expected);
    return true;
}

// Keeps the trailing slash so that resolve can simply append: "maps/a.tmx" gives "maps/", and a
// bare "a.tmx" gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Joins by plain concatenation, so `directory` must be empty or end in '/'. A name starting with
// '/' is absolute and ignores it; parts such as ".." stay in the path as written.
std::string resolve(const std::string& directory, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return directory + name;
}

// ---- the parser --------------------------------------------------------------------------------------------

class Parser {
public:
    // Keeps references to all four arguments, so they must outlive the parser.
    Parser(const std::string& fileName, const std::string& directory, TiledMapInfo& map, std::string& error)
        : m_fileName(fileName), m_directory(directory), m_map(map), m_error(error) {}

    bool parseMap(const char* data, size_t size);

private:
    const std::string& m_fileName;
    const std::string& m_directory;
    TiledMapInfo& m_map;
    std::string& m_error;
    // Decides which file an error message names, so it must change together with the document
    // being read.
    std::string m_currentFile; // the file whose elements are being read (the map or a .tsx)
    // Running total over all tile layers, which bounds memory even when each layer alone is within
    // its limit.
    long long m_cellsInAll = 0;
    // Counts across all object groups, not per group.
    int m_objectCount = 0;

    // Always answers false, so that callers can write `return fail(...)`. Inside an external
    // tileset the message names both files, as in "maps/a.tmx: maps/b.tsx:3: ...". With a null
    // element the line number is left out.
    bool fail(const XMLElement* at, const std::string& message) {
        m_error = m_currentFile == m_fileName ? m_currentFile : m_fileName + ": " + m_currentFile;
        if (at) m_error += ":" + std::to_string(at->GetLineNum());
        m_error += ": " + message;
        return false;
    }

    // A missing attribute yields `fallback`, or an error when it is required; the fallback itself
    // is not checked against the range. An attribute that is present but malformed is an error
    // even when it is optional.
    bool readInt(const XMLElement* e, const char* name, int& out, int fallback, bool required, long long min,
                 long long max) {
        const char* text = e->Attribute(name);
        if (!text) {
            if (required) return fail(e, std::string("<") + e->Name() + "> lacks the attribute '" + name + "'");
            out = fallback;
            return true;
        }
        long long value = 0;
        if (!parseInteger(text, min, max, value))
            return fail(e, std::string("<") + e->Name() + "> attribute '" + name + "' = \"" + text +
                               "\" is not a whole number in " + std::to_string(min) + ".." + std::to_string(max));
        // Does not lose digits as long as callers pass a `min` and `max` that fit in an int.
        out = static_cast<int>(value);
        return true;
    }

    // Like readInt for an optional number, but without a range: callers clamp or check the value
    // themselves.
    bool readReal(const XMLElement* e, const char* name, double& out, double fallback) {
        const char* text = e->Attribute(name);
        if (!text) {
            out = fallback;
            return true;
        }
        if (!parseReal(text, out))
            return fail(e,
                        std::string("<") + e->Name() + "> attribute '" + name + "' = \"" + text + "\" is not a number");
        return true;
    }

    bool readProperties(const XMLElement* owner, ValueMap& out);
    bool readTileset(const XMLElement* e);
    bool readTilesetBody(const XMLElement* e, TiledTileset& tileset, const std::string& directory);
    bool readChildren(const XMLElement* parent, int depth, Vec2 offset, float opacity, bool visible);
    bool readTileLayer(const XMLElement* e, Vec2 offset, float opacity, bool visible);
    bool readCells(const XMLElement* data, TiledTileLayer& layer);
    bool readCsv(const XMLElement* data, TiledTileLayer& layer);
    bool checkGids(const XMLElement* e, const TiledTileLayer& layer);
    bool readObjectGroup(const XMLElement* e, Vec2 offset);
    bool readObject(const XMLElement* e, const TiledObjectGroup& group, ValueMap& object);
};

// The order matters: the map's size must be known before layers are compared with it and before
// object positions are flipped, and the tilesets before cells are checked.
bool Parser::parseMap(const char* data, size_t size) {
    m_currentFile = m_fileName;
    // Checked here as well as in readFile, because readText can be called directly with any
    // buffer.
    if (size > TiledMapReader::MAX_FILE_BYTES) return fail(nullptr, "file larger than 32 MiB");
    XMLDocument doc;
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        return fail(nullptr, std::string("not well-formed XML (") + doc.ErrorName() + " at line " +
                                 std::to_string(doc.ErrorLineNum()) + ")");
    }
    const XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "map") != 0) return fail(root, "not a map file (no <map> root)");

    const char* orientation = root->Attribute("orientation");
    if (!orientation || std::strcmp(orientation, "orthogonal") != 0)
        return fail(root, std::string("orientation \"") + (orientation ? orientation : "") +
                              "\" is not supported (only orthogonal)");
    m_map.orientation = orientation;
    const char* renderOrder = root->Attribute("renderorder");
    m_map.renderOrder = renderOrder ? renderOrder : "right-down";
    if (m_map.renderOrder != "right-down" && m_map.renderOrder != "right-up" && m_map.renderOrder != "left-down" &&
        m_map.renderOrder != "left-up")
        return fail(root, "unknown render order \"" + m_map.renderOrder + "\"");
    int infinite = 0;
    if (!readInt(root, "infinite", infinite, 0, false, 0, 1)) return false;
    if (infinite) return fail(root, "infinite maps are not supported");
    const int maxSide = TiledMapReader::MAX_MAP_TILES_PER_SIDE, maxTile = TiledMapReader::MAX_TILE_SIZE;
    if (!readInt(root, "width", m_map.width, 0, true, 1, maxSide) ||
        !readInt(root, "height", m_map.height, 0, true, 1, maxSide) ||
        !readInt(root, "tilewidth", m_map.tileWidth, 0, true, 1, maxTile) ||
        !readInt(root, "tileheight", m_map.tileHeight, 0, true, 1, maxTile))
        return false;
    // Each side may be within its limit while the product is not. The product is formed in long
    // long so that it cannot overflow an int.
    if (static_cast<long long>(m_map.width) * m_map.height > TiledMapReader::MAX_CELLS_PER_LAYER)
        return fail(root, "map of " + std::to_string(m_map.width) + " x " + std::to_string(m_map.height) +
                              " tiles is larger than the reader allows");
    if (!readProperties(root, m_map.properties)) return false;

    // A separate pass over the root's children, so a <tileset> element is known to the layers even
    // when it stands after them in the file.
    for (const XMLElement* e = root->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset"))
        if (!readTileset(e)) return false;
    return readChildren(root, 0, Vec2(), 1.0f, true);
}

// Adds to `out` without clearing it; when a name occurs twice the later value wins. Values are
// kept as text whatever type the file declares, and a property without a value becomes empty text.
bool Parser::readProperties(const XMLElement* owner, ValueMap& out) {
    const XMLElement* list = owner->FirstChildElement("properties");
    if (!list) return true;
    for (const XMLElement* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name || *name == '\0') return fail(p, "<property> without a name");
        const char* value = p->Attribute("value");
        if (!value) value = p->GetText(); // multi-line text is kept as the element's content
        out[name] = Value(std::string(value ? value : ""));
    }
    return true;
}

// The firstgid belongs to the map, while the rest comes from this element or from the file named
// by its `source`.
bool Parser::readTileset(const XMLElement* e) {
    if (static_cast<int>(m_map.tilesets.size()) >= TiledMapReader::MAX_TILESETS)
        return fail(e, "more than " + std::to_string(TiledMapReader::MAX_TILESETS) + " tilesets");
    TiledTileset tileset;
    // The upper limit keeps the first id below the four flag bits at the top of a cell.
    if (!readInt(e, "firstgid", tileset.firstGid, 0, true, 1, 0x0FFFFFFF)) return false;
    if (!m_map.tilesets.empty()) {
        const TiledTileset& last = m_map.tilesets.back();
        // Tilesets must come in ascending order. If the last one starts at 1 and has 100 tiles,
        // the next may start at 101 or later; gaps are allowed.
        if (tileset.firstGid < last.firstGid + last.tileCount)
            return fail(e, "tileset firstgid " + std::to_string(tileset.firstGid) +
                               " overlaps the tiles of the tileset before it");
    }
    const char* source = e->Attribute("source");
    if (!source) {
        if (!readTilesetBody(e, tileset, m_directory)) return false;
    } else {
        std::string path = resolve(m_directory, source);
        std::vector<uint8_t> bytes;
        std::string why;
        // The path is taken relative to the map's folder, but the picture named inside the tileset
        // file is relative to that file's own folder, hence folderOf(path) further down.
        if (!FileSystem::getInstance().getDataFromFile(path, bytes, &why))
            return fail(e, "tileset file \"" + std::string(source) + "\" cannot be read (" + why + ")");
        if (bytes.size() > TiledMapReader::MAX_FILE_BYTES)
            return fail(e, "tileset file \"" + std::string(source) + "\" is larger than 32 MiB");
        XMLDocument doc;
        // From here on errors belong to the tileset file. The map's name is put back only on
        // success, since a failure ends the whole parse and its message is already written.
        std::string mapFile = m_currentFile;
        m_currentFile = path;
        if (doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS)
            return fail(nullptr, std::string("not well-formed XML (") + doc.ErrorName() + " at line " +
                                     std::to_string(doc.ErrorLineNum()) + ")");
        const XMLElement* root = doc.RootElement();
        if (!root || std::strcmp(root->Name(), "tileset") != 0)
            return fail(root, "not a tileset file (no <tileset> root)");
        // Allows a single step of indirection, so tileset files cannot refer to each other in a
        // loop.
        if (root->Attribute("source")) return fail(root, "a tileset file may not refer to another tileset file");
        if (!readTilesetBody(root, tileset, folderOf(path))) return false;
        m_currentFile = mapFile;
    }
    m_map.tilesets.push_back(tileset);
    return true;
}

// Shared by embedded and external tilesets. Leaves firstGid alone and fills in the rest, resolving
// the picture against `directory`.
bool Parser::readTilesetBody(const XMLElement* e, TiledTileset& tileset, const std::string& directory) {
    const char* name = e->Attribute("name");
    tileset.name = name ? name : "";
    const int maxTile = TiledMapReader::MAX_TILE_SIZE;
    if (!readInt(e, "tilewidth", tileset.tileWidth, 0, true, 1, maxTile) ||
        !readInt(e, "tileheight", tileset.tileHeight, 0, true, 1, maxTile) ||
        !readInt(e, "spacing", tileset.spacing, 0, false, 0, maxTile) ||
        !readInt(e, "margin", tileset.margin, 0, false, 0, maxTile))
        return false;
    const XMLElement* image = e->FirstChildElement("image");
    if (!image)
        return fail(e, "tileset \"" + tileset.name + "\" has no <image> (tiles with own pictures are not supported)");
    const char* source = image->Attribute("source");
    if (!source || *source == '\0') return fail(image, "<image> without a source");
    if (!readInt(image, "width", tileset.imageWidth, 0, true, 1, 1 << 16) ||
        !readInt(image, "height", tileset.imageHeight, 0, true, 1, 1 << 16))
        return false;
    tileset.imagePath = resolve(directory, source);
    // Tests only that the picture exists; the pixel size used below is the one stated in the XML,
    // not one measured from the picture.
    if (!FileSystem::getInstance().isFileExist(tileset.imagePath))
        return fail(image, "tileset picture \"" + std::string(source) + "\" does not exist");

    // Tiles that fit in the picture; the file's own counts may not promise more than that.
    int across = (tileset.imageWidth - 2 * tileset.margin + tileset.spacing) / (tileset.tileWidth + tileset.spacing);
    int down = (tileset.imageHeight - 2 * tileset.margin + tileset.spacing) / (tileset.tileHeight + tileset.spacing);
    if (across < 1 || down < 1) return fail(image, "tileset picture smaller than one tile");
    // The file may state fewer columns than fit, and the tile limit then follows from the stated
    // number. With 3 stated columns and 5 rows at most 15 tiles are accepted, so every accepted
    // tile lies within the picture's stated size.
    if (!readInt(e, "columns", tileset.columns, across, false, 1, across)) return false;
    long long fits =
        std::min<long long>(static_cast<long long>(tileset.columns) * down, TiledMapReader::MAX_TILES_PER_TILESET);
    if (!readInt(e, "tilecount", tileset.tileCount, static_cast<int>(fits), false, 0, fits)) return false;
    return true;
}

// Walks the children in file order and recurses into groups, which flattens them while keeping the
// drawing order. Offset, opacity and visibility travel down by value, so a group affects what is
// inside it and not its siblings.
bool Parser::readChildren(const XMLElement* parent, int depth, Vec2 offset, float opacity, bool visible) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* kind = e->Name();
        if (std::strcmp(kind, "layer") == 0) {
            if (!readTileLayer(e, offset, opacity, visible)) return false;
        } else if (std::strcmp(kind, "objectgroup") == 0) {
            // Object groups inherit the offset but neither opacity nor visibility, so those inside
            // a hidden group are still read.
            if (!readObjectGroup(e, offset)) return false;
        } else if (std::strcmp(kind, "group") == 0) {
            // Bounds the recursion, so a deeply nested file ends in an error rather than in an
            // exhausted stack. The map itself is depth 0.
            if (depth + 1 > TiledMapReader::MAX_GROUP_DEPTH)
                return fail(e, "group layers nested deeper than " + std::to_string(TiledMapReader::MAX_GROUP_DEPTH));
            double dx = 0, dy = 0, alpha = 1;
            int shown = 1;
            if (!readReal(e, "offsetx", dx, 0) || !readReal(e, "offsety", dy, 0) || !readReal(e, "opacity", alpha, 1) ||
                !readInt(e, "visible", shown, 1, false, 0, 1))
                return false;
            Vec2 inner = offset + Vec2(static_cast<float>(dx), static_cast<float>(dy));
            // Clamped at each level before multiplying, so the product stays within 0..1: a group
            // at 0.5 holding a group at 0.5 passes on 0.25.
            float innerOpacity = opacity * static_cast<float>(std::clamp(alpha, 0.0, 1.0));
            if (!readChildren(e, depth + 1, inner, innerOpacity, visible && shown)) return false;
        }
        // Other elements (image layers, editor settings) carry nothing the game reads.
    }
    return true;
}

// The layer is built locally and added to the map only after its cells have been read and checked.
bool Parser::readTileLayer(const XMLElement* e, Vec2 offset, float opacity, bool visible) {
    if (static_cast<int>(m_map.layers.size()) >= TiledMapReader::MAX_LAYERS)
        return fail(e, "more than " + std::to_string(TiledMapReader::MAX_LAYERS) + " tile layers");
    TiledTileLayer layer;
    const char* name = e->Attribute("name");
    layer.name = name ? name : "";
    int shown = 1;
    double dx = 0, dy = 0, alpha = 1;
    if (!readInt(e, "width", layer.width, m_map.width, false, 1, TiledMapReader::MAX_MAP_TILES_PER_SIDE) ||
        !readInt(e, "height", layer.height, m_map.height, false, 1, TiledMapReader::MAX_MAP_TILES_PER_SIDE) ||
        !readInt(e, "visible", shown, 1, false, 0, 1) || !readReal(e, "opacity", alpha, 1) ||
        !readReal(e, "offsetx", dx, 0) || !readReal(e, "offsety", dy, 0))
        return false;
    // Missing sizes default to the map's, so this refuses only a layer that states a different
    // one.
    if (layer.width != m_map.width || layer.height != m_map.height)
        return fail(e, "layer \"" + layer.name + "\" is " + std::to_string(layer.width) + " x " +
                           std::to_string(layer.height) + " tiles, the map " + std::to_string(m_map.width) + " x " +
                           std::to_string(m_map.height));
    // Counted before readCells reserves any memory for this layer.
    m_cellsInAll += static_cast<long long>(layer.width) * layer.height;
    if (m_cellsInAll > TiledMapReader::MAX_CELLS_IN_ALL)
        return fail(e, "more tile cells in all than the reader allows");
    // A layer is shown only if it and all the groups around it are.
    layer.visible = visible && shown;
    layer.opacity = opacity * static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    layer.offset = offset + Vec2(static_cast<float>(dx), static_cast<float>(dy));
    if (!readProperties(e, layer.properties)) return false;
    const XMLElement* data = e->FirstChildElement("data");
    if (!data) return fail(e, "layer \"" + layer.name + "\" has no <data>");
    if (!readCells(data, layer) || !checkGids(e, layer)) return false;
    m_map.layers.push_back(std::move(layer));
    return true;
}

// Fills `layer.cells` with exactly width * height raw values, flip flags included, from one of the
// three encodings: <tile> elements, CSV or base64. A wrong count is an error and is neither padded
// nor cut.
bool Parser::readCells(const XMLElement* data, TiledTileLayer& layer) {
    const size_t count = static_cast<size_t>(layer.width) * layer.height;
    const std::string where = "layer \"" + layer.name + "\": ";
    if (data->FirstChildElement("chunk")) return fail(data, where + "chunked data belongs to infinite maps");
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    if (compression && (!encoding || std::strcmp(encoding, "base64") != 0))
        return fail(data, where + "compression needs base64 encoding");

    if (!encoding) { // one <tile gid=".."/> per cell
        layer.cells.reserve(count);
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            if (layer.cells.size() == count) return fail(t, where + "more <tile> cells than the layer holds");
            // A <tile> without a gid keeps this 0 and becomes an empty cell. The value is read as
            // long long up to 0xFFFFFFFF because a horizontal flip sets the top bit, which would
            // not fit in an int.
            long long gid = 0;
            const char* text = t->Attribute("gid");
            if (text && !parseInteger(text, 0, 0xFFFFFFFFll, gid))
                return fail(t, where + "tile gid \"" + text + "\" is not a tile id");
            layer.cells.push_back(static_cast<uint32_t>(gid));
        }
        if (layer.cells.size() != count)
            return fail(data, where + std::to_string(layer.cells.size()) + " cells, the layer needs " +
                                  std::to_string(count));
        return true;
    }
    if (std::strcmp(encoding, "csv") == 0) return readCsv(data, layer);
    if (std::strcmp(encoding, "base64") != 0)
        return fail(data, where + "unknown encoding \"" + std::string(encoding) + "\"");

    std::vector<uint8_t> bytes, raw;
    std::string why;
    if (!decodeBase64(data->GetText() ? data->GetText() : "", bytes, why)) return fail(data, where + why);
    if (compression) {
        if (std::strcmp(compression, "zlib") != 0 && std::strcmp(compression, "gzip") != 0)
            return fail(data, where + "unknown compression \"" + std::string(compression) + "\"");
        // Four bytes per cell: a layer of 10 x 10 cells must inflate to exactly 400 bytes.
        if (!inflateExactly(bytes, count * 4, raw, why)) return fail(data, where + why);
    } else {
        raw = std::move(bytes);
        if (raw.size() != count * 4)
            return fail(data, where + std::to_string(raw.size()) + " bytes of cells, the layer needs " +
                                  std::to_string(count * 4));
    }
    layer.cells.resize(count);
    // Built byte by byte, so the result does not depend on the machine's byte order: 05 00 00 80
    // becomes 0x80000005, tile 5 flipped horizontally. The casts come before the shifts because
    // shifting a byte by 24 as a plain int could reach the sign bit.
    for (size_t i = 0; i < count; ++i) // little-endian 32-bit ids
        layer.cells[i] = static_cast<uint32_t>(raw[4 * i]) | (static_cast<uint32_t>(raw[4 * i + 1]) << 8) |
                         (static_cast<uint32_t>(raw[4 * i + 2]) << 16) | (static_cast<uint32_t>(raw[4 * i + 3]) << 24);
    return true;
}

// Takes one token at a time up to a comma or blank, so line breaks may fall anywhere between
// cells. A comma after the last cell is accepted, because the next round finds the end of the text
// and stops.
bool Parser::readCsv(const XMLElement* data, TiledTileLayer& layer) {
    const size_t count = static_cast<size_t>(layer.width) * layer.height;
    const std::string where = "layer \"" + layer.name + "\": ";
    const char* p = data->GetText() ? data->GetText() : "";
    layer.cells.reserve(count);
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (true) {
        while (isBlank(*p))
            ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p && *p != ',' && !isBlank(*p))
            ++p;
        std::string token(start, p);
        while (isBlank(*p))
            ++p;
        long long gid = 0;
        if (!parseInteger(token.c_str(), 0, 0xFFFFFFFFll, gid)) {
            // The cells stored so far give the index of the bad one: index 23 in a layer 10 wide
            // is column 3, row 2.
            size_t index = layer.cells.size();
            return fail(data, where + "cell " + std::to_string(index) + " (column " +
                                  std::to_string(index % layer.width) + ", row " + std::to_string(index / layer.width) +
                                  ") \"" + token + "\" is not a tile id");
        }
        if (layer.cells.size() == count) return fail(data, where + "more CSV cells than the layer holds");
        layer.cells.push_back(static_cast<uint32_t>(gid));
        if (*p == ',') {
            ++p;
            continue;
        }
        while (isBlank(*p))
            ++p;
        // Blanks alone do not separate cells: in "1 2" the token "1" is followed by '2' and not by
        // a comma, and the layer is refused.
        if (*p != '\0') return fail(data, where + "CSV cells must be separated by commas");
    }
    if (layer.cells.size() != count)
        return fail(data, where + std::to_string(layer.cells.size()) + " CSV cells, the layer needs " +
                              std::to_string(count));
    return true;
}

// Makes sure that every cell is empty or belongs to a known tileset, so findTileset does not
// answer null for a non-empty cell of a loaded map.
bool Parser::checkGids(const XMLElement* e, const TiledTileLayer& layer) {
    for (size_t i = 0; i < layer.cells.size(); ++i) {
        uint32_t gid = layer.cells[i] & ~TiledTileLayer::FLAG_MASK;
        if (gid == 0 || m_map.findTileset(gid)) continue;
        return fail(e, "layer \"" + layer.name + "\": tile id " + std::to_string(gid) + " at column " +
                           std::to_string(i % layer.width) + ", row " + std::to_string(i / layer.width) +
                           " is in no tileset");
    }
    return true;
}

// Objects get the group's summed offset built into their positions by readObject, so code that
// uses those positions must not add `group.offset` again.
bool Parser::readObjectGroup(const XMLElement* e, Vec2 offset) {
    TiledObjectGroup group;
    const char* name = e->Attribute("name");
    group.name = name ? name : "";
    double dx = 0, dy = 0;
    if (!readReal(e, "offsetx", dx, 0) || !readReal(e, "offsety", dy, 0)) return false;
    group.offset = offset + Vec2(static_cast<float>(dx), static_cast<float>(dy));
    if (!readProperties(e, group.properties)) return false;
    for (const XMLElement* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
        // Tested before the object is read, so the limit also bounds the work done.
        if (++m_objectCount > TiledMapReader::MAX_OBJECTS)
            return fail(o, "more than " + std::to_string(TiledMapReader::MAX_OBJECTS) + " objects");
        ValueMap object;
        if (!readObject(o, group, object)) return false;
        group.objects.emplace_back(std::move(object));
    }
    m_map.objectGroups.push_back(std::move(group));
    return true;
}

// The built-in fields are set for every object, with 0 or empty text where the file has none, so
// readers of the map need not test for them.
bool Parser::readObject(const XMLElement* e, const TiledObjectGroup& group, ValueMap& object) {
    if (e->Attribute("template")) return fail(e, "<object> from a template file is not supported");
    // Custom properties first, so that the object's own fields win over a property of the same name.
    if (!readProperties(e, object)) return false;
    int id = 0;
    double x = 0, y = 0, width = 0, height = 0;
    if (!readInt(e, "id", id, 0, false, 0, 0x7FFFFFFF) || !readReal(e, "x", x, 0) || !readReal(e, "y", y, 0) ||
        !readReal(e, "width", width, 0) || !readReal(e, "height", height, 0))
        return false;
    if (width < 0 || height < 0) return fail(e, "<object> with a negative size");
    const char* name = e->Attribute("name");
    // "class" is looked at only when "type" is absent; a "type" that is present but empty still
    // wins.
    const char* type = e->Attribute("type") ? e->Attribute("type") : e->Attribute("class");
    object["id"] = Value(id);
    object["name"] = Value(std::string(name ? name : ""));
    object["type"] = Value(std::string(type ? type : ""));
    double mapHeight = static_cast<double>(m_map.height) * m_map.tileHeight;
    object["x"] = Value(static_cast<float>(x + group.offset.x));
    // Flips y from the top edge to the bottom edge. In a map of 20 rows of 32 points (640), an
    // object at y 100 with height 32 in a group offset by 8 gets 640 - 100 - 32 - 8 = 500. The
    // arithmetic is done in double and rounded to float once, at the end.
    object["y"] = Value(static_cast<float>(mapHeight - y - height - group.offset.y));
    object["width"] = Value(static_cast<float>(width));
    object["height"] = Value(static_cast<float>(height));
    return true;
}

} // namespace

// `directory` is put in front of relative tileset and picture names, so it must be empty or end in
// '/'.
bool TiledMapReader::readText(const char* data, size_t size, const std::string& fileName, const std::string& directory,
                              TiledMapInfo& map, std::string& error) {
    map = TiledMapInfo();
    error.clear();
    Parser parser(fileName, directory, map, error);
    if (!parser.parseMap(data, size)) {
        // Drops whatever was read before the error, so callers get either a complete map or an
        // empty one.
        map = TiledMapInfo();
        return false;
    }
    map.fileName = fileName;
    return true;
}

// On failure `map` is left empty and `error` begins with the file's name.
bool TiledMapReader::readFile(const std::string& fileName, TiledMapInfo& map, std::string& error) {
    map = TiledMapInfo();
    FileSystem& files = FileSystem::getInstance();
    // The size is asked for first so that an oversized file is refused before its bytes are
    // loaded; a negative size is reported as a missing file.
    long long size = files.getFileSize(fileName);
    if (size < 0) {
        error = fileName + ": the map file does not exist";
        return false;
    }
    if (static_cast<unsigned long long>(size) > MAX_FILE_BYTES) {
        error = fileName + ": file larger than 32 MiB";
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!files.getDataFromFile(fileName, bytes, &why)) {
        error = fileName + ": cannot be read (" + why + ")";
        return false;
    }
    return readText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), fileName, folderOf(fileName), map,
                    error);
}

} // namespace engine
