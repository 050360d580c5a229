#pragma once

#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"

#include <functional>

namespace engine {

class Event;
class Node;
class Touch;

// A set of handlers attached to a node with the event dispatcher. It receives events only while its node is
// running.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return m_type; }
    // The node it was registered with; null before registration and after removal.
    Node* getNode() const { return m_node; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;
    Type m_type;
    Node* m_node = nullptr;
    bool m_registered = false;
};

// One touch at a time per handler set. onTouchBegan answers whether the listener claims the touch; only
// claimers get the touch's moves, end and cancel. A swallowing claimer keeps the touch from the listeners
// below it.
class TouchListener : public EventListener {
public:
    static TouchListener* create();
    bool init() { return true; }
    TouchListener() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isSwallowTouches() const { return m_swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool m_swallowTouches = false;
};

// Keyboard listeners get every key press and release in scene-graph priority order (the node drawn last first).
class KeyListener : public EventListener {
public:
    static KeyListener* create();
    bool init() { return true; }
    KeyListener() : EventListener(Type::KEYBOARD) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

} // namespace engine
