/*
 * Loads a button's three looks, fits its size and draws the picture its state calls for. Loading
 * pictures or changing the size mode ends in fitToPicture, which passes through setContentSize so
 * that the title is centred again. The picture is chosen at each draw, so a change of state needs
 * no call here.
 */
#include "Button.h"

namespace engine::ui {

Button* Button::create() { return createObject<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return createObject<Button>(normal, pressed, disabled, type);
}

bool Button::init() {
    if (!Widget::init()) return false;
    m_title = Label::createWithSystemFont("", "", 20.0f);
    addProtectedRenderer(m_title.get());
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    bool ok = m_normal.load(normal, type, getName());
    // The load stands left of && so that one failed picture does not keep the later ones from
    // loading.
    ok = m_pressed.load(pressed, type, getName()) && ok;
    ok = m_disabled.load(disabled, type, getName()) && ok;
    fitToPicture();
    return ok;
}

const Picture& Button::getCurrentPicture() const {
    if (!isBright() && !m_disabled.empty()) return m_disabled;
    if (isBright() && isHighlighted() && !m_pressed.empty()) return m_pressed;
    return m_normal;
}

void Button::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    // Following the picture's size ends here, and turning nine-slice off does not bring it back.
    if (enabled) Widget::ignoreContentAdaptWithSize(false);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    fitToPicture();
}

void Button::fitToPicture() {
    if (isIgnoreContentAdaptWithSize() && !m_scale9 && !m_normal.empty()) Node::setContentSize(m_normal.size());
    // Runs even when the size is unchanged, because this call centres the title: 200 by 80 puts it
    // at (100, 40).
    setContentSize(getContentSize());
}

void Button::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (m_title) m_title->setPosition(size.width / 2, size.height / 2);
}

void Button::setTitleText(const std::string& text) { m_title->setString(text); }

void Button::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    getCurrentPicture().draw(renderer, nodeToWorld, getContentSize(),
                             Color4B(getDisplayedColor(), getDisplayedOpacity()), m_scale9, m_capInsets);
}

} // namespace engine::ui
