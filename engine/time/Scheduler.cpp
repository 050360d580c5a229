/*
 * Runs per-frame updates in priority order, then timers that fire after a delay or interval. Two
 * vectors own the entries, and a map from each target to its live entries serves lookup, pausing
 * and removal. Removing an entry only marks it dead and unlinks it from the map; compact() frees
 * it later, and not while update() is stepping, so a callback may unschedule anything, itself
 * included. Entries added during a step are marked fresh and join from the next one.
 */
#include "Scheduler.h"

#include "engine/base/KeepAlive.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace engine {
namespace {
// Sums of frame times carry float rounding; a timer due at 0.2 s must fire on the 12th frame of 1/60 s.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// Holds the target as a plain pointer without retaining it, so a target has to be unscheduled
// before it is destroyed.
struct Scheduler::Entry {
    Ref* target = nullptr;
    Callback callback;
    std::string key;
    bool isUpdate = false;
    int priority = 0;
    unsigned long arrival = 0;
    double interval = 0.0;
    double delay = 0.0;
    // Firings after the first one: 0 fires once, 2 fires three times.
    unsigned repeat = 0;
    unsigned timesFired = 0;
    bool useDelay = false;
    double elapsed = 0.0;
    bool paused = false;
    bool fresh = false; // added during the current step: waits for the next one
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Ref* target, Callback update, int priority, bool held) {
    if (!target) return;
    // No empty record is left behind: it either has an update already or gets one below.
    TargetRecord& record = m_targets[target];
    if (record.update) {
        logWarning("Scheduler: the update of target %p is already scheduled", static_cast<void*>(target));
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->callback = std::move(update);
    entry->isUpdate = true;
    entry->priority = priority;
    entry->paused = held;
    entry->arrival = ++m_arrival;
    entry->fresh = m_stepping;
    record.update = entry.get();
    if (m_stepping) {
        // Sorted into place after the step; it does not run in this one anyway.
        m_updates.push_back(std::move(entry));
        return;
    }
    // The search needs m_updates sorted by priority, which dead entries still in place do not
    // disturb. Taking the upper bound puts the new entry after its equals, so equal priorities run
    // in order of arrival.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<Entry>& e) { return p < e->priority; });
    m_updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end() || !it->second.update) return;
    removeEntry(it->second.update);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.update;
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay,
                         const std::string& key, bool held) {
    if (!target || !callback) return;
    // A key names at most one live timer per target: scheduling it again replaces the old timer,
    // and its elapsed time and count start over.
    unschedule(key, target);
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->key = key;
    entry->paused = held;
    entry->arrival = ++m_arrival;
    entry->interval = std::max(0.0f, interval);
    entry->delay = std::max(0.0f, delay);
    // A delay replaces the interval for the first firing and is not added to it; without one the
    // first firing waits a full interval.
    entry->useDelay = delay > 0.0f;
    entry->repeat = repeat;
    entry->fresh = m_stepping;
    m_targets[target].timers.push_back(entry.get());
    m_timers.push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, const Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    for (Entry* timer : it->second.timers) {
        if (timer->key == key) {
            removeEntry(timer);
            // The loop has to end here, since removeEntry() has changed the list being walked and
            // may have erased the whole record.
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return false;
    for (const Entry* timer : it->second.timers) {
        if (timer->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    // Copied because the record goes before its entries are marked; the entries themselves live on
    // in the vectors until a compaction.
    TargetRecord record = it->second;
    m_targets.erase(it);
    auto kill = [this](Entry* e) {
        e->dead = true;
        ++m_deadCount;
    };
    if (record.update) kill(record.update);
    for (Entry* timer : record.timers)
        kill(timer);
    if (!m_stepping) compactIfWorthIt();
}

void Scheduler::unscheduleTimersForTarget(const Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    // A copy, as removeEntry() takes each timer out of the record's own list and drops the record
    // with its last entry.
    std::vector<Entry*> timers = it->second.timers;
    for (Entry* timer : timers)
        removeEntry(timer);
}

void Scheduler::unscheduleAll() {
    m_targets.clear();
    for (auto& e : m_updates)
        e->dead = true;
    for (auto& e : m_timers)
        e->dead = true;
    // Set rather than added to, since entries that were dead before are part of these sizes too.
    m_deadCount = m_updates.size() + m_timers.size();
    if (!m_stepping) compact();
}

// Reaches only the entries the target has now; one scheduled later runs unless it is held. A
// paused timer keeps its elapsed time and goes on from there.
void Scheduler::pauseTarget(const Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    if (it->second.update) it->second.update->paused = true;
    for (Entry* timer : it->second.timers)
        timer->paused = true;
}

void Scheduler::resumeTarget(const Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    if (it->second.update) it->second.update->paused = false;
    for (Entry* timer : it->second.timers)
        timer->paused = false;
}

void Scheduler::removeEntry(Entry* entry) {
    // Keeps m_deadCount exact when an entry is removed twice.
    if (entry->dead) return;
    entry->dead = true;
    ++m_deadCount;
    auto it = m_targets.find(entry->target);
    if (it != m_targets.end()) {
        TargetRecord& record = it->second;
        if (record.update == entry) record.update = nullptr;
        auto& timers = record.timers;
        timers.erase(std::remove(timers.begin(), timers.end(), entry), timers.end());
        // A record exists only while it has an update or a timer.
        if (!record.update && timers.empty()) m_targets.erase(it);
    }
    if (!m_stepping) compactIfWorthIt();
}

void Scheduler::compactIfWorthIt() {
    // Once the dead are as many as the living: the removals between two compactions pay for the next one, so
    // removing N targets costs N in all.
    size_t all = m_updates.size() + m_timers.size();
    // With 100 entries this compacts at 65 dead, with 200 at 101; below the floor, the dead wait
    // for the end of the next update().
    if (m_deadCount > 64 && m_deadCount * 2 > all) compact();
}

void Scheduler::update(float dt) {
    auto runnable = [](const Entry* e) { return !e->dead && !e->fresh && !e->paused; };
    m_stepping = true;
    // Index loops: callbacks may append entries (they are fresh and skipped) but never free any.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        Entry* e = m_updates[i].get();
        if (!runnable(e)) continue;
        // The callback may drop the last other reference to its target.
        KeepAlive keep(e->target);
        e->callback(dt);
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        Entry* e = m_timers[i].get();
        if (runnable(e)) runEntry(e, dt);
    }
    m_stepping = false;
    bool sortUpdates = false;
    for (auto& e : m_updates) {
        sortUpdates = sortUpdates || e->fresh;
        e->fresh = false;
    }
    for (auto& e : m_timers)
        e->fresh = false;
    if (sortUpdates) {
        // Entries appended during the step sit at the end whatever their priority. Ordering by
        // priority, then arrival, gives the order direct insertion would have given.
        std::stable_sort(m_updates.begin(), m_updates.end(), [](const auto& l, const auto& r) {
            return l->priority != r->priority ? l->priority < r->priority : l->arrival < r->arrival;
        });
    }
    compact();
}

void Scheduler::runEntry(Entry* e, float dt) {
    e->elapsed += dt;
    double threshold = e->useDelay ? e->delay : e->interval;
    if (e->elapsed + kTimeEpsilon < threshold) return;
    // At most one firing per step: with an interval of 0.1 and a dt of 0.35 the timer fires once
    // and keeps 0.25, enough to fire again in the next step.
    float sinceLast = static_cast<float>(e->elapsed);
    // The time past the due moment counts towards the next firing, so intervals keep their phase.
    e->elapsed = threshold > 0.0 ? std::max(0.0, e->elapsed - threshold) : 0.0;
    e->useDelay = false;
    // With a repeat of 2, timesFired is 0, 1 and then 2 here, so the third firing is the last.
    bool last = e->repeat != REPEAT_FOREVER && e->timesFired >= e->repeat;
    ++e->timesFired;
    // Removed before the call, so the callback may schedule the same key again. The entry's memory stays
    // until the step is over.
    if (last) removeEntry(e);
    KeepAlive keep(e->target);
    e->callback(sinceLast);
}

void Scheduler::compact() {
    if (m_deadCount == 0) return;
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->dead; };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), dead), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), dead), m_timers.end());
    m_deadCount = 0;
}

} // namespace engine
