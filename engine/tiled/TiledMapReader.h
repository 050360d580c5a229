#pragma once

#include "engine/tiled/TiledMapInfo.h"

#include <cstddef>
#include <string>

namespace engine {

// Reads tiled-map files (TMX, the tiled-map editor's XML format): orthogonal finite maps, tile layers in CSV,
// base64 (raw, zlib or gzip) or plain XML cells, tilesets with one picture each (inline or in an external
// .tsx file), object groups with their objects and custom properties, and group layers (flattened).
//
// The reader is strict: anything it cannot read exactly (a bad number, a tile size of 0, a gid that no tileset
// holds, a cell count that does not match the layer, an unknown encoding or compression, a missing tileset or
// picture file, sizes or nesting beyond the limits below) fails the whole read with one message that starts with
// the file name (and the line where known). It never reads past its input and always ends.
class TiledMapReader {
public:
    static constexpr size_t MAX_FILE_BYTES = 32u << 20;
    static constexpr int MAX_MAP_TILES_PER_SIDE = 4096;
    static constexpr long long MAX_CELLS_PER_LAYER = 1 << 22;
    static constexpr long long MAX_CELLS_IN_ALL = 1 << 24;
    static constexpr int MAX_TILE_SIZE = 1024;
    static constexpr int MAX_TILESETS = 64;
    static constexpr int MAX_LAYERS = 256;
    static constexpr int MAX_GROUP_DEPTH = 8;
    static constexpr int MAX_OBJECTS = 1 << 16;
    static constexpr int MAX_TILES_PER_TILESET = 1 << 20;

    // Reads the map file `fileName` (a resource name or an absolute path); its tilesets and pictures are looked
    // up beside it. On failure answers false, leaves `map` empty and sets `error`.
    static bool readFile(const std::string& fileName, TiledMapInfo& map, std::string& error);

    // Reads a map held in memory. `fileName` names it in messages; `directory` (empty, or ending with '/') is
    // where its tilesets and pictures are looked up.
    static bool readText(const char* data, size_t size, const std::string& fileName, const std::string& directory,
                         TiledMapInfo& map, std::string& error);
};

} // namespace engine
