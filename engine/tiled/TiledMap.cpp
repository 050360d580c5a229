#include "TiledMap.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/tiled/TiledMapReader.h"

namespace engine {

TiledMap* TiledMap::create(const std::string& tmxFile) { return createObject<TiledMap>(tmxFile); }

bool TiledMap::init(const std::string& tmxFile) {
    if (!Node::init()) return false;
    std::string error;
    if (!TiledMapReader::readFile(tmxFile, m_info, error)) {
        logLine("TiledMap: " + error);
        return false;
    }
    for (const TiledTileset& tileset : m_info.tilesets) {
        Texture* texture = TextureCache::getInstance().addImage(tileset.imagePath);
        if (!texture) {
            logLine("TiledMap: " + tmxFile + ": the picture of tileset \"" + tileset.name + "\" (" + tileset.imagePath +
                    ") cannot be loaded");
            return false;
        }
        m_textures.emplace_back(texture);
    }
    setContentSize(m_info.sizeInPoints());
    return true;
}

bool TiledMap::setLayerVisible(const std::string& layerName, bool visible) {
    bool found = false;
    for (TiledTileLayer& layer : m_info.layers)
        if (layer.name == layerName) layer.visible = visible, found = true;
    return found;
}

void TiledMap::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Color3B colour = getDisplayedColor();
    const float opacity = getDisplayedOpacity();
    for (const TiledTileLayer& layer : m_info.layers) {
        if (!layer.visible || layer.opacity <= 0.0f) continue;
        const Color4B tint(colour, static_cast<unsigned char>(opacity * layer.opacity + 0.5f));
        for (int row = 0; row < layer.height; ++row)
            for (int column = 0; column < layer.width; ++column)
                drawTile(renderer, nodeToWorld, layer, column, row, tint);
    }
}

void TiledMap::drawTile(Renderer& renderer, const AffineTransform& nodeToWorld, const TiledTileLayer& layer, int column,
                        int row, const Color4B& tint) {
    const uint32_t cell = layer.cells[static_cast<size_t>(row) * layer.width + column];
    const uint32_t gid = cell & ~TiledTileLayer::FLAG_MASK;
    if (gid == 0) return;
    size_t index = 0;
    while (index < m_info.tilesets.size() && !m_info.tilesets[index].containsGid(gid))
        ++index;
    if (index == m_info.tilesets.size()) return;
    const TiledTileset& tileset = m_info.tilesets[index];
    // The tile's lower-left corner sits on its cell's lower-left corner; the file's rows run top-down and its
    // layer offset points down.
    const float w = static_cast<float>(tileset.tileWidth), h = static_cast<float>(tileset.tileHeight);
    const Vec2 origin(column * m_info.tileWidth + layer.offset.x,
                      (m_info.height - 1 - row) * m_info.tileHeight - layer.offset.y);
    // Where each corner of the picture (lower-left, lower-right, upper-right, upper-left, in unit steps) lands:
    // a diagonal flip swaps the axes first (about the top-left to bottom-right diagonal), then the horizontal
    // and vertical flips mirror.
    Vec2 units[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2& u : units) {
        if (cell & TiledTileLayer::FLIPPED_DIAGONALLY) u = Vec2(1 - u.y, 1 - u.x);
        if (cell & TiledTileLayer::FLIPPED_HORIZONTALLY) u.x = 1 - u.x;
        if (cell & TiledTileLayer::FLIPPED_VERTICALLY) u.y = 1 - u.y;
    }
    Renderer::Quad quad;
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = nodeToWorld.apply(origin + Vec2(units[i].x * w, units[i].y * h));
    renderer.drawTexture(*m_textures[index], tileset.tileRectInImage(gid), quad, tint, false);
}

} // namespace engine
