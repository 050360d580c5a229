#pragma once

#include "engine/time/Action.h"

#include <functional>

namespace engine {

// Calls a closure once. The closure may remove the node, stop this action or run others.
class Invoke : public InstantAction {
public:
    static Invoke* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> m_function;
};

// Removes the node from its parent (with clean-up by default).
class RemoveFromParent : public InstantAction {
public:
    static RemoveFromParent* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;

private:
    bool m_cleanup = true;
};

} // namespace engine
