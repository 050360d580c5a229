#pragma once

#include "engine/scene/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine::ui {

// A push button: three pictures and an optional title. Not bright shows the disabled picture, highlighted
// (pressed) the pressed one, otherwise the normal one; a missing pressed or disabled picture falls back to the
// normal one. Touch-enabled from the start. The content size follows the normal picture unless nine-slice is
// on or the size was fixed with ignoreContentAdaptWithSize(false).
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::PLIST);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled, TextureResType type);

    // Answers false when a named picture is missing (logged; that look falls back to the normal picture).
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::PLIST);
    const Picture& getNormalPicture() const { return m_normal; }
    // The picture the current state shows.
    const Picture& getCurrentPicture() const;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    void setTitleText(const std::string& text);
    std::string getTitleText() const { return m_title->getString(); }
    // A TTF file, or a system font name ("" for the platform's default).
    void setTitleFontName(const std::string& fontName) { m_title->setFontFile(fontName); }
    const std::string& getTitleFontName() const { return m_title->getFontFile(); }
    void setTitleFontSize(float size) { m_title->setFontSize(size); }
    // The title's label (position in the button's space, anchor, outline, shadow). Centred by default.
    Label* getTitleRenderer() const { return m_title.get(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Button() = default;

private:
    void fitToPicture();

    Picture m_normal, m_pressed, m_disabled;
    RefPtr<Label> m_title;
    bool m_scale9 = false;
    Rect m_capInsets;
};

} // namespace engine::ui
