/*
 * Builds larger actions out of smaller ones: in a row, side by side, a set number of times or
 * without end. The first three get a progress t from 0 to 1, turn it back into seconds or passes,
 * and hand each child its own progress; a child that runs to its end gets update(1) and then
 * stop(). The endless one has no length and passes the frame time to its child instead. A child's
 * update may stop its parent, so m_stopped is checked before that child is stopped or another one
 * runs.
 */
#include "CompositeActions.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps the non-null actions and answers their durations folded with `combine` (sum or longest).
template <class Actions, class Combine>
float adopt(const Actions& actions, std::vector<RefPtr<TimedAction>>& out, Combine combine) {
    out.reserve(out.size() + actions.size());
    // An empty list, or one of nulls only, gives a duration of 0.
    float duration = 0.0f;
    for (TimedAction* action : actions) {
        if (!action) continue;
        out.emplace_back(action);
        duration = combine(duration, action->getDuration());
    }
    return duration;
}

} // namespace

// --- Sequence -------------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<TimedAction*> actions) { return createObject<Sequence>(actions); }

Sequence* Sequence::create(const std::vector<TimedAction*>& actions) { return createObject<Sequence>(actions); }

bool Sequence::init(const std::vector<TimedAction*>& actions) {
    return initWithDuration(adopt(actions, m_actions, [](float sum, float d) { return sum + d; }));
}

bool Sequence::init(std::initializer_list<TimedAction*> actions) {
    return initWithDuration(adopt(actions, m_actions, [](float sum, float d) { return sum + d; }));
}

void Sequence::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_current = 0;
    m_currentStart = 0.0;
    m_currentStarted = false;
}

void Sequence::update(float t) {
    double time = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    double& start = m_currentStart;
    // One long frame can finish several children, so the loop goes on until it meets one still
    // running. With children of 0.5, 0 and 1 seconds, t = 0.4 is second 0.6: the first two both
    // end at 0.5 and the third gets (0.6 - 0.5) / 1 = 0.1.
    while (m_current < m_actions.size() && !m_stopped) {
        TimedAction* action = m_actions[m_current].get();
        double end = start + action->getDuration();
        if (!m_currentStarted) {
            // Set before the call, so that a stop() made during the child's start still reaches
            // that child.
            m_currentStarted = true;
            action->startWithTarget(m_target);
        }
        if (t >= 1.0f || time + kActionTimeEpsilon >= end) {
            action->update(1.0f);
            // stop() has already stopped this child; going on would stop it a second time.
            if (m_stopped) return;
            action->stop();
            ++m_current;
            m_currentStarted = false;
            start = end;
            continue;
        }
        double local = action->getDuration() > 0.0f ? (time - start) / action->getDuration() : 1.0;
        action->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        return;
    }
}

void Sequence::stop() {
    // Only the running child needs a stop: those before it were stopped as they ended, those after
    // it have not started.
    if (!m_stopped && m_currentStarted && m_current < m_actions.size()) m_actions[m_current]->stop();
    GradualAction::stop();
}

// --- Spawn ----------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<TimedAction*> actions) {
    return createObject<Spawn>(std::vector<TimedAction*>(actions));
}

Spawn* Spawn::create(const std::vector<TimedAction*>& actions) { return createObject<Spawn>(actions); }

bool Spawn::init(const std::vector<TimedAction*>& actions) {
    return initWithDuration(adopt(actions, m_actions, [](float longest, float d) { return std::max(longest, d); }));
}

void Spawn::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions) {
        action->startWithTarget(target);
        if (m_stopped) return;
    }
}

void Spawn::update(float t) {
    double time = t >= 1.0f ? m_duration : static_cast<double>(t) * m_duration;
    for (size_t i = 0; i < m_actions.size() && !m_stopped; ++i) {
        if (m_finished[i]) continue;
        TimedAction* action = m_actions[i].get();
        double d = action->getDuration();
        bool finished = t >= 1.0f || time + kActionTimeEpsilon >= d;
        // The division is reached only while time is below d, so a zero duration never divides.
        // With children of 0.5 and 2 seconds, t = 0.5 is second 1: the first gets 1 and is
        // stopped, the second gets 0.5.
        action->update(finished ? 1.0f : static_cast<float>(time / d));
        if (m_stopped) return;
        if (finished) {
            action->stop();
            m_finished[i] = true;
        }
    }
}

void Spawn::stop() {
    if (!m_stopped) {
        for (size_t i = 0; i < m_actions.size(); ++i) {
            // The flags are empty until the first start, and a finished child was already stopped
            // in update().
            if (i < m_finished.size() && !m_finished[i]) m_actions[i]->stop();
        }
    }
    GradualAction::stop();
}

// --- Repeat ---------------------------------------------------------------------------------------------

Repeat* Repeat::create(TimedAction* action, unsigned times) { return createObject<Repeat>(action, times); }

bool Repeat::init(TimedAction* action, unsigned times) {
    if (!action) {
        logWarning("Repeat: no action to repeat");
        return false;
    }
    m_inner = action;
    m_times = std::max(1u, times);
    return initWithDuration(action->getDuration() * static_cast<float>(m_times));
}

void Repeat::startWithTarget(Node* target) {
    GradualAction::startWithTarget(target);
    m_done = 0;
    m_inner->startWithTarget(target);
}

void Repeat::update(float t) {
    double cycles = t >= 1.0f ? m_times : static_cast<double>(t) * m_times;
    while (m_done < m_times && !m_stopped) {
        // Every pass that has ended gets its full progress, even when one frame spans several. For
        // 3 times at t = 0.5, cycles is 1.5: the first pass ends, the second starts and gets 0.5.
        // The tolerance counts in passes here, not in seconds.
        if (cycles + kActionTimeEpsilon >= m_done + 1.0) {
            m_inner->update(1.0f);
            if (m_stopped) return;
            m_inner->stop();
            ++m_done;
            // Not after the last pass: stop() takes m_done == m_times to mean that the inner
            // action is already stopped.
            if (m_done < m_times) m_inner->restart();
            continue;
        }
        m_inner->update(static_cast<float>(std::clamp(cycles - m_done, 0.0, 1.0)));
        return;
    }
}

void Repeat::stop() {
    if (!m_stopped && m_done < m_times) m_inner->stop();
    GradualAction::stop();
}

// --- RepeatForever --------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(TimedAction* action) { return createObject<RepeatForever>(action); }

bool RepeatForever::init(TimedAction* action) {
    if (!action) {
        logWarning("RepeatForever: no action to repeat");
        return false;
    }
    m_inner = action;
    m_gradual = dynamic_cast<GradualAction*>(action);
    // Its inner action's idle steps are its own: not done, the inner one idles and it does nothing else.
    idleWith(*action);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // When the inner step stopped this action, the inner one was stopped with it and must not
    // start again.
    if (m_stopped || !m_inner->isDone()) return;
    double over = 0.0;
    // Taken before the restart sets the time back: a round of 1 second that reached 1.02 leaves
    // 0.02 for the next.
    if (m_gradual) over = m_gradual->getElapsed() - m_gradual->getDuration();
    m_inner->stop();
    m_inner->restart();
    // The time past the end goes into the next round, so the period stays exact. Once per frame at most.
    if (over > kActionTimeEpsilon && !m_stopped) m_inner->step(static_cast<float>(over));
}

void RepeatForever::stop() {
    if (!m_stopped) m_inner->stop();
    Action::stop();
}

} // namespace engine
