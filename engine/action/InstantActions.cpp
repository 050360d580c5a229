/*
 * Actions that do their whole work in a single update(), whatever progress it is given, so a
 * parent should call it once per run.
 */
#include "InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

Invoke* Invoke::create(std::function<void()> function) { return createObject<Invoke>(std::move(function)); }

bool Invoke::init(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}

void Invoke::update(float t) {
    if (m_function) m_function();
}

RemoveFromParent* RemoveFromParent::create(bool cleanup) { return createObject<RemoveFromParent>(cleanup); }

bool RemoveFromParent::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}

void RemoveFromParent::update(float t) {
    // The clean-up choice is stored at creation and used only here.
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

} // namespace engine
