#pragma once

#include "engine/render/Texture.h"

#include <map>
#include <string>

namespace engine {

// Textures loaded from picture files, one per file name. The cache holds one reference to each. Their pictures
// come from the picture cache below it, so a texture dropped and asked for again is not decoded again while its
// file is unchanged.
class TextureCache {
public:
    static TextureCache& getInstance();

    // Loads the file once and answers the same texture afterwards. Null (logged, naming the file) when the
    // file is missing or does not decode.
    Texture* addImage(const std::string& filename);
    // The cached texture of a file, or null; never loads.
    Texture* getTextureForKey(const std::string& filename) const;
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::map<std::string, Texture*> m_textures;
};

} // namespace engine
