/*
 * Wraps the drawing of a widget and its children in a clip rectangle when clipping is on.
 */
#include "Layout.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

Layout* Layout::create() { return createObject<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!m_clipping) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    // Needed only for the clip rectangle; Widget::visit is still given the parent's transform.
    // Each push must be matched by the pop below.
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    renderer.pushClipRect(toWorld.applyRect(Rect(Vec2::ZERO, getContentSize())));
    Widget::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

} // namespace engine::ui
