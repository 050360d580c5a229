#include "TiledMap.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/tiled/TiledMapReader.h"

#include <algorithm>
#include <cmath>

namespace engine {

TiledMap* TiledMap::create(const std::string& tmxFile) { return createObject<TiledMap>(tmxFile); }

bool TiledMap::init(const std::string& tmxFile) {
    if (!Node::init()) return false;
    std::string error;
    if (!TiledMapReader::readFile(tmxFile, m_info, error)) {
        logWarning("TiledMap: %s", error.c_str());
        return false;
    }
    for (const TiledTileset& tileset : m_info.tilesets) {
        Texture* texture = TextureCache::getInstance().addImage(tileset.imagePath);
        if (!texture) {
            logWarning("TiledMap: %s: the picture of tileset \"%s\" (%s) cannot be loaded", tmxFile.c_str(),
                       tileset.name.c_str(), tileset.imagePath.c_str());
            return false;
        }
        m_textures.emplace_back(texture);
    }
    setContentSize(m_info.sizeInPoints());
    // Baked when first drawn or asked for: a map read for its records alone costs no picture.
    m_bakePending = true;
    return true;
}

bool TiledMap::setLayerVisible(const std::string& layerName, bool visible) {
    bool found = false;
    for (TiledTileLayer& layer : m_info.layers) {
        if (layer.name != layerName) continue;
        found = true;
        if (layer.visible != visible) m_bakePending = true;
        layer.visible = visible;
    }
    return found;
}

namespace {

// One tile of a layer placed in the map: its tileset, its rectangle in the tileset's picture and its cell.
struct PlacedTile {
    size_t tileset;
    Rect source;
    uint32_t cell;
    Vec2 origin; // lower-left corner in map points
    float width, height;
};

// `source` (straight alpha) over `destination` (straight alpha), the source's alpha first scaled by `opacity`.
void composite(uint8_t* destination, const uint8_t* source, unsigned opacity) {
    unsigned sa = (source[3] * opacity + 127) / 255;
    if (sa == 0) return;
    unsigned da = destination[3];
    if (sa == 255 || da == 0) {
        // Covering, or over nothing: the source as it is.
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = uint8_t(sa);
        return;
    }
    unsigned outA = sa * 255 + da * (255 - sa); // alpha times 255
    if (outA == 0) return;
    for (int c = 0; c < 3; ++c)
        destination[c] = uint8_t((source[c] * sa * 255 + destination[c] * da * (255 - sa) + outA / 2) / outA);
    destination[3] = uint8_t((outA + 127) / 255);
}

} // namespace

void TiledMap::bake() {
    m_bakePending = false;
    m_baked = nullptr;
    std::vector<std::vector<PlacedTile>> layers;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const TiledTileLayer& layer : m_info.layers) {
        std::vector<PlacedTile>& tiles = layers.emplace_back();
        if (!layer.visible || layer.opacity <= 0.0f) continue;
        for (int row = 0; row < layer.height; ++row) {
            for (int column = 0; column < layer.width; ++column) {
                const uint32_t cell = layer.cells[static_cast<size_t>(row) * layer.width + column];
                const uint32_t gid = cell & ~TiledTileLayer::FLAG_MASK;
                if (gid == 0) continue;
                size_t index = 0;
                while (index < m_info.tilesets.size() && !m_info.tilesets[index].containsGid(gid))
                    ++index;
                if (index == m_info.tilesets.size()) continue;
                const TiledTileset& tileset = m_info.tilesets[index];
                // The tile's lower-left corner sits on its cell's lower-left corner; the file's rows run top-down
                // and its layer offset points down.
                PlacedTile tile{index,
                                tileset.tileRectInImage(gid),
                                cell,
                                Vec2(column * m_info.tileWidth + layer.offset.x,
                                     (m_info.height - 1 - row) * m_info.tileHeight - layer.offset.y),
                                static_cast<float>(tileset.tileWidth),
                                static_cast<float>(tileset.tileHeight)};
                minX = any ? std::min(minX, tile.origin.x) : tile.origin.x;
                minY = any ? std::min(minY, tile.origin.y) : tile.origin.y;
                maxX = any ? std::max(maxX, tile.origin.x + tile.width) : tile.origin.x + tile.width;
                maxY = any ? std::max(maxY, tile.origin.y + tile.height) : tile.origin.y + tile.height;
                any = true;
                tiles.push_back(tile);
            }
        }
    }
    if (!any) return;
    const int left = int(std::floor(minX)), bottom = int(std::floor(minY));
    const int width = int(std::ceil(maxX)) - left, height = int(std::ceil(maxY)) - bottom;
    bool pixels = true;
    for (const RefPtr<Texture>& texture : m_textures)
        pixels = pixels && texture->getImage().hasPixels();
    // Tiles read for their sizes alone (nothing draws them): the baked picture is a size too.
    Image picture = pixels ? Image(width, height) : Image::sizeOnly(width, height);
    for (size_t l = 0; l < layers.size() && pixels; ++l) {
        const unsigned opacity = unsigned(std::lround(std::clamp(m_info.layers[l].opacity, 0.0f, 1.0f) * 255.0f));
        for (const PlacedTile& tile : layers[l]) {
            const Image& tiles = m_textures[tile.tileset]->getImage();
            const int sx0 = int(tile.source.getMinX()), sy0 = int(tile.source.getMinY());
            const int sw = int(tile.source.size.width), sh = int(tile.source.size.height);
            const int dx0 = int(std::lround(tile.origin.x)) - left;
            const int dyTop = height - (int(std::lround(tile.origin.y + tile.height)) - bottom);
            const int w = int(tile.width), h = int(tile.height);
            if ((tile.cell & TiledTileLayer::FLAG_MASK) == 0 && w == sw && h == sh) {
                // Unflipped at its own size (most tiles): texel (x, y) of the tile is pixel (x, y) of the cell.
                for (int y = 0; y < h; ++y) {
                    const int dy = dyTop + y, sy = sy0 + y;
                    if (dy < 0 || dy >= height || sy >= tiles.height) continue;
                    for (int x = 0; x < w; ++x) {
                        const int dx = dx0 + x, sx = sx0 + x;
                        if (dx < 0 || dx >= width || sx >= tiles.width) continue;
                        composite(picture.at(dx, dy), tiles.at(sx, sy), opacity);
                    }
                }
                continue;
            }
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Where this pixel of the cell comes from in the tile, the flips undone: vertical, then
                    // horizontal, then the diagonal (about the top-left to bottom-right diagonal).
                    float u = (x + 0.5f) / float(w), v = 1.0f - (y + 0.5f) / float(h);
                    if (tile.cell & TiledTileLayer::FLIPPED_VERTICALLY) v = 1.0f - v;
                    if (tile.cell & TiledTileLayer::FLIPPED_HORIZONTALLY) u = 1.0f - u;
                    if (tile.cell & TiledTileLayer::FLIPPED_DIAGONALLY) std::swap(u, v), u = 1.0f - u, v = 1.0f - v;
                    const int sx = std::clamp(sx0 + int(u * float(sw)), sx0, sx0 + sw - 1);
                    const int sy = std::clamp(sy0 + int((1.0f - v) * float(sh)), sy0, sy0 + sh - 1);
                    const int dx = dx0 + x, dy = dyTop + y;
                    if (dx < 0 || dy < 0 || dx >= width || dy >= height || sx >= tiles.width || sy >= tiles.height)
                        continue;
                    composite(picture.at(dx, dy), tiles.at(sx, sy), opacity);
                }
            }
        }
    }
    m_baked = Texture::createWithImage(std::move(picture));
    m_bakedOrigin = Vec2(float(left), float(bottom));
}

Texture* TiledMap::getBakedLayers() {
    if (m_bakePending) bake();
    return m_baked.get();
}

void TiledMap::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture* baked = getBakedLayers();
    if (!baked) return;
    const Size size = baked->getContentSize();
    renderer.drawTexture(*baked, Rect(Vec2::ZERO, size), Renderer::quadOf(nodeToWorld, Rect(m_bakedOrigin, size)),
                         Color4B(getDisplayedColor(), getDisplayedOpacity()), false);
}

} // namespace engine
