/*
 * Shows one picture at the widget's content size, plain or cut in nine. Loading a picture or
 * switching back to the picture's own size sets the content size, and draw stretches to whatever
 * size is then set.
 */
#include "ImageView.h"

namespace engine::ui {

ImageView* ImageView::create() { return createObject<ImageView>(); }

ImageView* ImageView::create(const std::string& picture, TextureResType type) {
    return createObject<ImageView>(picture, type);
}

bool ImageView::init(const std::string& picture, TextureResType type) {
    if (!Widget::init()) return false;
    loadTexture(picture, type);
    return true;
}

bool ImageView::loadTexture(const std::string& picture, TextureResType type) {
    bool ok = m_picture.load(picture, type, getName());
    // An empty or missing picture leaves the previous size in place.
    if (isIgnoreContentAdaptWithSize() && !m_picture.empty()) setContentSize(m_picture.size());
    return ok;
}

void ImageView::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    // Ends size following, so a later loadTexture keeps the size that was set.
    if (enabled) Widget::ignoreContentAdaptWithSize(false);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    if (ignore && !m_picture.empty()) setContentSize(m_picture.size());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    m_picture.draw(renderer, nodeToWorld, getContentSize(), Color4B(getDisplayedColor(), getDisplayedOpacity()),
                   m_scale9, m_capInsets);
}

} // namespace engine::ui
