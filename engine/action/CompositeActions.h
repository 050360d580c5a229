#pragma once

#include "engine/base/Ref.h"
#include "engine/time/Action.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions one after another; its duration is the sum. Instant actions run when the sequence reaches
// them. Each action starts (reads its start values) when its turn comes. Stopped, it runs none of the rest.
// Null entries are skipped.
class Sequence : public GradualAction {
public:
    static Sequence* create(std::initializer_list<TimedAction*> actions);
    static Sequence* create(const std::vector<TimedAction*>& actions);
    bool init(const std::vector<TimedAction*>& actions);
    bool init(std::initializer_list<TimedAction*> actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<TimedAction>> m_actions;
    size_t m_current = 0;        // the action now running
    double m_currentStart = 0.0; // its start time within the sequence, seconds
    bool m_currentStarted = false;
};

// Runs its actions together; its duration is the longest one's.
class Spawn : public GradualAction {
public:
    static Spawn* create(std::initializer_list<TimedAction*> actions);
    static Spawn* create(const std::vector<TimedAction*>& actions);
    bool init(const std::vector<TimedAction*>& actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<TimedAction>> m_actions;
    std::vector<bool> m_finished;
};

// Runs an action `times` times in a row, restarting it (fresh start values) each time.
class Repeat : public GradualAction {
public:
    static Repeat* create(TimedAction* action, unsigned times);
    bool init(TimedAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<TimedAction> m_inner;
    unsigned m_times = 1;
    unsigned m_done = 0;
};

// Restarts an action every time it ends, carrying over the time past its end; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(TimedAction* action);
    bool init(TimedAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    RefPtr<TimedAction> m_inner;
    GradualAction* m_gradual = nullptr; // the inner action as a gradual one, found once (null: it is not)
};

} // namespace engine
