#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <vector>

namespace engine {
class TouchListener;
class Touch;
class Event;
} // namespace engine

namespace engine::ui {

// Where a widget's picture comes from: a file (texture cache) or a frame name (sprite-frame cache).
enum class TextureResType { LOCAL, PLIST };

// The base of the UI widgets: a node that can take touches and tell a listener about them.
//
// A widget takes a touch only when it and all its ancestors are visible, it is enabled and touch-enabled, and
// the point lies inside its rectangle (0, 0, content size) and inside every clipping ancestor (a layout or
// scroll view with clipping on). While pressed it is highlighted as long as the touch stays inside. The
// listener hears BEGAN, MOVED, then ENDED when the touch is released inside, CANCELED when it is released
// outside, when the platform takes the touch away or when a scroll view took the drag over.
// Widgets swallow the touches they take unless told otherwise; a widget that propagates touch events (the
// default) also passes them to its nearest widget ancestor, so dragging a card scrolls the list it is in.
// Anchored at the middle by default.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // False shows the disabled look.
    virtual void setBright(bool bright);
    bool isBright() const { return m_bright; }
    // True shows the pressed look.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // The last listener set replaces the earlier one.
    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    // True (the default for picture widgets): the content size follows the picture; false keeps the size set.
    virtual void ignoreContentAdaptWithSize(bool ignore) { m_ignoreSize = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }

    // Whether the world point lies inside the widget's rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping ancestor contains the world point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The whole rule above: visible in tree, enabled, touch-enabled, hit, inside clipping ancestors.
    bool canTakeTouch(const Vec2& worldPoint) const;
    // Whether this widget clips its children (layouts and scroll views with clipping on).
    virtual bool isClippingEnabled() const { return false; }
    // The world-space box of the widget's rectangle.
    Rect getWorldBoundingBox() const;

    // A descendant's touch, passed up (see above): plain widgets pass it on to their own widget parent,
    // scroll views scroll with it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Ends the current press without an ENDED: the release reports CANCELED.
    void cancelPress();

    void onEnter() override;
    // Draws the widget, then its protected renderers (see addProtectedRenderer).
    void drawSelf(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Public for createObject(); made with create().
    Widget() = default;
    ~Widget() override;

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Called when the bright or highlighted state changed (pictures switch here).
    virtual void onPressStateChanged() {}
    // Nodes drawn right after the widget itself, above its children of negative z and below the others, and not
    // among its children (a button's title). They take the widget's displayed colour and opacity.
    void addProtectedRenderer(Node* node);
    Widget* getWidgetParent() const;
    void propagate(TouchEventType type, Touch* touch);
    void notify(TouchEventType type);

private:
    void registerListener();

    TouchListener* m_listener = nullptr; // retained
    std::vector<RefPtr<Node>> m_protected;
    TouchCallback m_touchCallback;
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
    bool m_swallowTouches = true;
    bool m_ignoreSize = true;
    bool m_pressCancelled = false;
};

} // namespace engine::ui
