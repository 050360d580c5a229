#pragma once

namespace engine {

class Node;

// What a handler gets beside the touch or key: the node whose listener is being called, and a way to stop the
// event from reaching the listeners after this one.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type type) : m_type(type) {}
    Type getType() const { return m_type; }
    Node* getCurrentTarget() const { return m_currentTarget; }
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Type m_type;
    Node* m_currentTarget = nullptr;
    bool m_stopped = false;
};

} // namespace engine
