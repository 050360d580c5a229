#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// A timer's repeat count meaning "until unscheduled".
inline constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

// Per-frame updates and timers of targets (usually nodes). One step runs, in this order:
//   1. per-frame updates, lower priority first, equal priorities in scheduling order;
//   2. timers, in scheduling order.
// An entry added during a step starts with the next step; an entry removed during a step never fires again.
// Time is in seconds.
//
// Pausing a target holds the entries it has at that moment; entries added afterwards run until the target is
// paused again (an entry may also start held: a node off stage holds its timers until it enters). Resuming
// releases all of them.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One update per target; scheduling it again changes nothing but logs. `held`: starts paused.
    void scheduleUpdate(Ref* target, Callback update, int priority, bool held = false);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Fires `callback` after `delay`, then every `interval`, `repeat` more times (REPEAT_FOREVER: no end).
    // At most one firing per step; the argument is the time since the previous firing (or since scheduling).
    // A key already scheduled for the target is replaced.
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, const std::string& key,
                  bool held = false);
    void unschedule(const std::string& key, const Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    // Timers only; the update stays.
    void unscheduleTimersForTarget(const Ref* target);
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);

    void update(float dt);

private:
    struct Entry;
    struct TargetRecord {
        Entry* update = nullptr;
        std::vector<Entry*> timers;
    };
    void removeEntry(Entry* entry);
    void runEntry(Entry* entry, float dt);
    void compact();
    void compactIfWorthIt();

    std::vector<std::unique_ptr<Entry>> m_updates; // sorted by (priority, arrival)
    std::vector<std::unique_ptr<Entry>> m_timers;  // in scheduling order
    std::unordered_map<const Ref*, TargetRecord> m_targets;
    bool m_stepping = false;
    size_t m_deadCount = 0;
    unsigned long m_arrival = 0;
};

} // namespace engine
