/*
 * Cuts equally sized glyphs from one texture and draws them side by side, one cell per byte of the
 * string. setProperty checks the picture and the glyph size and then sets the text, since the
 * content size depends on both. draw works out each glyph's cell anew from its character code.
 */
#include "GlyphText.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine::ui {

GlyphText* GlyphText::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             char startChar) {
    return createObject<GlyphText>(text, charMapFile, itemWidth, itemHeight, startChar);
}

bool GlyphText::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     char startChar) {
    if (!Widget::init()) return false;
    setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return true;
}

bool GlyphText::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            char startChar) {
    m_texture = TextureCache::getInstance().addImage(charMapFile);
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    bool ok = m_texture && itemWidth > 0 && itemHeight > 0;
    if (!ok)
        logWarning("text atlas %s: cannot use %s with glyphs of %dx%d", getName().c_str(), charMapFile.c_str(),
                   itemWidth, itemHeight);
    // A null texture marks the widget as unusable: draw returns early on it and so never divides
    // by a zero glyph size.
    if (!ok) m_texture = nullptr;
    m_text.clear();
    setString(text);
    return ok;
}

void GlyphText::setString(const std::string& text) {
    m_text = text;
    setContentSize(Size(float(m_itemWidth) * float(text.size()), float(m_itemHeight)));
}

void GlyphText::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture) return;
    int columns = m_texture->getPixelsWide() / m_itemWidth;
    int rows = m_texture->getPixelsHigh() / m_itemHeight;
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    for (size_t i = 0; i < m_text.size(); ++i) {
        // The casts keep bytes above 127 from turning negative. With start '+' (43), '5' (53)
        // gives index 10; in a picture of 8 columns that is column 2, row 1.
        int index = int(static_cast<unsigned char>(m_text[i])) - int(static_cast<unsigned char>(m_startChar));
        // A skipped character still takes up its width, because the target position comes from i.
        if (index < 0 || index >= columns * rows) continue;
        Rect source(float((index % columns) * m_itemWidth), float((index / columns) * m_itemHeight), float(m_itemWidth),
                    float(m_itemHeight));
        Rect local(float(i) * float(m_itemWidth), 0, float(m_itemWidth), float(m_itemHeight));
        renderer.drawTexture(*m_texture, source, Renderer::quadOf(nodeToWorld, local), tint, false);
    }
}

} // namespace engine::ui
