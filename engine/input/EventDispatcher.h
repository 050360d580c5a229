#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

class EventListener;
class Node;
class Touch;

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

// Delivers touches and keys to listeners attached to nodes, by scene-graph priority: the reverse of the
// drawing order of the running scene (the node drawn last hears first; a child drawn above its parent before
// the parent; several listeners of one node in registration order). Listeners of nodes that are not running
// are skipped; invisibility does not matter here.
//
// Touch began: each listener in order may claim it (onTouchBegan returns true); a swallowing claimer ends the
// round. For every touch phase and every key, a handler that stops the event ends its round too. Moves, the end and a
// cancel go only to the claimers that are still registered. Listeners may be added or removed from inside handlers; the
// nodes and listeners involved stay alive until their handler returns.
//
// One finger at a time: while a touch is down, touches with other ids are ignored until it ends or is cancelled
// (so a second finger cannot press a button while the first carries a gesture).
//
// Input from the platform (the window, a script) is queued and delivered at the start of the next frame.
// Locations are design units (origin lower left, y up). Main thread only.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener until it is removed. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A listener that is not registered (never, or no more) is left alone. A node's clean-up removes its
    // listeners and so releases them: whoever keeps a listener pointer to remove it later should hold a
    // reference of its own.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const { return m_listeners.size(); }

    // The tree whose drawing order decides priority; the director sets it to the running scene.
    void setSceneRoot(Node* root) { m_root = root; }

    void queueTouch(TouchPhase phase, const Vec2& location, int touchId = 0);
    void queueKey(KeyCode key, bool pressed);
    void deliverQueuedEvents();

    // Immediate delivery (the queued input ends up here).
    void dispatchTouch(TouchPhase phase, const Vec2& location, int touchId = 0);
    void dispatchKey(KeyCode key, bool pressed);
    // Cancels every touch in progress (the platform took them away).
    void cancelAllTouches();
    // Drops queued input and touches in progress without delivering anything.
    void resetInput();

private:
    struct ActiveTouch;
    struct QueuedEvent {
        bool isTouch;
        TouchPhase phase;
        Vec2 location;
        int touchId;
        KeyCode key;
        bool pressed;
    };
    std::vector<RefPtr<EventListener>> orderedListeners(int type) const;
    void collect(Node* node, int type, std::vector<RefPtr<EventListener>>& out) const;
    void touchBegan(int touchId, const Vec2& location);
    void touchFollowUp(TouchPhase phase, int touchId, const Vec2& location);

    // Each retained, with its registration number (removal finds it at once, however many there are).
    std::unordered_map<EventListener*, unsigned long> m_listeners;
    unsigned long m_registrations = 0;
    std::unordered_map<const Node*, std::vector<EventListener*>> m_byNode;
    std::map<int, ActiveTouch> m_touches; // claimed touches in progress
    int m_pointer = -1;                   // the id of the touch that is down, -1 when none
    bool m_pointerDown = false;
    std::vector<QueuedEvent> m_queue;
    Node* m_root = nullptr;
};

} // namespace engine
