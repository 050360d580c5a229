/*
 * Turns a picture file, a catalogued frame or a texture into a node that can be drawn. The
 * factories given a source, and the setters, go through setSpriteFrame(SpriteFrame*), which holds
 * the frame, clears the recorded name and takes the content size from the frame. Callers that
 * started from a name or file record it after that call. draw() reads the frame, flip and grey
 * state afresh each time.
 */
#include "Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/GreyEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FrameCatalog.h"

namespace engine {

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        logWarning("sprite: cannot create from picture %s", file.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithTexture(texture);
    if (sprite) sprite->m_frameName = file;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = FrameCatalog::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        logWarning("sprite: cannot create from frame \"%s\"", name.c_str());
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(frame);
    if (sprite) sprite->m_frameName = name;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* sprite = createObject<Sprite>();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    // A frame that could not be made arrives as null, and createWithSpriteFrame passes the null
    // on.
    return texture ? createWithSpriteFrame(SpriteFrame::createWithTexture(texture)) : nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
    m_frameName.clear();
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = FrameCatalog::getInstance().getSpriteFrameByName(name);
    // The lookup comes before any change, so a miss leaves frame, name and content size as they
    // were.
    if (!frame) {
        logWarning("sprite %s: frame \"%s\" not found, keeping the current one", getName().c_str(), name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    m_frameName = name;
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        logWarning("sprite %s: picture %s not found, keeping the current one", getName().c_str(), file.c_str());
        return false;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
    m_frameName = file;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_frame) return;
    Renderer::Quad quad = Renderer::quadOf(nodeToWorld, Rect(Vec2::ZERO, m_frame->getOriginalSize()));
    // Swapping corners within each pair turns the picture over inside the same four points, so a
    // flip leaves position, anchor and bounding box alone.
    if (m_flippedX) {
        std::swap(quad.corners[0], quad.corners[1]);
        std::swap(quad.corners[2], quad.corners[3]);
    }
    // The flag stays set while the effect is not valid; the sprite is then drawn in its normal
    // colours.
    bool grey = m_grey && GreyEffect::getInstance().isValid();
    renderer.drawTexture(*m_frame->getTexture(), m_frame->getRect(), quad,
                         Color4B(getDisplayedColor(), getDisplayedOpacity()), grey);
}

} // namespace engine
