#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A string drawn with glyphs cut from one picture: equally sized glyphs in character order, the first being
// `startChar` ("+,-./0123456789" with start "+" for our digit strip). Characters outside the picture are
// left blank. Content size: characters * item width by item height.
class GlyphText : public Widget {
public:
    static GlyphText* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             char startChar);
    bool init() override { return Widget::init(); }
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight, char startChar);

    // Answers false (logged) when the picture is missing or the glyph size is not positive.
    bool setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    GlyphText() = default;

private:
    RefPtr<Texture> m_texture;
    std::string m_text;
    int m_itemWidth = 0, m_itemHeight = 0;
    char m_startChar = '0';
};

} // namespace engine::ui
