/*
 * Draws the filled part of a bar by cutting the picture and the target rectangle by the same
 * share, so the picture is revealed rather than squeezed. setPercent keeps the share within range
 * for draw.
 */
#include "LoadingBar.h"

#include "engine/render/Renderer.h"

#include <cmath>

namespace engine::ui {

LoadingBar* LoadingBar::create() { return createObject<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& picture, TextureResType type, float percent) {
    return createObject<LoadingBar>(picture, type, percent);
}

bool LoadingBar::init(const std::string& picture, TextureResType type, float percent) {
    if (!Widget::init()) return false;
    loadTexture(picture, type);
    setPercent(percent);
    return true;
}

bool LoadingBar::loadTexture(const std::string& picture, TextureResType type) {
    bool ok = m_picture.load(picture, type, getName());
    if (isIgnoreContentAdaptWithSize() && !m_picture.empty()) setContentSize(m_picture.size());
    return ok;
}

void LoadingBar::setPercent(float percent) {
    // NaN is tested first because fmin would drop it and return 100, showing a full bar.
    m_percent = std::isnan(percent) ? 0.0f : std::fmax(0.0f, std::fmin(100.0f, percent));
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_picture.empty() || m_percent <= 0.0f) return;
    const SpriteFrame& frame = *m_picture.frame;
    const Size& size = getContentSize();
    float part = m_percent / 100.0f;
    Rect source = frame.getRect();
    // At 25 percent of a picture 200 wide, cut is 150 and 50 remain. Filling from the right also
    // moves the source start by 150, so the picture's right end shows at the bar's right end.
    float cut = source.size.width * (1.0f - part);
    source.size.width -= cut;
    Rect local(0, 0, size.width * part, size.height);
    if (m_direction == Direction::RIGHT) {
        source.origin.x += cut;
        local.origin.x = size.width - local.size.width;
    }
    renderer.drawTexture(*frame.getTexture(), source, Renderer::quadOf(nodeToWorld, local),
                         Color4B(getDisplayedColor(), getDisplayedOpacity()), false);
}

} // namespace engine::ui
