#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Node;
namespace ui {
class ImageView;
}
} // namespace engine

// A short tip over a screen: a text on the stretched picture "common/commontipbg.png" that rises 100 units and
// fades out. It stands at z-order 10000 in the node that shows it, at a point given in that node's space (moved
// sideways where the toast would come closer than kScreenMargin to the window's edge), starts fading at 1.5 s
// (over 0.5 s) and removes itself at 2 s; several toasts live side by side. The picture is stretched to the text
// with kPaddingX and kPaddingY of room around it; its corners (kCorner of the picture) keep their shape.
class TipToast {
public:
    enum class Style {
        LINEAR, // the hero, talent and tower screens: up in 1.5 s at even speed; the label keeps its opacity
        EASED,  // the prop screen, the battle's prop shop, the login gift: up in 1 s easing in; the label fades too
    };

    TipToast() = delete;

    // Shows `text` at `position`; null (logged) when the picture cannot be loaded.
    static engine::ui::ImageView* show(engine::Node* parent, const std::string& text, const engine::Vec2& position,
                                       Style style);

    static constexpr const char* kPicture = "common/commontipbg.png";
    static constexpr const char* kName = "TipToast"; // the picture's node name
    static constexpr int kZOrder = 10000;
    static constexpr float kFontSize = 40.0f;
    static constexpr float kRise = 100.0f;
    static constexpr float kLife = 2.0f;
    static constexpr float kPaddingX = 30.0f;
    static constexpr float kPaddingY = 12.0f;
    static constexpr float kCorner = 28.0f;
    static constexpr float kScreenMargin = 16.0f;

private:
    static void keepOnScreen(engine::Node* picture, const engine::Vec2& position);
};
