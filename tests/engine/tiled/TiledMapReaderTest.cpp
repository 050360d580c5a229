/*
 * Checks how TMX text becomes a TiledMapInfo, and how TiledMap reports a file it cannot use.
 * Helpers build a small valid map around a given body and encode cells as base64, zlib or gzip
 * without using the reader's own code, so an error there cannot cancel itself out. The tests cover
 * a fixture from disk, each cell encoding, nested groups and a long table of refused inputs. The
 * last one lets the editor's renderer draw the fixture and compares its pixels with the ids read.
 */
#include "engine/tiled/TiledMapReader.h"
#include "engine/base/Log.h"
#include "engine/tiled/TiledMap.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace engine;

namespace {

const std::string kFixtures = std::string(OSTROVEL_FIXTURES_DIR) + "/maps/tmx/";

// A 4 x 3 map of 8-point tiles with the 8-tile colour set inline; `body` follows the tileset.
std::string mapWith(const std::string& body, const std::string& mapAttributes = "") {
    // The inline tileset takes ids 1 to 8, so a further tileset in the body has to start at 9 or
    // later unless an overlap is what the case wants. Extra map attributes go inside the opening
    // tag.
    return "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"8\" "
           "tileheight=\"8\" " +
           mapAttributes +
           ">\n<tileset firstgid=\"1\" name=\"colours\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"8\" "
           "columns=\"4\"><image source=\"tiles.png\" width=\"32\" height=\"16\"/></tileset>\n" +
           body + "\n</map>\n";
}

// The layer has the map's size, so its data must come to 12 cells, or 48 bytes once decoded.
std::string layerWith(const std::string& dataAttributes, const std::string& content) {
    return "<layer name=\"ground\" width=\"4\" height=\"3\"><data " + dataAttributes + ">" + content +
           "</data></layer>";
}

bool read(const std::string& text, TiledMapInfo& map, std::string& error) {
    // "test.tmx" is just the label that messages begin with, and no such file is opened. The
    // fixtures directory is where tiles.png and external tilesets are looked up.
    return TiledMapReader::readText(text.data(), text.size(), "test.tmx", kFixtures, map, error);
}

std::string base64(const std::string& bytes) {
    // Three bytes become four digits of six bits each. The cell 1 is the bytes 1, 0, 0, 0: the
    // first three give "AQAA", the single byte left over gives "AA==", together "AQAAAA==".
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap round to a huge
    // number for a string shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte above 127 would otherwise be extended with
        // one bits and spoil the digits beside it.
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        // One byte left: its 8 bits need two digits, and two "=" fill the group of four.
        unsigned v = (unsigned char)bytes[i] << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        // Two bytes left: their 16 bits need three digits, and one "=" fills the group.
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

std::string littleEndian(const std::vector<uint32_t>& cells) {
    // Shifting gives the lowest byte first whatever the machine's own byte order: 0x80000001
    // becomes 01 00 00 80.
    std::string out;
    for (uint32_t c : cells)
        for (int b = 0; b < 4; ++b)
            out += static_cast<char>((c >> (8 * b)) & 0xFF);
    return out;
}

// zlib (windowBits 15) or gzip (windowBits 31) stream of `bytes`.
std::string deflateBytes(const std::string& bytes, int windowBits) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the stream already initialised. The buffer holds the largest possible
    // result with some room to spare, so a single deflate call with Z_FINISH can complete the
    // stream and no loop is needed.
    std::string out(deflateBound(&s, bytes.size()) + 32, '\0');
    // zlib declares its input pointer without const but does not write through it.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // avail_out is now the space left unused, so the difference is the length of the stream. It
    // must be read before the string is cut.
    out.resize(out.size() - s.avail_out);
    deflateEnd(&s);
    return out;
}

// Twelve cells for the 4 x 3 map. The last row holds an empty cell and then ids 1, 2 and 3, each
// with one of the three TMX flip flags in the top bits: horizontal, vertical and diagonal. A
// decoder that loses or mixes up the high byte shows itself there.
const std::vector<uint32_t> kCells = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0x80000001u, 0x40000002u, 0x20000003u};

} // namespace

TEST(TiledMapReader, ReadsTheFixtureMapWithItsTilesetsLayersAndObjects) {
    TiledMapInfo map;
    std::string error;
    ASSERT_TRUE(TiledMapReader::readFile(kFixtures + "small.tmx", map, error)) << error;
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    // 4 x 3 tiles of 8 points each.
    EXPECT_EQ(map.sizeInPoints(), Size(32, 24));
    EXPECT_EQ(map.properties.at("title").asString(), "small");

    ASSERT_EQ(map.tilesets.size(), 2u);
    EXPECT_EQ(map.tilesets[1].name, "extra"); // from the external .tsx
    // The colour set before it takes ids 1 to 8, so this one begins at 9 and id 10 is its second
    // tile.
    EXPECT_EQ(map.tilesets[1].firstGid, 9);
    EXPECT_EQ(map.tilesets[1].imagePath, kFixtures + "extra.png");
    // The result points into the map's own list, hence the comparison of addresses.
    EXPECT_EQ(map.findTileset(10), &map.tilesets[1]);
    // The argument is the map-wide id, not an index in the tileset: 7 - 1 = 6, which in four
    // columns is column 2, row 1, or (16, 8) with 8-point tiles.
    EXPECT_EQ(map.tilesets[0].tileRectInImage(7), Rect(16, 8, 8, 8));

    ASSERT_EQ(map.layers.size(), 2u);
    // The arguments are column, then row, with row 0 at the top.
    EXPECT_EQ(map.layers[0].gidAt(1, 2), 10u); // CSV
    EXPECT_EQ(map.layers[0].gidAt(3, 0), 4u);
    EXPECT_EQ(map.layers[1].gidAt(0, 0), 10u); // base64 + zlib
    EXPECT_EQ(map.layers[1].gidAt(3, 2), 9u);
    // An id of 0 means that the cell is empty.
    EXPECT_EQ(map.layers[1].gidAt(1, 1), 0u);

    // Objects: y from the bottom edge, less the height and the group's offset (24 - 4 - 8 - 4 = 8).
    const TiledObjectGroup* things = map.findObjectGroup("things");
    ASSERT_NE(things, nullptr);
    ASSERT_EQ(things->objects.size(), 2u);
    const ValueMap& box = things->objects[0].asValueMap();
    EXPECT_EQ(box.at("name").asString(), "box");
    // Types are checked besides values, because code reading these maps may tell a number from a
    // string: coordinates are floats, "strId" stays text although it looks like a number.
    EXPECT_EQ(box.at("x").getType(), Value::Type::FLOAT);
    EXPECT_FLOAT_EQ(box.at("x").asFloat(), 8.0f);
    EXPECT_FLOAT_EQ(box.at("y").asFloat(), 8.0f);
    EXPECT_FLOAT_EQ(box.at("width").asFloat(), 16.0f);
    EXPECT_FLOAT_EQ(box.at("height").asFloat(), 8.0f);
    EXPECT_EQ(box.at("strId").getType(), Value::Type::STRING);
    EXPECT_EQ(box.at("strId").asString(), "7");
    EXPECT_EQ(box.at("note").asString(), "two\nlines");
    const ValueMap spot = things->getObject("spot");
    EXPECT_FLOAT_EQ(spot.at("x").asFloat(), 2.5f);
    EXPECT_FLOAT_EQ(spot.at("y").asFloat(), 0.0f); // a point: 24 - 20 - 0 - 4
    EXPECT_EQ(spot.at("width").asFloat(), 0.0f);
    // A missing object gives an empty map, while a missing group gives a null pointer, so callers
    // have to test for them differently.
    EXPECT_TRUE(things->getObject("nothing").empty());
    EXPECT_EQ(map.findObjectGroup("absent"), nullptr);
}

TEST(TiledMapReader, EveryCellEncodingGivesTheSameCellsWithFlagsKept) {
    // These 48 bytes are the common source of the three base64 cases, plain, zlib and gzip.
    const std::string raw = littleEndian(kCells);
    struct Case {
        const char* what;
        std::string attributes;
        std::string content;
    };
    std::string xmlCells;
    for (uint32_t c : kCells)
        xmlCells += "<tile gid=\"" + std::to_string(c) + "\"/>";
    std::string csv;
    // Every cell is followed by a comma, the twelfth too, and every fourth by a line break as
    // well. The trailing comma must not be taken for a thirteenth, empty cell.
    for (size_t i = 0; i < kCells.size(); ++i)
        csv += std::to_string(kCells[i]) + (i % 4 == 3 ? ",\n" : ",");
    const Case cases[] = {
        {"csv with a comma after every row", "encoding=\"csv\"", "\n" + csv},
        {"base64", "encoding=\"base64\"", "\n  " + base64(raw) + "\n"},
        {"base64 zlib", "encoding=\"base64\" compression=\"zlib\"", base64(deflateBytes(raw, 15))},
        {"base64 gzip", "encoding=\"base64\" compression=\"gzip\"", base64(deflateBytes(raw, 31))},
        {"xml tiles", "", xmlCells},
    };
    for (const Case& c : cases) {
        TiledMapInfo map;
        std::string error;
        ASSERT_TRUE(read(mapWith(layerWith(c.attributes, c.content)), map, error)) << c.what << ": " << error;
        ASSERT_EQ(map.layers.size(), 1u);
        // The stored cells keep the flags, as a drawer needs them to turn the tile.
        EXPECT_EQ(map.layers[0].cells, kCells) << c.what;
        // Column 2, row 2 is index 2 * 4 + 2 = 10, where 0x40000002 is stored; without its flag
        // the id is 2.
        EXPECT_EQ(map.layers[0].gidAt(2, 2), 2u) << c.what << ": flags are not part of the id";
    }
}

TEST(TiledMapReader, GroupLayersAreFlattenedWithOffsetsOpacityAndVisibility) {
    // Neither the layer nor the object group sets opacity or visibility itself, so the values
    // found on the layer can only have come from the enclosing group. Only the last cell is
    // filled.
    const std::string body = "<group name=\"g\" offsetx=\"2\" offsety=\"3\" opacity=\"0.5\" visible=\"0\">" +
                             layerWith("encoding=\"csv\"", "0,0,0,0,0,0,0,0,0,0,0,1") +
                             "<objectgroup name=\"boxes\" offsety=\"1\"><object name=\"b\" x=\"1\" y=\"2\" "
                             "width=\"4\" height=\"6\"/></objectgroup></group>";
    TiledMapInfo map;
    std::string error;
    ASSERT_TRUE(read(mapWith(body), map, error)) << error;
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].offset, Vec2(2, 3));
    EXPECT_FLOAT_EQ(map.layers[0].opacity, 0.5f);
    EXPECT_FALSE(map.layers[0].visible);
    // The object group adds its own offset to that of the group around it, and y is turned to
    // count from the bottom edge: 24 - 2 - 6 - 4 = 12.
    const ValueMap b = map.findObjectGroup("boxes")->getObject("b");
    EXPECT_FLOAT_EQ(b.at("x").asFloat(), 3.0f);           // 1 + 2
    EXPECT_FLOAT_EQ(b.at("y").asFloat(), 24 - 2 - 6 - 4); // offsets 3 + 1
}

TEST(TiledMapReader, RefusesBadInputWithAMessageNamingTheFile) {
    // Used with two depths that are refused in different places: 9 groups are still good XML but
    // exceed the reader's limit of 8, while 200 already stop the XML parser.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i)
            open += "<group>", close += "</group>";
        return open + close;
    };
    // Replaces the first match only. In the text of mapWith the first tilewidth="8" belongs to the
    // map, so the tileset keeps its own. The searched text has to be present, since replace throws
    // when given the position of a failed find.
    auto swapped = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // One more than the 12 cells of the layer.
    std::string thirteenTiles;
    for (int i = 0; i < 13; ++i)
        thirteenTiles += "<tile gid=\"1\"/>";
    auto repeated = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    // With the tileset that mapWith brings, these 64 make 65, one over the limit. First ids run 9,
    // 17 and so on to 513, eight apart for eight tiles each, so none overlap and the number is the
    // only fault.
    std::string manyTilesets;
    for (int i = 1; i <= 64; ++i)
        manyTilesets += "<tileset firstgid=\"" + std::to_string(1 + 8 * i) +
                        "\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\" width=\"32\" "
                        "height=\"16\"/></tileset>";
    // Valid on its own; it is there to be cut off in the middle of the XML.
    const std::string goodLayer = layerWith("encoding=\"csv\"", "1,1,1,1,1,1,1,1,1,1,1,1");
    struct Case {
        const char* what;
        std::string text;
        // Matched anywhere in the error, so a change of wording around it does no harm, but
        // numbers and positions quoted here are part of what is tested.
        const char* message; // a part of the expected message
    };
    // Some numbers are worked out. 2147483657 is 0x80000009, so without its flag the message must
    // say 9, and the blank after it keeps 99 from matching. Cell 11 is column 3, row 2. Two raw
    // cells are 8 bytes where 12 need 48. One column over a picture 16 high has room for 16 / 8 =
    // 2 tiles, hence the range 0..2. The counts 257, 65537 and 65 are each one past their limit,
    // and 33u << 20 blanks are 33 MiB.
    const Case cases[] = {
        {"empty input", "", "not well-formed XML"},
        {"truncated XML", mapWith(goodLayer).substr(0, 200), "not well-formed XML"},
        {"not a map", "<tileset/>", "not a map file"},
        {"isometric", swapped(mapWith(""), "orthogonal", "isometric"), "orientation"},
        {"infinite map", mapWith("", "infinite=\"1\""), "infinite maps"},
        {"unknown render order", mapWith("", "renderorder=\"spiral\""), "render order"},
        {"tile width 0", swapped(mapWith(""), "tilewidth=\"8\"", "tilewidth=\"0\""), "'tilewidth'"},
        {"map width missing", "<map orientation=\"orthogonal\" height=\"3\" tilewidth=\"8\" tileheight=\"8\"/>",
         "lacks the attribute 'width'"},
        {"map width not a number",
         "<map orientation=\"orthogonal\" width=\"4x\" height=\"3\" tilewidth=\"8\" "
         "tileheight=\"8\"/>",
         "'width' = \"4x\""},
        {"map too large",
         "<map orientation=\"orthogonal\" width=\"4000\" height=\"4000\" tilewidth=\"8\" "
         "tileheight=\"8\"/>",
         "larger than the reader allows"},
        {"gid beyond every tileset", mapWith(layerWith("encoding=\"csv\"", "1,1,1,1,1,1,1,1,1,1,1,99")),
         "tile id 99 at column 3, row 2 is in no tileset"},
        {"gid with flags beyond every tileset",
         mapWith(layerWith("encoding=\"csv\"", "1,1,1,1,1,1,1,1,1,1,1,2147483657")), "tile id 9 "},
        {"unknown encoding", mapWith(layerWith("encoding=\"hex\"", "00")), "unknown encoding \"hex\""},
        {"unknown compression", mapWith(layerWith("encoding=\"base64\" compression=\"zstd\"", "AAAA")),
         "unknown compression \"zstd\""},
        {"compression without base64", mapWith(layerWith("encoding=\"csv\" compression=\"zlib\"", "1")),
         "compression needs base64"},
        {"too few CSV cells", mapWith(layerWith("encoding=\"csv\"", "1,1,1")), "3 CSV cells, the layer needs 12"},
        {"too many CSV cells", mapWith(layerWith("encoding=\"csv\"", "1,1,1,1,1,1,1,1,1,1,1,1,1")), "more CSV cells"},
        {"bad CSV cell", mapWith(layerWith("encoding=\"csv\"", "1,1,1,1,1,x,1,1,1,1,1,1")),
         "cell 5 (column 1, row 1) \"x\""},
        {"negative CSV cell", mapWith(layerWith("encoding=\"csv\"", "1,1,1,1,1,-1,1,1,1,1,1,1")), "\"-1\""},
        {"empty CSV cell", mapWith(layerWith("encoding=\"csv\"", "1,,1,1,1,1,1,1,1,1,1,1")), "cell 1"},
        {"CSV without commas", mapWith(layerWith("encoding=\"csv\"", "1 1")), "separated by commas"},
        {"too many XML tiles", mapWith(layerWith("", thirteenTiles)), "more <tile> cells"},
        {"base64 with a bad character", mapWith(layerWith("encoding=\"base64\"", "AA*A")), "not base64"},
        {"base64 of a bad length", mapWith(layerWith("encoding=\"base64\"", "AAAAA")), "multiple of 4"},
        {"raw base64 too short", mapWith(layerWith("encoding=\"base64\"", base64(littleEndian({1, 2})))),
         "8 bytes of cells, the layer needs 48"},
        {"zlib data of the wrong length",
         mapWith(layerWith("encoding=\"base64\" compression=\"zlib\"", base64(deflateBytes(littleEndian({1}), 15)))),
         "the layer needs 48"},
        {"zlib data longer than the layer",
         mapWith(
             layerWith("encoding=\"base64\" compression=\"zlib\"", base64(deflateBytes(std::string(4000, '\0'), 15)))),
         "longer than the layer"},
        {"zlib garbage", mapWith(layerWith("encoding=\"base64\" compression=\"zlib\"", base64("not zlib at all"))),
         "does not inflate"},
        {"chunked data", mapWith(layerWith("encoding=\"csv\"", "<chunk x=\"0\" y=\"0\">1</chunk>")), "chunked data"},
        {"layer of another size",
         mapWith("<layer name=\"odd\" width=\"2\" height=\"3\"><data encoding=\"csv\">1,1,1,1,1,1</data></layer>"),
         "layer \"odd\" is 2 x 3 tiles, the map 4 x 3"},
        {"layer without data", mapWith("<layer name=\"hollow\"/>"), "has no <data>"},
        {"missing tileset file", mapWith("<tileset firstgid=\"9\" source=\"nowhere.tsx\"/>"),
         "tileset file \"nowhere.tsx\" cannot be read"},
        {"missing tileset picture",
         "<map orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"8\" tileheight=\"8\"><tileset "
         "firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"gone.png\" width=\"8\" "
         "height=\"8\"/></tileset></map>",
         "tileset picture \"gone.png\" does not exist"},
        {"tileset without a picture", mapWith("<tileset firstgid=\"9\" tilewidth=\"8\" tileheight=\"8\"/>"),
         "has no <image>"},
        {"tileset tile size 0",
         mapWith("<tileset firstgid=\"9\" tilewidth=\"0\" tileheight=\"8\"><image source=\"tiles.png\" "
                 "width=\"32\" height=\"16\"/></tileset>"),
         "'tilewidth'"},
        {"tileset promising more tiles than its picture",
         mapWith("<tileset firstgid=\"9\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"9\"><image "
                 "source=\"tiles.png\" width=\"32\" height=\"16\"/></tileset>"),
         "'tilecount' = \"9\""},
        {"tileset of one column with tiles below its picture",
         mapWith("<tileset firstgid=\"9\" tilewidth=\"8\" tileheight=\"8\" columns=\"1\" tilecount=\"8\"><image "
                 "source=\"tiles.png\" width=\"32\" height=\"16\"/></tileset>"),
         "'tilecount' = \"8\" is not a whole number in 0..2"},
        {"overlapping tilesets", mapWith("<tileset firstgid=\"5\" source=\"extra.tsx\"/>"), "overlaps"},
        {"tileset file that is no tileset", mapWith("<tileset firstgid=\"9\" source=\"small.tmx\"/>"),
         "not a tileset file"},
        {"groups nested too deep", mapWith(nested(9)), "nested deeper than 8"},
        {"XML nested beyond the parser's depth", mapWith(nested(200)), "not well-formed XML"},
        {"object x not a number", mapWith("<objectgroup><object name=\"a\" x=\"1,5\"/></objectgroup>"),
         "'x' = \"1,5\" is not a number"},
        {"object y not finite", mapWith("<objectgroup><object name=\"a\" y=\"nan\"/></objectgroup>"), "'y' = \"nan\""},
        {"object of negative size", mapWith("<objectgroup><object name=\"a\" width=\"-2\"/></objectgroup>"),
         "negative size"},
        {"object from a template", mapWith("<objectgroup><object template=\"a.tx\" x=\"1\"/></objectgroup>"),
         "template file is not supported"},
        {"more tile layers than allowed",
         mapWith(repeated(layerWith("encoding=\"csv\"", "0,0,0,0,0,0,0,0,0,0,0,0"), 257)), "more than 256 tile layers"},
        {"more objects than allowed", mapWith("<objectgroup>" + repeated("<object/>", 65537) + "</objectgroup>"),
         "more than 65536 objects"},
        {"more tilesets than allowed", mapWith(manyTilesets), "more than 64 tilesets"},
        {"a file beyond 32 MiB", mapWith(std::string(33u << 20, ' ')), "file larger than 32 MiB"},
        {"property without a name", mapWith("<properties><property value=\"1\"/></properties>"),
         "<property> without a name"},
    };
    for (const Case& c : cases) {
        TiledMapInfo map;
        // A value the reader has to clear; with a fresh map, a width of 0 afterwards would prove
        // nothing.
        map.width = 99;
        std::string error;
        EXPECT_FALSE(read(c.text, map, error)) << c.what;
        // Checks the start of the error only up to the file name, as what follows it differs
        // between cases.
        EXPECT_EQ(error.rfind("test.tmx", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(map.width, 0) << c.what << ": a failed read leaves an empty map";
    }
}

TEST(TiledMapReader, ABrokenExternalTilesetIsNamedWithTheMap) {
    testing_support::TempDir dir;
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the reader opens it.
    std::ofstream(dir.file("broken.tsx")) << "<tileset name=\"x\" tilewidth=\"8\"";
    std::ofstream(dir.file("map.tmx"))
        << "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<tileset firstgid=\"1\" source=\"broken.tsx\"/></map>";
    TiledMapInfo map;
    std::string error;
    EXPECT_FALSE(TiledMapReader::readFile(dir.file("map.tmx"), map, error));
    // The two paths are chained, the map first and then the tileset file, so the reader of the
    // message learns both where the fault is and what led there.
    EXPECT_EQ(error.rfind(dir.file("map.tmx") + ": " + dir.file("broken.tsx"), 0), 0u) << error;
}

TEST(TiledMap, CreateAnswersNullAndLogsWhenTheFileIsMissing) {
    std::string logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged += line; });
    TiledMap* map = TiledMap::create(kFixtures + "missing.tmx");
    // Restored straight after the call, because the sink refers to the local "logged" and must not
    // outlive it, and before the checks, so that their outcome cannot affect it.
    setLogSink(previous);
    EXPECT_EQ(map, nullptr);
    EXPECT_NE(logged.find("missing.tmx: the map file does not exist"), std::string::npos) << logged;

    // The reader only sees that the picture exists; the map node refuses one that does not decode.
    testing_support::TempDir dir;
    std::ofstream(dir.file("text.png")) << "not a picture";
    std::ofstream(dir.file("map.tmx"))
        << "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset "
           "firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"text.png\" width=\"8\" "
           "height=\"8\"/></tileset></map>";
    // Emptied so that the message of the first half cannot satisfy the check of the second.
    logged.clear();
    previous = setLogSink([&](const std::string& line) { logged += line; });
    // The map and its tileset are in order as far as the reader can tell, so the refusal comes
    // from loading the picture.
    map = TiledMap::create(dir.file("map.tmx"));
    setLogSink(previous);
    EXPECT_EQ(map, nullptr);
    EXPECT_NE(logged.find("map.tmx: the picture of tileset \"t\""), std::string::npos) << logged;

    // After two refusals, a good file shows that failed loads leave nothing behind that stops the
    // next one.
    RefPtr<TiledMap> loaded(TiledMap::create(kFixtures + "small.tmx"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getMapSize(), Size(4, 3));
    EXPECT_EQ(loaded->getTileSize(), Size(8, 8));
    EXPECT_NE(loaded->getObjectGroup("things"), nullptr);
}

// The fixture is real TMX: the tiled-map editor's own renderer draws the same tiles in the same places.
TEST(TiledMapReader, TheEditorsRendererDrawsTheFixtureAsWeReadIt) {
    testing_support::TempDir dir;
    // The picture goes to the temporary directory, so the fixtures stay untouched and the file
    // goes away with the directory.
    const std::string png = dir.file("small.png");
    const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.path() +
                                " tmxrasterizer --hide-layer things '" + kFixtures + "small.tmx' '" + png +
                                "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TiledMapInfo map;
    std::string error;
    ASSERT_TRUE(TiledMapReader::readFile(kFixtures + "small.tmx", map, error)) << error;

    // The colour of each tile id, as the two fixture pictures hold them.
    const char* colours[] = {"",          "255,0,0",     "0,255,0", "0,0,255",   "255,255,0",  "0,255,255",
                             "255,0,255", "255,255,255", "0,0,0",   "255,128,0", "128,128,128"};
    // Two strings are built side by side in the same cell order: what each pixel should be, and
    // the query that asks for it.
    std::string expected, probe;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            // The second layer hides the first wherever it has a tile. At (0, 0) its id 10 wins,
            // giving "128,128,128"; at (1, 1) it is empty and the ground's colour is expected.
            uint32_t gid = map.layers[1].gidAt(x, y) ? map.layers[1].gidAt(x, y) : map.layers[0].gidAt(x, y);
            // The id is the index into the colours, 1 to 8 from the first tileset, 9 and 10 from
            // the second. Index 0 is only a filler for empty cells.
            expected += std::string(colours[gid]) + ";";
            // The middle of the tile, well away from its neighbours: cell (3, 2) is probed at
            // 28,20.
            const std::string at = "p{" + std::to_string(x * 8 + 4) + "," + std::to_string(y * 8 + 4) + "}";
            // ImageMagick gives channels as fractions from 0 to 1. Multiplying by 255 and adding a
            // half before int() cuts rounds to the nearest whole number, so 254.99 counts as 255.
            probe += "%[fx:int(255*" + at + ".r+0.5)],%[fx:int(255*" + at + ".g+0.5)],%[fx:int(255*" + at + ".b+0.5)];";
        }
    // All twelve probes go into one format string, which needs a single process; "info:" prints
    // the result instead of writing a picture.
    const std::string query = "/usr/bin/convert '" + png + "' -format '" + probe + "' info:";
    FILE* pipe = popen(query.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string pixels;
    char buffer[256];
    // fgets returns at most 255 characters at a time, so a longer answer arrives in pieces that
    // are joined here.
    while (fgets(buffer, sizeof buffer, pipe))
        pixels += buffer;
    pclose(pipe);
    // Compared as one string, which is exact only because the format adds no line break at the end
    // and both strings close each pixel with ";".
    EXPECT_EQ(pixels, expected);
}
