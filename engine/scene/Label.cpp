#include "Label.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"

namespace engine {
namespace {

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
    m_fontSize = fontSize > 0 ? fontSize : 20.0f;
    m_dimensions = dimensions;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    layout();
}

void Label::setFontFile(const std::string& fontFile) {
    m_fontFile = fontFile;
    m_warned = false;
    layout();
}

void Label::setFontSize(float size) {
    if (size <= 0) return;
    m_fontSize = size;
    layout();
}

void Label::setDimensions(const Size& dimensions) {
    m_dimensions = dimensions;
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    m_hAlign = alignment;
    layout();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    m_vAlign = alignment;
    layout();
}

void Label::enableOutline(const Color4B& color, int width) {
    m_outlineColor = color;
    m_outlineWidth = std::max(0, width);
    layout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowBlur = blur;
}

void Label::disableEffect() {
    m_shadow = false;
    m_outlineWidth = 0;
    layout();
}

void Label::layout() {
    TextRasterizer::Request request;
    request.fontFile = m_fontFile;
    request.fontSize = m_fontSize;
    request.text = m_text;
    request.lineAlignment = int(m_hAlign);
    // A fixed box wraps its text to the box's width.
    if (m_dimensions.width > 0) request.wrapWidth = int(m_dimensions.width) - 2 * m_outlineWidth;
    Image text;
    std::string error;
    if (!TextRasterizer::get().render(request, text, &error)) {
        if (!m_warned) log("label: %s", error.c_str());
        m_warned = true;
    }
    m_glyphs = text.empty() ? nullptr : Texture::createWithImage(std::move(text));
    m_outline = nullptr;
    if (m_glyphs && m_outlineWidth > 0) {
        request.outline = m_outlineWidth;
        Image ring;
        if (TextRasterizer::get().render(request, ring, nullptr) && !ring.empty())
            m_outline = Texture::createWithImage(std::move(ring));
    }
    Size textSize = m_glyphs ? m_glyphs->getContentSize() : Size::ZERO;
    if (m_glyphs && m_outlineWidth > 0)
        textSize = Size(textSize.width + 2.0f * m_outlineWidth, textSize.height + 2.0f * m_outlineWidth);
    // A dimension of 0 follows the text.
    setContentSize(Size(m_dimensions.width > 0 ? m_dimensions.width : textSize.width,
                        m_dimensions.height > 0 ? m_dimensions.height : textSize.height));
}

// Lower-left corner of the text block (outline included) in node space.
Vec2 Label::textOrigin() const {
    if (!m_glyphs) return Vec2::ZERO;
    float o = m_outline ? float(m_outlineWidth) : 0.0f;
    Size block(m_glyphs->getContentSize().width + 2 * o, m_glyphs->getContentSize().height + 2 * o);
    const Size& box = getContentSize();
    float x = m_hAlign == TextHAlignment::LEFT     ? 0.0f
              : m_hAlign == TextHAlignment::CENTER ? (box.width - block.width) / 2
                                                   : box.width - block.width;
    float y = m_vAlign == TextVAlignment::TOP      ? box.height - block.height
              : m_vAlign == TextVAlignment::CENTER ? (box.height - block.height) / 2
                                                   : 0.0f;
    return Vec2(std::round(x), std::round(y));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_glyphs) return;
    Color3B tint = getDisplayedColor();
    unsigned char opacity = getDisplayedOpacity();
    Vec2 origin = textOrigin();
    float o = m_outline ? float(m_outlineWidth) : 0.0f;
    Rect glyphRect(Vec2(origin.x + o, origin.y + o), m_glyphs->getContentSize());
    auto drawPicture = [&](const Texture& texture, const Rect& local, const Color4B& colour) {
        renderer.drawTexture(texture, Rect(Vec2::ZERO, texture.getContentSize()), Renderer::quadOf(nodeToWorld, local),
                             multiply(colour, tint, opacity), false);
    };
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
