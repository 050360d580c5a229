/*
 * Finds a widget's picture by name and draws it over a given size. Both sources end up as a sprite
 * frame, so draw treats a frame from the catalog and a whole texture file alike.
 */
#include "Picture.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/NineSliceSprite.h"

namespace engine::ui {

bool Picture::load(const std::string& pictureName, TextureResType type, const std::string& widgetName) {
    // Cleared first, so a failed load leaves no old picture behind; the name is kept even then.
    frame = nullptr;
    name = pictureName;
    // No name counts as success, so a button without a pressed picture does not report a failure.
    if (pictureName.empty()) return true;
    if (type == TextureResType::PLIST) {
        frame = FrameCatalog::getInstance().getSpriteFrameByName(pictureName);
    } else if (Texture* texture = TextureCache::getInstance().addImage(pictureName)) {
        frame = SpriteFrame::createWithTexture(texture);
    }
    if (!frame) logWarning("widget %s: picture \"%s\" not found", widgetName.c_str(), pictureName.c_str());
    return bool(frame);
}

void Picture::draw(Renderer& renderer, const AffineTransform& nodeToWorld, const Size& size, const Color4B& tint,
                   bool scale9, const Rect& capInsets, bool grey) const {
    // An empty picture or a size without area draws nothing, so callers need not check.
    if (!frame || size.width <= 0 || size.height <= 0) return;
    if (scale9) {
        NineSliceSprite::drawSlices(renderer, *frame,
                                    NineSliceSprite::effectiveInsets(frame->getOriginalSize(), capInsets), size,
                                    nodeToWorld, tint, grey);
        return;
    }
    renderer.drawTexture(*frame->getTexture(), frame->getRect(), Renderer::quadOf(nodeToWorld, Rect(Vec2::ZERO, size)),
                         tint, grey);
}

} // namespace engine::ui
