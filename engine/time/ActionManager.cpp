#include "ActionManager.h"

#include "engine/base/KeepAlive.h"
#include "engine/time/Action.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace engine {

// A target's actions. Most targets have one action at a time, so the first record lives in the entry itself and
// only the others in `more`: record i is `first` for i = 0, else more[i - 1]. A target whose one record steps is
// stepped from its place in the order (Slot), which repeats what the step needs of the entry.
struct ActionManager::TargetEntry {
    uint32_t count = 0;      // records, dead ones included until the compaction
    uint32_t orderIndex = 0; // its place in m_order
    bool dead = false;
    bool dirty = false; // has dead records, or is dead, and waits for the compaction
    Record first;
    Ref* keep = nullptr; // the target as the object kept alive while its actions step
    Node* target = nullptr;
    std::vector<Record> more;

    Record& at(size_t i) { return i == 0 ? first : more[i - 1]; }
    const Record& at(size_t i) const { return i == 0 ? first : more[i - 1]; }
    void push(const Record& record) {
        if (count == 0)
            first = record;
        else
            more.push_back(record);
        ++count;
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::TargetEntry* ActionManager::entryOf(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, Ref* keep, bool held) {
    if (!action || !target) return;
    TargetEntry* entry = entryOf(target);
    if (!entry) {
        if (m_free.empty()) {
            entry = &m_slots.emplace_back();
        } else {
            entry = m_free.back();
            m_free.pop_back();
        }
        entry->target = target;
        entry->keep = keep;
        entry->orderIndex = uint32_t(m_order.size());
        m_order.push_back({entry});
        m_byTarget.emplace(target, entry);
    }
    action->retain();
    entry->push({action, action->getIdleClock(), action->getIdleUntil(), held, m_stepping, false});
    refreshSlot(*entry);
    if (m_stepping) m_fresh.push_back(entry);
    action->startWithTarget(target);
}

void ActionManager::refreshSlot(TargetEntry& entry) {
    Slot& slot = m_order[entry.orderIndex];
    const Record& first = entry.first;
    const bool fromOrder = !entry.dead && entry.count == 1 && !first.dead && !first.fresh && !first.paused;
    slot.action = fromOrder ? first.action : nullptr;
    slot.idleClock = first.idleClock;
    slot.idleUntil = first.idleUntil;
    slot.keep = entry.keep;
}

void ActionManager::markDirty(TargetEntry& entry) {
    if (entry.dirty) return;
    entry.dirty = true;
    m_dirty.push_back(&entry);
}

void ActionManager::removeRecord(TargetEntry& entry, Record& record) {
    if (record.dead) return;
    record.dead = true;
    refreshSlot(entry);
    markDirty(entry);
    if (!record.action->isStopped()) record.action->stop();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    TargetEntry* entry = entryOf(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->count; ++i) {
        Record& record = entry->at(i);
        if (!record.dead && record.action->getTag() == tag) {
            removeRecord(*entry, record);
            break;
        }
    }
    if (!m_stepping) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    TargetEntry* entry = it->second;
    m_byTarget.erase(it);
    entry->dead = true;
    refreshSlot(*entry);
    markDirty(*entry);
    // Index loop: stopping an action may run code that adds actions to other targets.
    for (size_t i = 0; i < entry->count; ++i)
        removeRecord(*entry, entry->at(i));
    if (!m_stepping) compact();
}

void ActionManager::removeAllActions() {
    while (!m_byTarget.empty())
        removeAllActionsFromTarget(m_byTarget.begin()->first);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetEntry* entry = entryOf(target);
    if (!entry) return nullptr;
    for (size_t i = 0; i < entry->count; ++i) {
        const Record& record = entry->at(i);
        if (!record.dead && record.action->getTag() == tag && !record.action->isStopped()) return record.action;
    }
    return nullptr;
}

std::vector<Action*> ActionManager::getActionsOf(const Node* target) const {
    std::vector<Action*> actions;
    const TargetEntry* entry = entryOf(target);
    if (!entry) return actions;
    for (size_t i = 0; i < entry->count; ++i) {
        const Record& record = entry->at(i);
        if (!record.dead && !record.action->isStopped()) actions.push_back(record.action);
    }
    return actions;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = entryOf(target);
    if (!entry) return 0;
    size_t running = 0;
    for (size_t i = 0; i < entry->count; ++i)
        running += entry->at(i).dead ? 0 : 1;
    return running;
}

void ActionManager::pauseTarget(const Node* target) {
    if (TargetEntry* entry = entryOf(target)) {
        for (size_t i = 0; i < entry->count; ++i)
            entry->at(i).paused = true;
        refreshSlot(*entry);
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (TargetEntry* entry = entryOf(target)) {
        for (size_t i = 0; i < entry->count; ++i)
            entry->at(i).paused = false;
        refreshSlot(*entry);
    }
}

void ActionManager::update(float dt) {
    m_stepping = true;
    // Entries are only marked while stepping, never dropped, so their addresses stay good; entries added meanwhile
    // come at the end of m_order and hold fresh records only, which are not stepped now: the walk ends where the
    // order ended when it began.
    const size_t count = m_order.size();
    for (size_t k = 0; k < count; ++k) {
        const Slot& slot = m_order[k]; // good until a step: actions run during one append to the order
        if (Action* action = slot.action) {
            // One record that steps, read from the order alone.
            if (slot.idleClock && *slot.idleClock + dt < *slot.idleUntil) {
                *slot.idleClock += dt;
                continue;
            }
            TargetEntry* entry = slot.entry;
            {
                KeepAlive keepTarget(slot.keep);
                action->step(dt);
            }
            // Still the one record that steps, or else whatever the step did to it is in the entry.
            if (m_order[k].action == action ? action->isDone() : !entry->first.dead && action->isDone())
                removeRecord(*entry, entry->first);
            continue;
        }
        // Any other entry: several records, or one that does not step now (paused, fresh or dead).
        TargetEntry* entry = slot.entry;
        if (!entry || entry->dead) continue;
        std::optional<KeepAlive> keepTarget; // taken before the first step that runs code
        // Records may be appended during the loop (fresh, skipped), so index and re-read each time.
        for (size_t i = 0; i < entry->count && !entry->dead; ++i) {
            Record* record = &entry->at(i);
            if (record->dead || record->fresh || record->paused) continue;
            // Its record holds the action until the compaction after the loop, whatever the step removes.
            Action* action = record->action;
            if (record->idleClock && *record->idleClock + dt < *record->idleUntil) {
                *record->idleClock += dt; // only time counted: not done, and no code ran
                continue;
            }
            if (!keepTarget) keepTarget.emplace(entry->keep);
            action->step(dt);
            record = &entry->at(i);
            if (!record->dead && action->isDone()) removeRecord(*entry, *record);
        }
    }
    m_stepping = false;
    // Only entries given actions meanwhile hold fresh records; none of them has gone (only compact() drops).
    for (TargetEntry* entry : m_fresh) {
        for (size_t i = 0; i < entry->count; ++i)
            entry->at(i).fresh = false;
        refreshSlot(*entry);
    }
    m_fresh.clear();
    compact();
}

void ActionManager::compact() {
    // Only the entries that changed: removing N targets one after another costs N, not N times the rest.
    std::vector<Action*> released;
    std::vector<TargetEntry*> dirty;
    dirty.swap(m_dirty);
    for (TargetEntry* entry : dirty) {
        entry->dirty = false;
        size_t kept = 0;
        for (size_t i = 0; i < entry->count; ++i) {
            Record& record = entry->at(i);
            if (record.dead)
                released.push_back(record.action);
            else
                entry->at(kept++) = record;
        }
        entry->count = uint32_t(kept);
        entry->more.resize(kept > 1 ? kept - 1 : 0);
        if (kept == 0 && !entry->dead) {
            entry->dead = true;
            m_byTarget.erase(entry->target);
        }
        if (!entry->dead) {
            refreshSlot(*entry);
        } else {
            // Its place in the order is emptied (the steps pass over it without reading the entry), and the
            // entry is free for the next target.
            m_order[entry->orderIndex] = Slot();
            ++m_droppedInOrder;
            entry->target = nullptr;
            entry->keep = nullptr;
            entry->dead = false;
            m_free.push_back(entry);
        }
    }
    // The emptied places leave the order in one sweep once they are half of it, so each costs a constant share.
    if (m_droppedInOrder > 0 && m_droppedInOrder * 2 >= m_order.size()) {
        m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [](const Slot& slot) { return !slot.entry; }),
                      m_order.end());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i].entry->orderIndex = uint32_t(i);
        m_droppedInOrder = 0;
        if (m_order.empty()) {
            m_free.clear();
            m_slots.clear();
        }
    }
    // Released last: an action's destructor may release nodes whose clean-up comes back here.
    for (Action* action : released)
        action->release();
}

} // namespace engine
