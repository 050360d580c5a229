#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A picture widget. Its content size follows the picture unless nine-slice is on or
// ignoreContentAdaptWithSize(false) was called; then the picture is stretched (or cut in nine) to the size set.
// When touch-enabled and visible it takes (and swallows) taps on it.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& picture, TextureResType type = TextureResType::LOCAL);
    bool init() override { return Widget::init(); }
    bool init(const std::string& picture, TextureResType type);

    bool loadTexture(const std::string& picture, TextureResType type = TextureResType::LOCAL);
    const Picture& getPicture() const { return m_picture; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    // The stretchable middle in picture pixels (origin top-left).
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ImageView() = default;

private:
    Picture m_picture;
    bool m_scale9 = false;
    Rect m_capInsets;
};

} // namespace engine::ui
