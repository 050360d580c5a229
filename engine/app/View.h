#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

// How the design area maps to the window. EXACT_FIT stretches it to the window separately along each axis:
// nothing is cropped or letter-boxed and the aspect ratio is not kept.
enum class ResolutionPolicy { EXACT_FIT = 0 };

// The window as the game sees it: a title and a design resolution in design units (1280 x 720 for this game);
// the window backend stretches the design area over the window.
class View : public Ref {
public:
    static constexpr float DEFAULT_WIDTH = 1280.0f;
    static constexpr float DEFAULT_HEIGHT = 720.0f;

    static View* create(const std::string& title);
    bool init(const std::string& title);

    const std::string& getTitle() const { return m_title; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

private:
    std::string m_title;
    Size m_designSize{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    ResolutionPolicy m_policy = ResolutionPolicy::EXACT_FIT;
};

} // namespace engine
