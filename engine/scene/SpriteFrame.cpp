/*
 * Pairs a texture with a rectangle checked to lie inside it.
 */
#include "SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return createObject<SpriteFrame>(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return create(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool SpriteFrame::init(Texture* texture, const Rect& rect) {
    // Edges may touch the border: on a texture 64 pixels wide, x 40 with width 24 ends at 64 and
    // passes, while width 25 fails.
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0 || rect.getMinX() < 0 || rect.getMinY() < 0 ||
        rect.getMaxX() > texture->getPixelsWide() || rect.getMaxY() > texture->getPixelsHigh())
        return false;
    m_texture = texture;
    m_rect = rect;
    return true;
}

} // namespace engine
