/*
 * Maps file names to textures, getting the pixels of a new one from the picture cache. Each map
 * entry owns one reference, taken in addImage and given back when the entry is removed.
 */
#include "TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/PictureCache.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

TextureCache::~TextureCache() {
    // Textures may outlive the process's last frame; leave them to the operating system at exit.
    m_textures.clear();
}

Texture* TextureCache::addImage(const std::string& filename) {
    if (Texture* cached = getTextureForKey(filename)) return cached;
    std::string error;
    std::shared_ptr<const Image> image = PictureCache::getInstance().load(filename, &error);
    // A failure leaves no entry in the map, so the next request for the same name tries the file
    // again.
    if (!image) {
        logWarning("texture: %s", error.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithSharedImage(std::move(image));
    if (!texture) {
        logWarning("texture: %s: empty picture", filename.c_str());
        return nullptr;
    }
    texture->retain();
    m_textures[filename] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& filename) const {
    auto found = m_textures.find(filename);
    return found == m_textures.end() ? nullptr : found->second;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture. erase
        // answers the next entry, which keeps the loop valid.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : m_textures)
        entry.second->release();
    m_textures.clear();
}

} // namespace engine
