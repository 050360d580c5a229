#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

// How the design area maps to the window. EXACT_FIT stretches it to the window separately along each axis:
// nothing is cropped or letter-boxed and the aspect ratio is not kept.
enum class ResolutionPolicy { EXACT_FIT = 0 };

// The window as the game sees it: a title, a frame size in window pixels and a design resolution in design
// units (1280 x 720 for this game).
class View : public Ref {
public:
    static constexpr float DEFAULT_WIDTH = 1280.0f;
    static constexpr float DEFAULT_HEIGHT = 720.0f;

    static View* create(const std::string& title);
    bool init(const std::string& title);

    const std::string& getTitle() const { return m_title; }
    // Window pixels; starts at the design size.
    void setFrameSize(const Size& size) { m_frameSize = size; }
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

    // Window pixels (origin top left, y down) to design units (origin lower left, y up), and back.
    Vec2 windowToDesign(const Vec2& windowPoint) const;
    Vec2 designToWindow(const Vec2& designPoint) const;

private:
    std::string m_title;
    Size m_frameSize{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    Size m_designSize{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    ResolutionPolicy m_policy = ResolutionPolicy::EXACT_FIT;
};

} // namespace engine
