#include "View.h"

#include "engine/base/Log.h"

namespace engine {

View* View::create(const std::string& title) { return createObject<View>(title); }

bool View::init(const std::string& title) {
    m_title = title;
    return true;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) {
        logWarning("View: design resolution %gx%g refused; it stays %gx%g", width, height, m_designSize.width,
                   m_designSize.height);
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
}

Vec2 View::windowToDesign(const Vec2& p) const {
    if (m_frameSize.width <= 0.0f || m_frameSize.height <= 0.0f) return Vec2::ZERO;
    float sx = m_designSize.width / m_frameSize.width;
    float sy = m_designSize.height / m_frameSize.height;
    return {p.x * sx, (m_frameSize.height - p.y) * sy};
}

Vec2 View::designToWindow(const Vec2& p) const {
    float sx = m_frameSize.width / m_designSize.width;
    float sy = m_frameSize.height / m_designSize.height;
    return {p.x * sx, m_frameSize.height - p.y * sy};
}

} // namespace engine
