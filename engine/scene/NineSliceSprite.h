#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace engine {

// A picture stretched to any size without stretching its border: the cap insets cut the frame into nine
// parts; the corners keep their size, the edges stretch along one axis and the middle along both.
// The content size is the drawn size (the frame's own size until set). Anchored at its middle.
class NineSliceSprite : public Node {
public:
    // `capInsets` is the stretchable middle in frame pixels (origin top-left of the frame). An empty rectangle
    // means the middle third in each direction. Null, logged, when the frame or file is missing.
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    using Node::init;
    bool init(SpriteFrame* frame, const Rect& capInsets);

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    void setCapInsets(const Rect& capInsets);
    // The insets in use (the default third when none were given).
    const Rect& getCapInsets() const { return m_insets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getOriginalSize() const { return m_frame ? m_frame->getOriginalSize() : Size::ZERO; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Draws `frame` cut by `insets` (frame pixels; the stretchable middle) over the node-space rectangle
    // (0, 0, size). Widgets with nine-slice pictures use it too.
    static void drawSlices(Renderer& renderer, const SpriteFrame& frame, const Rect& insets, const Size& size,
                           const AffineTransform& nodeToWorld, const Color4B& tint, bool grey = false);
    // The insets actually used for a frame: the given ones kept inside the frame, or the middle third.
    static Rect effectiveInsets(const Size& frameSize, const Rect& capInsets);

    // Public for createObject(); made with create().
    NineSliceSprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    Rect m_requestedInsets;
    Rect m_insets;
};

} // namespace engine
