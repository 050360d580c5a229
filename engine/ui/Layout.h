#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

// A plain widget container. With clipping on, its children show only inside its rectangle (an axis-aligned
// cut, so a turned layout clips to its world bounding box) and they take touches only there.
class Layout : public Widget {
public:
    enum class ClippingType { STENCIL, SCISSOR };

    static Layout* create();
    bool init() override;

    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const override { return m_clipping; }
    // Both types clip to the rectangle here: the choice of the callers that make one changes nothing.
    void setClippingType(ClippingType) {}

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    Layout() = default;

private:
    bool m_clipping = false;
};

} // namespace engine::ui
