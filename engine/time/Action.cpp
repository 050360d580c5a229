/*
 * Turns frame time into progress: a gradual action adds up dt and gives update() the elapsed
 * fraction, while an instant one gives it 1 in a single step.
 */
#include "Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_stopped = false;
}

void Action::stop() { m_stopped = true; }

bool GradualAction::initWithDuration(float duration) {
    m_duration = std::max(0.0f, duration);
    return true;
}

void GradualAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
}

void GradualAction::step(float dt) {
    m_elapsed += dt;
    float t = 1.0f;
    // With a duration of 2, 0.5 elapsed gives 0.25; within the epsilon of the end t is exactly 1,
    // just when isDone() turns true.
    if (m_duration > 0.0f && m_elapsed + kActionTimeEpsilon < m_duration) {
        // Below 1 here (elapsed < duration): only the lower end needs the clamp.
        const double progress = m_elapsed / m_duration;
        t = static_cast<float>(progress < 0.0 ? 0.0 : progress);
    }
    update(t);
}

bool GradualAction::isDone() const { return m_elapsed + kActionTimeEpsilon >= m_duration; }

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void InstantAction::step(float dt) {
    m_done = true;
    update(1.0f);
}

} // namespace engine
