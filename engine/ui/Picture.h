#pragma once

#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A widget's picture: a frame with an optional nine-slice cut, drawn over a node-space rectangle.
struct Picture {
    RefPtr<SpriteFrame> frame;
    std::string name; // the file or frame name it was loaded from

    // Loads from a file or a frame name; an empty name clears it. A missing picture is logged (naming the
    // widget) and leaves the picture empty; answers whether it loaded.
    bool load(const std::string& pictureName, TextureResType type, const std::string& widgetName);
    bool empty() const { return !frame; }
    Size size() const { return frame ? frame->getOriginalSize() : Size::ZERO; }
    // Stretches the picture over (0, 0, size), or cuts it into nine parts when `scale9` is set.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, const Size& size, const Color4B& tint,
              bool scale9, const Rect& capInsets, bool grey = false) const;
};

} // namespace engine::ui
