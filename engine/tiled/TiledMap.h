#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/tiled/TiledMapInfo.h"

#include <string>
#include <vector>

namespace engine {

// A loaded tiled map as a node: its content size is the map in points (origin at the map's lower-left corner)
// and it shows its visible tile layers in file order, each cell's tile bottom-left aligned in its cell, with the
// tile's flips and the layer's opacity and offset. The layers are static: they are baked into one picture when
// the map loads (and again after a layer is shown or hidden), which the map draws in one go with the node's colour
// and displayed opacity. The battle reads its size, tile size and object groups.
class TiledMap : public Node {
public:
    // Loads `tmxFile` (a resource name or an absolute path) and its tileset pictures. Answers null, and logs
    // a message naming the file, when the map or a picture cannot be read.
    static TiledMap* create(const std::string& tmxFile);

    // Map size in tiles.
    Size getMapSize() const { return {static_cast<float>(m_info.width), static_cast<float>(m_info.height)}; }
    // Size of one tile in points.
    Size getTileSize() const { return {static_cast<float>(m_info.tileWidth), static_cast<float>(m_info.tileHeight)}; }
    // The object group of that name, or null when the map has none.
    const TiledObjectGroup* getObjectGroup(const std::string& groupName) const {
        return m_info.findObjectGroup(groupName);
    }
    const TiledMapInfo& getMapInfo() const { return m_info; }
    // Shows or hides a tile layer by name; answers false when the map has no such layer.
    bool setLayerVisible(const std::string& layerName, bool visible);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    using Node::init;
    bool init(const std::string& tmxFile);
    // Public for createObject(); made with create().
    TiledMap() = default;

    // The baked picture of the visible layers (null when they show nothing) and where its lower-left corner lies
    // in the map's space (tiles taller than their cells may stand out of the map's rectangle).
    Texture* getBakedLayers();

private:
    TiledMapInfo m_info;
    std::vector<RefPtr<Texture>> m_textures; // one per tileset, same order
    RefPtr<Texture> m_baked;
    Vec2 m_bakedOrigin;
    bool m_bakePending = true;

    void bake();
};

} // namespace engine
