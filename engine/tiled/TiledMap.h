#pragma once

#include "engine/base/Ref.h"
#include "engine/tiled/TiledMapInfo.h"

#include <string>

namespace engine {

// A loaded tiled map: its size, tile size, tile layers and object groups, as the battle reads them.
class TiledMap : public Ref {
public:
    // Loads `tmxFile` (a resource name or an absolute path). Answers null, and logs the reader's message
    // naming the file, when it cannot be read.
    static TiledMap* create(const std::string& tmxFile);

    // Map size in tiles.
    Size getMapSize() const { return {static_cast<float>(m_info.width), static_cast<float>(m_info.height)}; }
    // Size of one tile in points.
    Size getTileSize() const {
        return {static_cast<float>(m_info.tileWidth), static_cast<float>(m_info.tileHeight)};
    }
    // The object group of that name, or null when the map has none.
    const TiledObjectGroup* getObjectGroup(const std::string& groupName) const {
        return m_info.findObjectGroup(groupName);
    }
    const ValueMap& getProperties() const { return m_info.properties; }
    const TiledMapInfo& getMapInfo() const { return m_info; }

    bool init(const std::string& tmxFile);

private:
    TiledMapInfo m_info;
};

} // namespace engine
