/*
 * Turns raw touches into widget presses. A TouchListener created in init forwards each phase to
 * the onTouch methods, which update the highlight, report to the widget parent through propagate
 * and then call the user's callback through notify. That order lets an ancestor call cancelPress
 * while it handles a move, before this widget's own callback runs. The listener is registered with
 * the dispatcher while touch is enabled, and registration is tried again on entering a scene.
 */
#include "Widget.h"

#include "engine/base/KeepAlive.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/NodeHost.h"

namespace engine::ui {

// The listener's callbacks capture a raw this, so the widget must outlive the registration; the
// destructor sees to that. The swallow flag is copied here because it may have been set before the
// listener existed.
bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_listener = TouchListener::create();
    m_listener->retain();
    m_listener->setSwallowTouches(m_swallowTouches);
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    return true;
}

Widget::~Widget() {
    if (m_listener) {
        // Unregistering comes before the release, so the dispatcher cannot call back into a
        // destroyed widget.
        NodeHost::get().getEventDispatcher().removeEventListener(m_listener);
        m_listener->release();
    }
}

void Widget::registerListener() {
    // A listener that already has a node is registered, so repeated calls from setTouchEnabled and
    // onEnter do not add it twice.
    if (m_listener && !m_listener->getNode())
        NodeHost::get().getEventDispatcher().addEventListenerWithSceneGraphPriority(m_listener, this);
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    if (enabled)
        registerListener();
    else if (m_listener)
        NodeHost::get().getEventDispatcher().removeEventListener(m_listener);
}

void Widget::onEnter() {
    // A clean-up on removal drops the listener; a widget added again gets it back.
    if (m_touchEnabled) registerListener();
    Node::onEnter();
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

void Widget::setBright(bool bright) {
    if (bright == m_bright) return;
    m_bright = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in node space takes the widget's own position, scale and rotation into account: for
    // a size of 100 by 40, local (50, 20) hits and (-1, 20) misses.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(local);
}

Rect Widget::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyRect(Rect(Vec2::ZERO, getContentSize()));
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // The walk starts at the parent, so the widget's own clipping plays no part, and plain nodes
    // in between are passed over.
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isClippingEnabled() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::canTakeTouch(const Vec2& worldPoint) const {
    return isVisibleInTree() && m_enabled && m_touchEnabled && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

void Widget::cancelPress() {
    // The flag lasts until the next accepted began. Until then moves no longer bring the highlight
    // back, and a release inside still reports CANCELED.
    m_pressCancelled = true;
    setHighlighted(false);
}

void Widget::notify(TouchEventType type) {
    if (m_touchCallback) {
        TouchCallback callback = m_touchCallback; // the handler may replace itself
        callback(this, type);
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    Vec2 location = touch->getLocation();
    if (!canTakeTouch(location)) return false;
    // The guard holds the widget through the handlers below, which may remove it from its parent
    // and drop the last other reference.
    KeepAlive guard(this);
    m_pressCancelled = false;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    notify(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    KeepAlive guard(this);
    const Vec2 location = touch->getLocation();
    if (!m_pressCancelled) setHighlighted(hitTest(location) && isClippingParentContainsPoint(location));
    propagate(TouchEventType::MOVED, touch);
    notify(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    KeepAlive guard(this);
    const Vec2 location = touch->getLocation();
    // Decided before the parent and the handler run, since either may move, resize or detach the
    // widget and so change the answer.
    bool inside = !m_pressCancelled && hitTest(location) && isClippingParentContainsPoint(location);
    setHighlighted(false);
    propagate(TouchEventType::ENDED, touch);
    notify(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    KeepAlive guard(this);
    setHighlighted(false);
    propagate(TouchEventType::CANCELED, touch);
    notify(TouchEventType::CANCELED);
}

void Widget::addProtectedRenderer(Node* node) {
    if (node) m_protected.emplace_back(node);
}

void Widget::drawSelf(Renderer& renderer, const AffineTransform& nodeToWorld) {
    draw(renderer, nodeToWorld);
    for (auto& node : m_protected) {
        // Protected renderers are not children, so the displayed colour and opacity are copied to
        // them on each draw.
        node->setOpacity(getDisplayedOpacity());
        node->setColor(getDisplayedColor());
        node->visit(renderer, nodeToWorld);
    }
}

} // namespace engine::ui
