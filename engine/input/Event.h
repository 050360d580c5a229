#pragma once

namespace engine {

// What a handler gets beside the touch or key: which kind of event it is.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type type) : m_type(type) {}
    Type getType() const { return m_type; }

private:
    Type m_type;
};

} // namespace engine
