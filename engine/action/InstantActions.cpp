#include "InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) { return createObject<CallFunc>(std::move(function)); }

bool CallFunc::init(std::function<void()> function) {
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float t) {
    if (m_function) m_function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createObject<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    m_cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float t) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

Show* Show::create() { return createObject<Show>(); }
void Show::update(float t) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return createObject<Hide>(); }
void Hide::update(float t) {
    if (m_target) m_target->setVisible(false);
}

} // namespace engine
