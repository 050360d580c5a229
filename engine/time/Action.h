#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it with startWithTarget() when it is
// run and then calls step(dt) once per frame (dt in seconds) until isDone(); then stop().
// A stopped action does nothing more: composites check isStopped() after every inner call, since an inner
// callback may stop them (a closure that removes its own node).
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Starts again on the target it has, which is still the same live node (a repeat's next round).
    virtual void restart() { startWithTarget(m_target); }
    virtual void stop();
    virtual void step(float dt) = 0;
    // Progress in [0, 1]; called by step() and by composites.
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    // Where the action says how far its steps only count time (see m_idleClock): both null, or the clock and its
    // bound. Fixed once the action is made, so whoever steps it may keep them.
    double* getIdleClock() const { return m_idleClock; }
    const double* getIdleUntil() const { return m_idleUntil; }

    Node* getTarget() const { return m_target; }
    bool isStopped() const { return m_stopped; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Action() = default;
    // Idles when `inner` idles (a wrapper whose step is then only the inner one's).
    void idleWith(const Action& inner) {
        m_idleClock = inner.m_idleClock;
        m_idleUntil = inner.m_idleUntil;
    }

    Node* m_target = nullptr;
    bool m_stopped = false;
    int m_tag = INVALID_TAG;
    // An action whose coming steps only count time may say so: while *m_idleClock + dt < *m_idleUntil, step(dt)
    // does nothing but add dt to *m_idleClock, runs no other code and leaves the action not done. Whoever steps it
    // may then add dt itself, without the call (an animation between two pictures, most frames). Set by the
    // constructor or init(), never changed afterwards.
    double* m_idleClock = nullptr;
    const double* m_idleUntil = nullptr;
};

// An action with a duration in seconds (0 for instant ones).
class TimedAction : public Action {
public:
    float getDuration() const { return m_duration; }

protected:
    float m_duration = 0.0f;
};

// Runs over its duration: progress is elapsed / duration, 1 for a zero duration (done on its first step).
// The first step after the start already advances by its dt.
class GradualAction : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return m_elapsed; }

protected:
    bool initWithDuration(float duration);

    double m_elapsed = 0.0;
};

// Happens at once: the whole effect in update(1) on its first step (or when a sequence reaches it).
class InstantAction : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    bool m_done = false;
};

// Timing tolerance of actions and timers: a delay of 0.2 s ends on the 12th frame of 1/60 s.
inline constexpr double kActionTimeEpsilon = 1e-6;

} // namespace engine
