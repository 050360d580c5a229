/*
 * Draws a picture as a grid of three by three parts, so its borders survive stretching. The
 * requested insets are stored as given, and the insets in use are derived from them for the
 * current frame by effectiveInsets(). Drawing is done by the static drawSlices(), which needs no
 * node and takes everything it uses as parameters.
 */
#include "NineSliceSprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FrameCatalog.h"

#include <algorithm>

namespace engine {

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = FrameCatalog::getInstance().getSpriteFrameByName(name);
    if (!frame) logWarning("nine-slice sprite: frame \"%s\" not found", name.c_str());
    return createWithSpriteFrame(frame, capInsets);
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) logWarning("nine-slice sprite: picture %s not found", file.c_str());
    return texture ? createWithSpriteFrame(SpriteFrame::createWithTexture(texture), capInsets) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    return createObject<NineSliceSprite>(frame, capInsets);
}

bool NineSliceSprite::init(SpriteFrame* frame, const Rect& capInsets) {
    if (!Node::init() || !frame) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_requestedInsets = capInsets;
    // Must follow the line that stores the requested insets, since setSpriteFrame() derives the
    // effective ones from them.
    setSpriteFrame(frame);
    setContentSize(frame->getOriginalSize());
    return true;
}

// Keeps the current content size, so a swapped picture is stretched to the same area. A null frame
// is ignored and the old one stays.
void NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
    // Starts from the request, not from insets already cut down, so a small frame does not spoil
    // them for a larger one set later.
    setCapInsets(m_requestedInsets);
}

Rect NineSliceSprite::effectiveInsets(const Size& size, const Rect& capInsets) {
    // An inset without area in either direction selects the middle third: a 30 x 30 frame gives
    // (10, 10, 10, 10).
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0)
        return Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3);
    // The origin is clamped first, then the size is cut to what remains. In a frame 30 wide, x =
    // 25 with width 20 becomes x = 25 with width 5.
    float x = std::clamp(capInsets.origin.x, 0.0f, size.width), y = std::clamp(capInsets.origin.y, 0.0f, size.height);
    return Rect(x, y, std::min(capInsets.size.width, size.width - x), std::min(capInsets.size.height, size.height - y));
}

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    m_requestedInsets = capInsets;
    m_insets = effectiveInsets(getOriginalSize(), capInsets);
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_frame)
        drawSlices(renderer, *m_frame, m_insets, getContentSize(), nodeToWorld,
                   Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

void NineSliceSprite::drawSlices(Renderer& renderer, const SpriteFrame& frame, const Rect& insets, const Size& target,
                                 const AffineTransform& nodeToWorld, const Color4B& tint, bool grey) {
    const Rect& frameRect = frame.getRect();
    Size original = frame.getOriginalSize();
    // Source columns and rows (frame pixels, y down) and target columns and rows (node space, y up).
    float left = insets.getMinX(), right = original.width - insets.getMaxX();
    // With y down in the frame, getMinY() is the height of the top border.
    float top = insets.getMinY(), bottom = original.height - insets.getMaxY();
    // A target smaller than the borders shrinks the borders proportionally.
    float sx = left + right > target.width && left + right > 0 ? target.width / (left + right) : 1.0f;
    // Borders of 20 and 20 in a target of 30 scale by 0.75 to 15 each, leaving no middle. The two
    // axes shrink independently, and the zero test avoids dividing by zero.
    float sy = top + bottom > target.height && top + bottom > 0 ? target.height / (top + bottom) : 1.0f;
    // Four cut positions bound three parts per axis. For a frame 60 wide with its middle at 20 to
    // 40 and a target of 100, the source cuts are 0, 20, 40, 60 and the target cuts 0, 20, 80,
    // 100.
    const float srcX[4] = {0, left, insets.getMaxX(), original.width};
    const float srcY[4] = {0, top, insets.getMaxY(), original.height};
    const float dstX[4] = {0, left * sx, target.width - right * sx, target.width};
    // Runs from the top down, so row 0 pairs the top of the picture with the top of the target
    // although the y axes are opposed.
    const float dstYTop[4] = {target.height, target.height - top * sy, bottom * sy, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sw = srcX[col + 1] - srcX[col], sh = srcY[row + 1] - srcY[row];
            float dw = dstX[col + 1] - dstX[col], dh = dstYTop[row] - dstYTop[row + 1];
            // Parts without area are skipped, such as a border of width 0 or a middle squeezed out
            // by a small target.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Offset by the frame's place in its texture, as the cuts are relative to the frame.
            Rect source(frameRect.origin.x + srcX[col], frameRect.origin.y + srcY[row], sw, sh);
            Rect local(dstX[col], dstYTop[row + 1], dw, dh);
            renderer.drawTexture(*frame.getTexture(), source, Renderer::quadOf(nodeToWorld, local), tint, grey);
        }
    }
}

} // namespace engine
