/*
 * Keeps a widget's content size and the Label that draws its text in step. The setters for text,
 * font and alignment change the label first and then call relayout, which either adopts the
 * label's new size or applies the widget's current size again. Both ways end in setContentSize,
 * which centres the label.
 */
#include "Text.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createObject<Text>(text, fontName, fontSize);
}

bool Text::init() { return init("", "", 20.0f); }

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    m_label = Label::createWithTTF(text, fontName, fontSize);
    addProtectedRenderer(m_label.get());
    relayout();
    return true;
}

void Text::setString(const std::string& text) {
    m_label->setString(text);
    relayout();
}

void Text::setFontName(const std::string& fontName) {
    m_label->setFontFile(fontName);
    relayout();
}

void Text::setFontSize(float size) {
    m_label->setFontSize(size);
    relayout();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_label->setHorizontalAlignment(alignment);
    relayout();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    m_label->setVerticalAlignment(alignment);
    relayout();
}

void Text::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Before init has made the label, a size is stored on the node alone.
    if (!m_label) return;
    // A fixed box: the label fills it and aligns the text inside.
    if (!isIgnoreContentAdaptWithSize()) m_label->setDimensions(size);
    m_label->setPosition(size.width / 2, size.height / 2);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // The fixed box is cleared before relayout, which reads the label's size to set the widget's.
    if (ignore) m_label->setDimensions(Size::ZERO);
    relayout();
}

void Text::relayout() {
    if (isIgnoreContentAdaptWithSize())
        setContentSize(m_label->getContentSize());
    else
        setContentSize(getContentSize());
}

} // namespace engine::ui
