// libFuzzer target: the tiled-map reader on arbitrary bytes. A read either fails with a message naming the
// file or gives a map whose every cell and object is consistent with its size and tilesets.
#include "engine/tiled/TiledMapReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string g_directory;

void writeFile(const std::string& path, const std::string& text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void require(bool condition) {
    if (!condition) __builtin_trap();
}

} // namespace

// A folder with a picture and an external tileset, so that inputs naming "t.png" or "t.tsx" get past the
// file checks and reach the layer decoding.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/tmx-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_directory = std::string(pattern) + "/";
    writeFile(g_directory + "t.png", "picture");
    writeFile(g_directory + "t.tsx",
              "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"8\" "
              "columns=\"4\"><image source=\"t.png\" width=\"32\" height=\"16\"/></tileset>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TiledMapInfo map;
    std::string error;
    if (!engine::TiledMapReader::readText(reinterpret_cast<const char*>(data), size, "fuzz.tmx", g_directory, map,
                                          error)) {
        require(error.rfind("fuzz.tmx", 0) == 0);
        require(map.layers.empty() && map.objectGroups.empty() && map.width == 0);
        return 0;
    }
    require(map.width > 0 && map.height > 0 && map.tileWidth > 0 && map.tileHeight > 0);
    for (const engine::TiledTileLayer& layer : map.layers) {
        require(layer.cells.size() == static_cast<size_t>(layer.width) * layer.height);
        for (uint32_t cell : layer.cells) {
            uint32_t gid = cell & ~engine::TiledTileLayer::FLAG_MASK;
            const engine::TiledTileset* tileset = map.findTileset(gid);
            require(gid == 0 || tileset != nullptr);
            if (tileset) {
                engine::Rect r = tileset->tileRectInImage(gid);
                require(r.getMaxX() <= tileset->imageWidth && r.getMaxY() <= tileset->imageHeight);
            }
        }
    }
    for (const engine::TiledObjectGroup& group : map.objectGroups)
        for (const engine::Value& object : group.objects)
            require(object.asValueMap().count("y") == 1);
    return 0;
}
