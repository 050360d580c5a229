#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a tiled-map file (TMX) holds, as read by TiledMapReader. Sizes are in tiles or in points as noted;
// positions of objects are already turned to the game's y-up coordinates (see TiledObjectGroup).

// One tileset: a picture cut into equal tiles, numbered from `firstGid` left to right, top to bottom.
struct TiledTileset {
    int firstGid = 1;
    std::string name;
    int tileWidth = 0;  // points
    int tileHeight = 0; // points
    int spacing = 0;    // points between tiles in the picture
    int margin = 0;     // points around the tiles in the picture
    int tileCount = 0;
    int columns = 0;
    std::string imagePath; // the picture, resolved against the map file's folder (a resource name or absolute)
    int imageWidth = 0;    // pixels
    int imageHeight = 0;   // pixels

    bool containsGid(uint32_t gid) const {
        return gid >= static_cast<uint32_t>(firstGid) && gid < static_cast<uint32_t>(firstGid) + tileCount;
    }
    // The tile's rectangle in the picture, in pixels from the picture's top-left corner.
    Rect tileRectInImage(uint32_t gid) const;
};

// One tile layer: `width` x `height` cells, row by row from the map's top row. A cell holds a global tile id
// (0 = empty) with the three flip flags in its top bits.
struct TiledTileLayer {
    static constexpr uint32_t FLIPPED_HORIZONTALLY = 0x80000000u;
    static constexpr uint32_t FLIPPED_VERTICALLY = 0x40000000u;
    static constexpr uint32_t FLIPPED_DIAGONALLY = 0x20000000u;
    static constexpr uint32_t ROTATED_HEXAGONAL = 0x10000000u;
    static constexpr uint32_t FLAG_MASK = 0xF0000000u;

    std::string name;
    int width = 0;
    int height = 0;
    bool visible = true;
    float opacity = 1.0f; // 0..1, multiplied through enclosing groups
    Vec2 offset;          // points, file direction (x right, y down), summed through enclosing groups
    ValueMap properties;
    std::vector<uint32_t> cells;

    // The tile id of the cell at column `x`, row `y` (row 0 at the top), flags removed; 0 outside the layer.
    uint32_t gidAt(int x, int y) const;
};

// One object group. Every object is a ValueMap: "name", "type" and custom properties as text; "id" as an int;
// "x", "y", "width", "height" as floats in points, where y is measured from the map's bottom edge up to the
// object's lower edge: y = map height in points - y in the file - object height - the group's y offset.
struct TiledObjectGroup {
    std::string name;
    Vec2 offset; // points, file direction (x right, y down)
    ValueMap properties;
    ValueVector objects; // in file order

    // The first object with this name, or an empty map.
    ValueMap getObject(const std::string& objectName) const;
};

struct TiledMapInfo {
    std::string fileName;    // as given to the reader
    std::string orientation; // always "orthogonal"
    std::string renderOrder; // "right-down" unless the file says otherwise
    int width = 0;           // tiles
    int height = 0;          // tiles
    int tileWidth = 0;       // points
    int tileHeight = 0;      // points
    ValueMap properties;
    std::vector<TiledTileset> tilesets;         // ascending firstGid, ranges do not overlap
    std::vector<TiledTileLayer> layers;         // in drawing order, groups flattened
    std::vector<TiledObjectGroup> objectGroups; // in file order, groups flattened

    // The first object group with this name, or null.
    const TiledObjectGroup* findObjectGroup(const std::string& groupName) const;
    // The tileset that holds `gid` (flags removed), or null.
    const TiledTileset* findTileset(uint32_t gid) const;
    // Map size in points.
    Size sizeInPoints() const {
        return {static_cast<float>(width) * tileWidth, static_cast<float>(height) * tileHeight};
    }
};

} // namespace engine
