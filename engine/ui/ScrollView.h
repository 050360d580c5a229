#pragma once

#include "engine/ui/Layout.h"

#include <functional>

namespace engine::ui {

// A clipped view (its content size) onto a larger inner container that the player drags along one or both
// axes. Children added to the scroll view go into the inner container (whose lower-left corner is its
// position). Vertical lists start showing their top; horizontal ones their left end.
//
// The inner container's position stays within [view - inner, 0] on each scrolled axis. With bounce on, a drag
// may pull it past an end (at half speed) and it springs back on release (BOUNCE_* event, then 0.3 s back);
// with bounce off it stops at the ends. With inertia on, a released drag glides on and slows down.
// SCROLLING is reported on every move of the container, SCROLL_TO_* each time an end is reached.
// Widgets inside report their drags here: once a drag moves farther than kDragThreshold the scroll view takes
// it over and their press ends as CANCELED.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    static constexpr float kDragThreshold = 8.0f; // design units
    static constexpr float kBounceTime = 0.3f;    // seconds to spring back

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    Layout* getInnerContainer() const { return m_inner; }
    // Never smaller than the view; vertical lists keep showing their top edge.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return m_inner->getContentSize(); }
    // Moves the container, clamped to its range (reports SCROLLING when it moved).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const { return m_inner->getPosition(); }

    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertia = enabled; }
    void setScrollBarEnabled(bool enabled) { m_scrollBar = enabled; }
    void setScrollBarAutoHideEnabled(bool enabled) { m_scrollBarAutoHide = enabled; }
    // The last listener set replaces the earlier one.
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }
    // Whether a drag, glide or spring-back is moving the container.
    bool isScrolling() const { return m_dragging || m_gliding || m_bouncing; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    void setContentSize(const Size& size) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    ScrollView() = default;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void press(Touch* touch, Widget* source);
    void drag(Touch* touch, Widget* sender);
    void release();
    // Lowest container position on each axis (the highest is zero).
    Vec2 minPosition() const;
    bool scrollsX() const { return m_direction == Direction::HORIZONTAL || m_direction == Direction::BOTH; }
    bool scrollsY() const { return m_direction == Direction::VERTICAL || m_direction == Direction::BOTH; }
    // Moves the container without clamping and reports what happened.
    void moveContainer(const Vec2& position);
    Vec2 clampToRange(const Vec2& position) const;
    void startBounceIfOutside();
    void emit(EventType type);

    Layout* m_inner = nullptr; // a child of this node
    Direction m_direction = Direction::VERTICAL;
    bool m_bounce = true;
    bool m_inertia = true;
    bool m_scrollBar = true;
    bool m_scrollBarAutoHide = true;
    EventCallback m_eventCallback;

    Touch* m_touch = nullptr; // the touch being tracked (not owned; valid from began to end)
    bool m_fromChild = false;
    bool m_dragging = false; // past the threshold
    bool m_gliding = false;
    bool m_bouncing = false;
    Vec2 m_velocity;   // design units per second
    Vec2 m_frameDelta; // drag moved since the last update
    Vec2 m_bounceFrom, m_bounceTo;
    float m_bounceElapsed = 0.0f;
    float m_sinceScroll = 1.0f; // seconds since the container last moved (scroll-bar auto-hide)
};

} // namespace engine::ui
