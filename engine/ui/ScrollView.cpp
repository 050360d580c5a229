/*
 * Scrolls an inner container behind a clipping view. Touches arrive either directly or through
 * interceptTouchEvent from a child widget, and both ways lead to press, drag and release. A
 * release may start a glide or a bounce, which update carries on step by step. These movements all
 * pass through moveContainer, which reports the scroll events. The container's position runs from
 * minPosition (top and right ends) up to 0 (bottom and left ends).
 */
#include "ScrollView.h"

#include "engine/base/KeepAlive.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

constexpr float kEndTolerance = 0.5f;    // design units: "at the end"
constexpr float kGlideStopSpeed = 20.0f; // design units per second
constexpr float kGlideDecay = 4.0f;      // speed falls by e every 1/4 s

} // namespace

ScrollView* ScrollView::create() { return createObject<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    m_inner = Layout::create();
    // The base version is needed, as this class's own addChild would put the container into
    // itself.
    Node::addChild(m_inner, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// Children live in the inner container, so their positions are in its space and they scroll with
// it.
void ScrollView::addChild(Node* child) { m_inner->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { m_inner->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { m_inner->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // The container must never be smaller than the view, so a new view size is applied to it
    // again. It is still null while Layout::init runs.
    if (m_inner) setInnerContainerSize(m_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    // Keep the top edge where it is (a list grows downwards); a new container starts at its top.
    float top = m_inner->getPositionY() + m_inner->getContentSize().height;
    // The size goes first, because clampToRange reads it. With a view 300 high, a container of
    // 1000 at -700 has its top at 300; growing to 1200 moves it to -900 and the same top edge
    // stays in view.
    m_inner->setContentSize(inner);
    m_inner->setPosition(clampToRange(Vec2(m_inner->getPositionX(), top - inner.height)));
}

// A view 300 high over a container of 1000 gives -700. The result is never above 0, which
// std::clamp in clampToRange relies on.
Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = m_inner->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampToRange(const Vec2& position) const {
    Vec2 low = minPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveContainer(clampToRange(position)); }

void ScrollView::emit(EventType type) {
    if (m_eventCallback) {
        // The copy keeps the running function alive if the handler sets another callback.
        EventCallback callback = m_eventCallback;
        callback(this, type);
    }
}

void ScrollView::moveContainer(const Vec2& position) {
    Vec2 old = m_inner->getPosition();
    if (position == old) return;
    // A handler may drop the last reference to this view, and more events can follow the first.
    KeepAlive guard(this);
    m_inner->setPosition(position);
    m_sinceScroll = 0.0f;
    emit(EventType::SCROLLING);
    // Read after the SCROLLING event, whose handler may have resized the container.
    Vec2 low = minPosition();
    // An end counts as reached when the container arrives at it (or passes it) from inside.
    if (scrollsY() && position.y <= low.y + kEndTolerance && old.y > low.y + kEndTolerance)
        emit(EventType::SCROLL_TO_TOP);
    if (scrollsY() && position.y >= -kEndTolerance && old.y < -kEndTolerance) emit(EventType::SCROLL_TO_BOTTOM);
    if (scrollsX() && position.x >= -kEndTolerance && old.x < -kEndTolerance) emit(EventType::SCROLL_TO_LEFT);
    if (scrollsX() && position.x <= low.x + kEndTolerance && old.x > low.x + kEndTolerance)
        emit(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::press(Touch* touch, Widget* source) {
    m_touch = touch;
    // Remembers which way the touch came, so that a touch a child reports is not also handled by
    // the direct touch methods.
    m_fromChild = source != this;
    // A new press stops a running glide or bounce, so the content halts under the finger.
    m_dragging = m_gliding = m_bouncing = false;
    m_velocity = m_frameDelta = Vec2::ZERO;
}

void ScrollView::drag(Touch* touch, Widget* sender) {
    if (touch != m_touch) return;
    if (!m_dragging) {
        if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold) return;
        m_dragging = true;
        // Once the touch counts as a drag, the child that was pressed has to give up its press.
        if (sender && sender != this) sender->cancelPress();
    }
    Vec2 delta = touch->getDelta();
    if (!scrollsX()) delta.x = 0;
    if (!scrollsY()) delta.y = 0;
    Vec2 target = m_inner->getPosition() + delta;
    Vec2 low = minPosition();
    if (m_bounce) {
        // Past an end the container follows at half speed.
        if (target.x > 0 || target.x < low.x) target.x = m_inner->getPositionX() + delta.x * 0.5f;
        if (target.y > 0 || target.y < low.y) target.y = m_inner->getPositionY() + delta.y * 0.5f;
    } else {
        target = clampToRange(target);
    }
    // Summed before the move, since it needs the old position; update turns the sum into a speed.
    m_frameDelta += target - m_inner->getPosition();
    moveContainer(target);
}

void ScrollView::release() {
    m_touch = nullptr;
    bool wasDragging = m_dragging;
    m_dragging = false;
    if (!wasDragging) return;
    startBounceIfOutside();
    // A bounce takes precedence over a glide, and a slow release starts neither.
    if (!m_bouncing && m_inertia && m_velocity.length() > kGlideStopSpeed) m_gliding = true;
}

void ScrollView::startBounceIfOutside() {
    Vec2 position = m_inner->getPosition();
    Vec2 inside = clampToRange(position);
    if (inside == position) return;
    m_gliding = false;
    m_bouncing = true;
    // The bounce is fully set up before the events go out, so handlers see it already running.
    m_bounceFrom = position;
    m_bounceTo = inside;
    m_bounceElapsed = 0.0f;
    KeepAlive guard(this);
    Vec2 low = minPosition();
    if (position.y < low.y) emit(EventType::BOUNCE_TOP);
    if (position.y > 0) emit(EventType::BOUNCE_BOTTOM);
    if (position.x > 0) emit(EventType::BOUNCE_LEFT);
    if (position.x < low.x) emit(EventType::BOUNCE_RIGHT);
}

void ScrollView::update(float dt) {
    m_sinceScroll += dt;
    if (m_dragging && dt > 0) {
        // Averages the old speed with this step's: 10 units in 0.02 s is 500 per second, so from
        // rest the speed becomes 250, then 375. A finger held still halves it each step, so a
        // pause before letting go weakens the glide.
        m_velocity = m_velocity * 0.5f + (m_frameDelta / dt) * 0.5f;
        m_frameDelta = Vec2::ZERO;
    }
    if (m_gliding) {
        Vec2 target = m_inner->getPosition() + m_velocity * dt;
        // The exponential makes the decay depend on elapsed time and not on the number of steps.
        m_velocity *= std::exp(-kGlideDecay * dt);
        Vec2 inside = clampToRange(target);
        // Without bounce the glide ends exactly at the edge; with it the container may pass the
        // edge and is then sent back below.
        if (inside != target && !m_bounce) {
            target = inside;
            m_gliding = false;
        }
        moveContainer(target);
        // m_gliding is tested again because an event handler may have changed it during the move.
        if (m_gliding && inside != target) startBounceIfOutside();
        if (m_velocity.length() < kGlideStopSpeed) m_gliding = false;
    }
    if (m_bouncing) {
        m_bounceElapsed += dt;
        float t = std::min(1.0f, m_bounceElapsed / kBounceTime);
        // Fast at first, then slowing: at half the time three quarters of the way is done, so from
        // 40 to 0 the container is at 10.
        float eased = 1.0f - (1.0f - t) * (1.0f - t);
        moveContainer(m_bounceFrom + (m_bounceTo - m_bounceFrom) * eased);
        if (t >= 1.0f) m_bouncing = false;
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!canTakeTouch(touch->getLocation())) return false;
    // A widget inside already reported this touch; keep the touch from going further down but track it once.
    if (touch != m_touch) press(touch, this);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    // A touch that came through a child is moved by interceptTouchEvent; dragging here too would
    // move the container twice.
    if (!m_fromChild) drag(touch, this);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    if (!m_fromChild && touch == m_touch) release();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    if (!m_fromChild && touch == m_touch) release();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
    case TouchEventType::BEGAN:
        press(touch, sender);
        break;
    case TouchEventType::MOVED:
        drag(touch, sender);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (touch == m_touch) release();
        break;
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // The clip rectangle is already popped when the bar is drawn, and drawing it after the
    // children puts it on top.
    Layout::visit(renderer, parentToWorld);
    if (!isVisible() || !m_scrollBar || (m_scrollBarAutoHide && m_sinceScroll > 0.5f)) return;
    // The scroll bar: a thin strip along the right (vertical) or bottom (horizontal) edge, over the content.
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    const Size& view = getContentSize();
    const Size& inner = m_inner->getContentSize();
    Color4B colour(255, 255, 255, uint8_t(120 * getDisplayedOpacity() / 255));
    if (scrollsY() && inner.height > view.height) {
        // A view of 300 over 1000 gives a strip 90 long. At position -700 the offset is 210, the
        // top; at 0 it is 0, the bottom. The clamp below keeps the strip inside the view while the
        // container is past an end.
        float length = view.height * view.height / inner.height;
        float offset = (-m_inner->getPositionY()) / (inner.height - view.height) * (view.height - length);
        renderer.fillQuad(
            Renderer::quadOf(toWorld, Rect(view.width - 6, std::clamp(offset, 0.0f, view.height - length), 4, length)),
            colour);
    }
    if (scrollsX() && inner.width > view.width) {
        float length = view.width * view.width / inner.width;
        float offset = (-m_inner->getPositionX()) / (inner.width - view.width) * (view.width - length);
        renderer.fillQuad(Renderer::quadOf(toWorld, Rect(std::clamp(offset, 0.0f, view.width - length), 2, length, 4)),
                          colour);
    }
}

// The view has nothing of its own to paint: the children and the bar are drawn in visit.
void ScrollView::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

} // namespace engine::ui
