#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A progress bar: the picture shown over `percent` of its width, filling from the left (or the right).
// The percent is clamped to 0-100; a value that is not a number counts as 0.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& picture, TextureResType type = TextureResType::LOCAL,
                              float percent = 0.0f);
    bool init() override { return Widget::init(); }
    bool init(const std::string& picture, TextureResType type, float percent);

    bool loadTexture(const std::string& picture, TextureResType type = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    LoadingBar() = default;

private:
    Picture m_picture;
    float m_percent = 100.0f;
    Direction m_direction = Direction::LEFT;
};

} // namespace engine::ui
