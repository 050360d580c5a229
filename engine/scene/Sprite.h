#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace engine {

// Shows one sprite frame (a rectangle of a texture) at its own size: the content size is the frame's size.
// Anchored at its middle by default. Colour tints and opacity fades it; it can be mirrored on either axis
// and can wear the grey (disabled) look.
class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a frame).
    static Sprite* create();
    // From a picture file (through the texture cache); null, logged, when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    // From a frame of the sprite-frame cache; null, logged, when no sheet declares the name.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;

    // Shows another frame; the content size follows. A null frame is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    // By name; a missing frame is logged and the current one kept. Answers whether it changed.
    bool setSpriteFrame(const std::string& name);
    // The whole picture of a file; a missing file is logged and the current frame kept.
    bool setTexture(const std::string& file);
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    Texture* getTexture() const { return m_frame ? m_frame->getTexture() : nullptr; }
    // The frame name or picture file last shown ("" for a frame given directly).
    const std::string& getSpriteFrameName() const { return m_frameName; }
    // Whether the sprite shows exactly this frame.
    bool isFrameDisplayed(SpriteFrame* frame) const { return m_frame.get() == frame; }

    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    bool isFlippedX() const { return m_flippedX; }

    // The grey look is a state: setting it twice and clearing it once leaves the sprite normal.
    void setGrey(bool grey) { m_grey = grey; }
    bool isGrey() const { return m_grey; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Public for createObject(); made with create().
    Sprite() = default;

private:
    RefPtr<SpriteFrame> m_frame;
    std::string m_frameName;
    bool m_flippedX = false;
    bool m_grey = false;
};

} // namespace engine
