/*
 * Turns a string into white textures, one for the glyphs and one for the outline ring, and draws
 * them as tinted pictures. Setters store a value and call changed(), which raises two flags: the
 * layout flag is cleared by measuring the text, the glyph flag by rasterizing it. Asking for the
 * size runs only the measuring step, while drawing a label with stale glyphs runs both, measuring
 * first. Colours and shadow settings are read at draw time, so changing them raises neither flag.
 */
#include "Label.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"

namespace engine {
namespace {

// Scales each channel with truncating integer division: 200 tinted by 128 gives 25600 / 255 = 100.
// A tint or opacity of 255 leaves the channel as it was. Opacity touches the alpha only, so a
// half-transparent colour (128) on a half-opaque node (128) ends at 64.
Color4B multiply(const Color4B& a, const Color3B& tint, unsigned char opacity) {
    return Color4B(uint8_t(a.r * tint.r / 255), uint8_t(a.g * tint.g / 255), uint8_t(a.b * tint.b / 255),
                   uint8_t(a.a * opacity / 255));
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createObject<Label>(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createObject<Label>(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_text = text;
    m_fontFile = fontFile;
    // A size of zero or less falls back to 20 here, whereas setFontSize() ignores such a value and
    // keeps the current size.
    m_fontSize = fontSize > 0 ? fontSize : 20.0f;
    m_dimensions = dimensions;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    changed();
    return true;
}

void Label::changed() {
    m_layoutPending = true;
    m_glyphsPending = true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    changed();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == m_fontFile) return;
    m_fontFile = fontFile;
    // The new font may fail for its own reason, so layout() is allowed to log once more.
    m_warned = false;
    changed();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == m_fontSize) return;
    m_fontSize = size;
    changed();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    changed();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlign) return;
    m_hAlign = alignment;
    changed();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlign) return;
    m_vAlign = alignment;
    changed();
}

void Label::enableOutline(const Color4B& color, int width) {
    m_outlineColor = color; // a colour is applied when drawing: nothing to lay out again
    // Clamped before the comparison, so a negative width on a label without an outline counts as
    // no change.
    width = std::max(0, width);
    if (width == m_outlineWidth) return;
    m_outlineWidth = width;
    changed();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowBlur = blur;
}

void Label::disableEffect() {
    m_shadow = false;
    // Without an outline the layout is unaffected by dropping the shadow, so the textures are
    // kept.
    if (m_outlineWidth == 0) return;
    m_outlineWidth = 0;
    changed();
}

// Describes the text without its outline; rasterize() adds that for the ring. The wrap width
// leaves room for the ring on both sides: a box 200 wide with an outline of 3 wraps at 194.
TextRasterizer::Request Label::request() const {
    TextRasterizer::Request request;
    request.fontFile = m_fontFile;
    request.fontSize = m_fontSize;
    request.text = m_text;
    // Passed as a plain number (LEFT 0, CENTER 1, RIGHT 2), so reordering the enumerators changes
    // what the rasterizer receives.
    request.lineAlignment = int(m_hAlign);
    // A fixed box wraps its text to the box's width.
    if (m_dimensions.width > 0) request.wrapWidth = int(m_dimensions.width) - 2 * m_outlineWidth;
    return request;
}

const Size& Label::getContentSize() const {
    if (m_layoutPending) layout();
    return Node::getContentSize();
}

// Const because getContentSize() is; the fields it writes are mutable, and the size goes through a
// const_cast.
void Label::layout() const {
    // Cleared before setContentSize() runs, so a size query made from there does not start a
    // second layout.
    m_layoutPending = false;
    int width = 0, height = 0;
    std::string error;
    TextRasterizer::get().measure(request(), width, height, &error);
    if (!error.empty() && !m_warned) {
        // Logged once per font, since every text change would otherwise repeat the same message.
        logWarning("label: %s", error.c_str());
        m_warned = true;
    }
    m_textSize = Size(float(width), float(height));
    Size textSize = m_textSize;
    // A text measured as 100 x 30 with an outline of 2 takes up 104 x 34. Empty text gets no
    // margin and stays at 0.
    if (width > 0 && m_outlineWidth > 0)
        textSize = Size(textSize.width + 2.0f * m_outlineWidth, textSize.height + 2.0f * m_outlineWidth);
    // A dimension of 0 follows the text.
    const_cast<Label*>(this)->setContentSize(Size(m_dimensions.width > 0 ? m_dimensions.width : textSize.width,
                                                  m_dimensions.height > 0 ? m_dimensions.height : textSize.height));
}

void Label::rasterize() {
    // The emptiness test below reads m_textSize, which must belong to the current text.
    if (m_layoutPending) layout();
    m_glyphsPending = false;
    // The old pictures go first, so text that became empty or fails to render shows nothing
    // instead of its former content.
    m_glyphs = nullptr;
    m_outline = nullptr;
    if (m_textSize.width <= 0) return;
    TextRasterizer::Request text = request();
    Image glyphs;
    if (TextRasterizer::get().render(text, glyphs, nullptr) && !glyphs.empty())
        m_glyphs = Texture::createWithImage(std::move(glyphs));
    if (m_glyphs && m_outlineWidth > 0) {
        // The same request with the outline set yields the ring, which keeps both pictures wrapped
        // and aligned alike.
        text.outline = m_outlineWidth;
        Image ring;
        if (TextRasterizer::get().render(text, ring, nullptr) && !ring.empty())
            m_outline = Texture::createWithImage(std::move(ring));
    }
}

// Lower-left corner of the text block (outline included) in node space.
Vec2 Label::textOrigin() const {
    if (!m_glyphs) return Vec2::ZERO;
    // Follows the ring texture, not the requested width: if the ring could not be made, the glyphs
    // are placed as if there were no outline.
    float o = m_outline ? float(m_outlineWidth) : 0.0f;
    Size block(m_glyphs->getContentSize().width + 2 * o, m_glyphs->getContentSize().height + 2 * o);
    const Size& box = getContentSize();
    // With a box 200 wide and a block 104 wide, LEFT gives 0, CENTER 48 and RIGHT 96. A block
    // larger than its box gets a negative offset and sticks out.
    float x = m_hAlign == TextHAlignment::LEFT     ? 0.0f
              : m_hAlign == TextHAlignment::CENTER ? (box.width - block.width) / 2
                                                   : box.width - block.width;
    // The y axis points up, so TOP is the largest offset and BOTTOM is 0.
    float y = m_vAlign == TextVAlignment::TOP      ? box.height - block.height
              : m_vAlign == TextVAlignment::CENTER ? (box.height - block.height) / 2
                                                   : 0.0f;
    // Centring can give half units; rounding puts the origin on whole ones in node space.
    return Vec2(std::round(x), std::round(y));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_glyphsPending) rasterize();
    if (!m_glyphs) return;
    Color3B tint = getDisplayedColor();
    unsigned char opacity = getDisplayedOpacity();
    Vec2 origin = textOrigin();
    float o = m_outline ? float(m_outlineWidth) : 0.0f;
    // The ring picture starts at the origin and the glyphs sit inside it, moved in by the outline
    // width on both axes.
    Rect glyphRect(Vec2(origin.x + o, origin.y + o), m_glyphs->getContentSize());
    auto drawPicture = [&](const Texture& texture, const Rect& local, const Color4B& colour) {
        renderer.drawTexture(texture, Rect(Vec2::ZERO, texture.getContentSize()), Renderer::quadOf(nodeToWorld, local),
                             multiply(colour, tint, opacity), false);
    };
    // Painted back to front: shadow, ring, glyphs. The shift is added in node space, so the shadow
    // offset turns and scales with the label.
    if (m_shadow) {
        Vec2 shift(m_shadowOffset.width, m_shadowOffset.height);
        if (m_outline)
            drawPicture(*m_outline, Rect(origin + shift, m_outline->getContentSize()), m_shadowColor);
        else
            drawPicture(*m_glyphs, Rect(glyphRect.origin + shift, glyphRect.size), m_shadowColor);
    }
    if (m_outline) drawPicture(*m_outline, Rect(origin, m_outline->getContentSize()), m_outlineColor);
    drawPicture(*m_glyphs, glyphRect, m_textColor);
}

} // namespace engine
