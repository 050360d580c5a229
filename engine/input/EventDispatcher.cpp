/*
 * Keeps a registry of retained listeners and turns each touch or key into handler calls, front to
 * back in the scene. Queued input goes through the same dispatch calls as immediate input. A touch
 * that begins and a key each compute a fresh listener order from the tree under m_root, while
 * moves, ends and cancels go to the claimers stored in m_touches. Handlers may change the
 * registry, so the loops run over referenced copies and recheck a listener just before calling it.
 */
#include "EventDispatcher.h"

#include "engine/base/KeepAlive.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// The references keep the touch and its claimers alive through a round, even when a handler
// removes a listener or drops the map entry.
struct EventDispatcher::ActiveTouch {
    RefPtr<Touch> touch;
    std::vector<RefPtr<EventListener>> claimers; // in the order they claimed
};

// Defined after ActiveTouch because m_touches holds that type by value and the header only
// declares it.
EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logWarning("EventDispatcher: a listener needs a listener object and a node");
        return;
    }
    if (listener->m_registered) {
        logWarning("EventDispatcher: listener already registered; not added again");
        return;
    }
    listener->retain();
    listener->m_registered = true;
    // The node is stored as a plain pointer and is not retained here, so its listeners must be
    // removed before it dies.
    listener->m_node = node;
    m_listeners.emplace(listener, ++m_registrations);
    m_byNode[node].push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // Looked up by address before it is touched: a listener already dropped by a node's clean-up may be gone.
    auto registered = listener ? m_listeners.find(listener) : m_listeners.end();
    if (registered == m_listeners.end()) return;
    listener->m_registered = false;
    // Looked up before m_node is cleared below, since m_node is the key. An emptied list is
    // erased, so m_byNode holds just the nodes that have listeners.
    auto byNode = m_byNode.find(listener->m_node);
    if (byNode != m_byNode.end()) {
        auto& list = byNode->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) m_byNode.erase(byNode);
    }
    listener->m_node = nullptr;
    m_listeners.erase(registered);
    // Dispatch holds its own references, so a listener removed inside its handler lives until it returns.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    auto it = m_byNode.find(node);
    if (it == m_byNode.end()) return;
    // Copied because removeEventListener shrinks the stored list and erases the map entry with its
    // last listener.
    std::vector<EventListener*> list = it->second;
    for (EventListener* listener : list)
        removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    // In registration order.
    std::vector<std::pair<unsigned long, EventListener*>> ordered;
    // The hash map has no useful order. Registration numbers are unique, so sorting the pairs
    // never falls back to comparing addresses.
    for (const auto& [listener, registration] : m_listeners)
        ordered.emplace_back(registration, listener);
    std::sort(ordered.begin(), ordered.end());
    std::vector<EventListener*> all;
    for (const auto& entry : ordered)
        all.push_back(entry.second);
    for (EventListener* listener : all)
        removeEventListener(listener);
    // Touches in progress are forgotten without a cancel, as no registered listener is left to
    // hear one.
    m_touches.clear();
    m_pointerDown = false;
}

// --- Priority ---------------------------------------------------------------------------------------------

void EventDispatcher::collect(Node* node, int type, std::vector<RefPtr<EventListener>>& out) const {
    // The drawing order (the one walk drawing uses), reversed at the end: the node drawn last hears first.
    node->walkDrawOrder(
        [&] {
            auto own = m_byNode.find(node);
            if (own == m_byNode.end()) return;
            // Pushed backwards: the whole list is reversed at the end, which restores registration order.
            for (auto it = own->second.rbegin(); it != own->second.rend(); ++it) {
                if (static_cast<int>((*it)->getType()) == type) out.emplace_back(*it);
            }
        },
        [&](Node* child) { collect(child, type, out); });
}

// The order is computed anew for each event, so a change in the scene counts from the next event
// on. Without a root the list is empty and nobody hears anything. The references keep listed
// listeners alive if a handler removes them.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(int type) const {
    std::vector<RefPtr<EventListener>> out;
    if (m_root && !m_listeners.empty()) collect(m_root, type, out);
    // Example: a parent has listeners a and b, registered in that order, and a child drawn above
    // it has c. collect gives b, a, c, and reversing gives c, a, b.
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {
// Asked right before a handler is called, because an earlier handler of the same round may have
// stopped the node.
bool canHear(const EventListener* listener) { return listener->getNode() && listener->getNode()->isRunning(); }
} // namespace

// --- Touches ----------------------------------------------------------------------------------------------

void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& location, int touchId) {
    if (m_pointerDown && touchId != m_pointer) return; // another finger: ignored while one is down
    if (phase == TouchPhase::BEGAN) {
        // Set even if no listener claims the touch, so an unclaimed finger still blocks other ids
        // until it ends or is cancelled.
        m_pointerDown = true;
        m_pointer = touchId;
        touchBegan(touchId, location);
        return;
    }
    if (!m_pointerDown) return;
    // Cleared before the handlers run, so a new touch dispatched from inside an end or cancel
    // handler is accepted.
    if (phase != TouchPhase::MOVED) m_pointerDown = false;
    touchFollowUp(phase, touchId, location);
}

void EventDispatcher::touchBegan(int touchId, const Vec2& location) {
    // A new contact with the id of one still in progress: the platform lost the old one's end.
    if (m_touches.count(touchId)) touchFollowUp(TouchPhase::CANCELLED, touchId, location);

    ActiveTouch active;
    active.touch = new Touch(touchId, location);
    active.touch->release(); // the RefPtr holds the only reference
    for (auto& listener : orderedListeners(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE))) {
        // The list is a snapshot: a listener removed by an earlier handler is still in it and must
        // be skipped.
        if (!listener->m_registered || !canHear(listener.get())) continue;
        auto* touchListener = static_cast<TouchListener*>(listener.get());
        // Calling an empty std::function throws. A listener without this handler cannot claim, so
        // it gets no later phase either.
        if (!touchListener->onTouchBegan) continue;
        Node* node = listener->getNode();
        KeepAlive keepNode(node);
        Event event(Event::Type::TOUCH);
        bool claimed = touchListener->onTouchBegan(active.touch.get(), &event);
        if (claimed) {
            // A claimer that removed itself in its handler still ends the round when it swallows.
            if (listener->m_registered) active.claimers.push_back(listener);
            // Read after the handler has run, so a handler can still decide whether its claim
            // swallows.
            if (touchListener->isSwallowTouches()) break;
        }
    }
    // An unclaimed touch is not stored, so its moves and end find no entry in touchFollowUp and go
    // nowhere.
    if (!active.claimers.empty()) m_touches[touchId] = std::move(active);
}

void EventDispatcher::touchFollowUp(TouchPhase phase, int touchId, const Vec2& location) {
    auto it = m_touches.find(touchId);
    if (it == m_touches.end()) return;
    ActiveTouch active;
    if (phase == TouchPhase::MOVED) {
        // The copy shares the Touch object with the stored entry, so the new location persists.
        // Its own claimer list stays valid while handlers change m_touches.
        active = it->second; // stays in progress
    } else {
        // Taken out of the map before any handler runs, so a nested dispatch cannot deliver the
        // end or cancel twice.
        active = std::move(it->second);
        m_touches.erase(it);
    }
    // Done once before the loop, so the claimers see the same location and delta. With a last move
    // to x = 30 and an end at x = 35, the end handler reads a delta of 5. A cancel keeps the last
    // position.
    if (phase != TouchPhase::CANCELLED) active.touch->moveTo(location);
    for (auto& listener : active.claimers) {
        if (!listener->m_registered || !canHear(listener.get())) continue;
        auto* touchListener = static_cast<TouchListener*>(listener.get());
        const auto& handler = phase == TouchPhase::MOVED   ? touchListener->onTouchMoved
                              : phase == TouchPhase::ENDED ? touchListener->onTouchEnded
                                                           : touchListener->onTouchCancelled;
        if (!handler) continue;
        Node* node = listener->getNode();
        KeepAlive keepNode(node);
        Event event(Event::Type::TOUCH);
        handler(active.touch.get(), &event);
    }
    // Claimers removed during the move no longer hold the touch.
    if (phase == TouchPhase::MOVED) {
        // Looked up again because a handler may have ended, cancelled or reset this touch, which
        // makes the earlier iterator invalid.
        auto again = m_touches.find(touchId);
        if (again != m_touches.end()) {
            auto& claimers = again->second.claimers;
            claimers.erase(std::remove_if(claimers.begin(), claimers.end(),
                                          [](const RefPtr<EventListener>& l) { return !l->m_registered; }),
                           claimers.end());
            if (claimers.empty()) m_touches.erase(again);
        }
    }
}

void EventDispatcher::cancelAllTouches() {
    m_pointerDown = false;
    // The ids are collected first because touchFollowUp erases entries. Each is looked up again,
    // as a cancel handler may have dropped others.
    std::vector<int> ids;
    for (auto& [id, active] : m_touches)
        ids.push_back(id);
    for (int id : ids) {
        auto it = m_touches.find(id);
        if (it != m_touches.end()) touchFollowUp(TouchPhase::CANCELLED, id, it->second.touch->getLocation());
    }
}

// --- Keys -------------------------------------------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    // Keys have no claiming: every listener that is still registered, runs and has the matching
    // handler gets the key.
    for (auto& listener : orderedListeners(static_cast<int>(EventListener::Type::KEYBOARD))) {
        if (!listener->m_registered || !canHear(listener.get())) continue;
        auto* keyListener = static_cast<KeyListener*>(listener.get());
        const auto& handler = pressed ? keyListener->onKeyPressed : keyListener->onKeyReleased;
        if (!handler) continue;
        Node* node = listener->getNode();
        KeepAlive keepNode(node);
        Event event(Event::Type::KEYBOARD);
        handler(key, &event);
    }
}

// --- Queue ------------------------------------------------------------------------------------------------

void EventDispatcher::queueTouch(TouchPhase phase, const Vec2& location, int touchId) {
    // The key fields are fillers; deliverQueuedEvents reads just the half of the record that
    // isTouch selects.
    m_queue.push_back({true, phase, location, touchId, KeyCode::NONE, false});
}

void EventDispatcher::queueKey(KeyCode key, bool pressed) {
    m_queue.push_back({false, TouchPhase::BEGAN, Vec2::ZERO, 0, key, pressed});
}

void EventDispatcher::deliverQueuedEvents() {
    // Events queued by handlers wait for the next frame.
    std::vector<QueuedEvent> batch;
    // The swap leaves an empty queue for handlers to push to, so the loop's vector does not change
    // while events go out in arrival order.
    batch.swap(m_queue);
    for (const QueuedEvent& e : batch) {
        if (e.isTouch)
            dispatchTouch(e.phase, e.location, e.touchId);
        else
            dispatchKey(e.key, e.pressed);
    }
}

// Unlike cancelAllTouches, this tells the claimers nothing. Later moves or the end of a dropped
// touch are ignored until a new touch begins.
void EventDispatcher::resetInput() {
    m_queue.clear();
    m_touches.clear();
    m_pointerDown = false;
}

} // namespace engine
