#pragma once

#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text drawn with a TrueType font. The content size is the size of the drawn text (outline included), or the
// fixed dimensions when they are set, in which case the text wraps to their width (after spaces or between
// Chinese characters) and is placed inside them by the alignments.
// Anchored at its middle. Changes are laid out lazily: a setter that really changes the text, font, size, box,
// alignment or outline width only marks the label; the next look at its size measures the text once (without
// drawing it) and the next frame's drawing draws the glyphs once, however many changes came in between. The
// content size is nevertheless always current when asked.
class Label : public Node {
public:
    // `fontFile` resolves against the resource root ("fonts/English.ttf"). A font that cannot be opened is
    // logged and the label stays empty (size 0), never null.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // The platform's font when `fontName` is empty; otherwise a TTF file as above.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::CENTER,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
              TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // The text's own colour (alpha included), combined with the node colour and opacity.
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // A ring of `width` pixels around the glyphs.
    void enableOutline(const Color4B& color, int width);
    // A copy of the text behind it, moved by `offset` (design units). The blur radius is kept but not drawn.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    // Removes outline and shadow.
    void disableEffect();
    bool isShadowEnabled() const { return m_shadow; }

    // Measures a changed text first.
    const Size& getContentSize() const override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Public for createObject(); made with create().
    Label() = default;

private:
    // Marks the size (and the glyphs) as out of date.
    void changed();
    // Measures the text and sets the content size, when marked.
    void layout() const;
    // Draws the glyphs (and the outline ring) into textures, when marked.
    void rasterize();
    Vec2 textOrigin() const;
    TextRasterizer::Request request() const;

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 20.0f;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
    Color4B m_textColor = Color4B::WHITE;
    int m_outlineWidth = 0;
    Color4B m_outlineColor = Color4B::BLACK;
    bool m_shadow = false;
    Color4B m_shadowColor;
    Size m_shadowOffset;
    int m_shadowBlur = 0;
    RefPtr<Texture> m_glyphs;  // the text, white
    RefPtr<Texture> m_outline; // the outline ring, white; larger by the outline width on each side
    mutable Size m_textSize;   // the glyphs' picture as measured, 0 x 0 for no text
    mutable bool m_layoutPending = true;
    bool m_glyphsPending = true;
    mutable bool m_warned = false;
};

} // namespace engine
