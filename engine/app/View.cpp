/*
 * Keeps the title, design size and policy that the rest of the engine reads from the view.
 */
#include "View.h"

#include "engine/base/Log.h"

namespace engine {

View* View::create(const std::string& title) { return createObject<View>(title); }

bool View::init(const std::string& title) {
    m_title = title;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // One bad side refuses the whole call, policy included: 0 x 720 leaves a 1280 x 720 view
    // unchanged.
    if (width <= 0.0f || height <= 0.0f) {
        logWarning("View: design resolution %gx%g refused; it stays %gx%g", width, height, m_designSize.width,
                   m_designSize.height);
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
}

} // namespace engine
