#include "Ref.h"

#include <cassert>

namespace engine {

Ref::~Ref() {
    if (m_alive) *m_alive = false;
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

const std::shared_ptr<bool>& Ref::lifeFlag() const {
    if (!m_alive) m_alive = std::make_shared<bool>(true);
    return m_alive;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(Ref* object) { m_objects.push_back(object); }

void ReleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; keep going until empty. The two
    // buffers keep their room, so that a frame's objects are filed without growing the pool again.
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_spare);
        batch.swap(m_objects); // m_objects is empty now, with the spare's room
        for (Ref* object : batch)
            object->release();
        batch.clear();
        m_spare.swap(batch);
    }
}

} // namespace engine
