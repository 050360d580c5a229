#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Holds an object alive across a callback that may drop the last other reference to it (a node that removes
// itself in its own action, timer or touch handler). When the guard ends and it holds the last reference, the
// object goes to the release pool instead of being deleted at once, so the caller's loop can finish safely;
// it is destroyed when the frame's pool drains.
class KeepAlive {
public:
    explicit KeepAlive(Ref* object) : m_object(object) {
        if (m_object) m_object->retain();
    }
    ~KeepAlive() {
        if (!m_object) return;
        if (m_object->getReferenceCount() == 1)
            m_object->autorelease();
        else
            m_object->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* m_object;
};

} // namespace engine
