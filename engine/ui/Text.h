#pragma once

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A text widget over a Label. The content size follows the text; with ignoreContentAdaptWithSize(false) it
// keeps the size set and the text is placed in it by the alignments.
class Text : public Widget {
public:
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return m_label->getString(); }
    // A TTF file, or "" for the platform's default font.
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_label->getFontFile(); }
    void setFontSize(float size);
    float getFontSize() const { return m_label->getFontSize(); }
    const Color4B& getTextColor() const { return m_label->getTextColor(); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_label->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return m_label->getVerticalAlignment(); }

    // The label that draws the text, and its own size.
    Label* getVirtualRenderer() const { return m_label.get(); }
    Size getVirtualRendererSize() const { return m_label->getContentSize(); }

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore) override;

    Text() = default;

private:
    void relayout();
    RefPtr<Label> m_label;
};

} // namespace engine::ui
