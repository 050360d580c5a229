#include "Texture.h"

namespace engine {

Texture* Texture::createWithImage(Image image, const std::string& sourceName) {
    return createWithSharedImage(std::make_shared<const Image>(std::move(image)), sourceName);
}

Texture* Texture::createWithSharedImage(std::shared_ptr<const Image> image, const std::string& sourceName) {
    return createObject<Texture>(std::move(image), sourceName);
}

bool Texture::init(std::shared_ptr<const Image> image, const std::string& sourceName) {
    if (!image || image->empty()) return false;
    static uint64_t nextId = 1;
    m_image = std::move(image);
    m_sourceName = sourceName;
    m_id = nextId++;
    return true;
}

const Image& Texture::getGreyImage() const {
    if (!m_grey) m_grey = std::make_unique<Image>(m_image->toGrey());
    return *m_grey;
}

} // namespace engine
