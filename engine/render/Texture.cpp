/*
 * Wraps shared, read-only pixels as textures; init refuses a null or empty picture before it
 * changes anything.
 */
#include "Texture.h"

namespace engine {

Texture* Texture::createWithImage(Image image) {
    return createWithSharedImage(std::make_shared<const Image>(std::move(image)));
}

Texture* Texture::createWithSharedImage(std::shared_ptr<const Image> image) {
    return createObject<Texture>(std::move(image));
}

bool Texture::init(std::shared_ptr<const Image> image) {
    if (!image || image->empty()) return false;
    static uint64_t nextId = 1;
    m_image = std::move(image);
    // Ids count from 1, which leaves the initial 0 to mean that init has not succeeded.
    m_id = nextId++;
    return true;
}

const Image& Texture::getGreyImage() const {
    if (!m_grey) m_grey = std::make_unique<Image>(m_image->toGrey());
    return *m_grey;
}

} // namespace engine
