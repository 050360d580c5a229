#include "ActionManager.h"

#include "engine/base/KeepAlive.h"
#include "engine/time/Action.h"

#include <algorithm>
#include <iterator>

namespace engine {

struct ActionManager::Record {
    Action* action = nullptr; // retained until the record is dropped
    bool paused = false;
    bool fresh = false;
    bool dead = false;
};

struct ActionManager::TargetEntry {
    Node* target = nullptr;
    Ref* keep = nullptr; // the target as the object kept alive while its actions step
    std::vector<Record> records;
    bool dead = false;
    bool dirty = false; // has dead records, or is dead, and waits for the compaction
    std::list<TargetEntry>::iterator self;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

void ActionManager::addAction(Action* action, Node* target, Ref* keep, bool held) {
    if (!action || !target) return;
    auto it = m_byTarget.find(target);
    TargetEntry* entry = nullptr;
    if (it == m_byTarget.end()) {
        entry = &m_entries.emplace_back();
        entry->target = target;
        entry->keep = keep;
        entry->self = std::prev(m_entries.end());
        m_byTarget[target] = entry;
    } else {
        entry = it->second;
    }
    action->retain();
    entry->records.push_back({action, held, m_stepping, false});
    if (m_stepping) m_fresh.push_back(entry);
    action->startWithTarget(target);
}

void ActionManager::markDirty(TargetEntry& entry) {
    if (entry.dirty) return;
    entry.dirty = true;
    m_dirty.push_back(&entry);
}

void ActionManager::removeRecord(TargetEntry& entry, Record& record) {
    if (record.dead) return;
    record.dead = true;
    markDirty(entry);
    if (!record.action->isStopped()) record.action->stop();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    for (Record& record : it->second->records) {
        if (!record.dead && record.action->getTag() == tag) {
            removeRecord(*it->second, record);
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
    markDirty(*entry);
    // Index loop: stopping an action may run code that adds actions to other targets.
    for (size_t i = 0; i < entry->records.size(); ++i)
        removeRecord(*entry, entry->records[i]);
    if (!m_stepping) compact();
}

void ActionManager::removeAllActions() {
    while (!m_byTarget.empty())
        removeAllActionsFromTarget(m_byTarget.begin()->first);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return nullptr;
    for (const Record& record : it->second->records) {
        if (!record.dead && record.action->getTag() == tag && !record.action->isStopped()) return record.action;
    }
    return nullptr;
}

std::vector<Action*> ActionManager::getActionsOf(const Node* target) const {
    std::vector<Action*> actions;
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return actions;
    for (const Record& record : it->second->records) {
        if (!record.dead && !record.action->isStopped()) actions.push_back(record.action);
    }
    return actions;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return 0;
    return std::count_if(it->second->records.begin(), it->second->records.end(),
                         [](const Record& r) { return !r.dead; });
}

void ActionManager::pauseTarget(const Node* target) {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    for (Record& record : it->second->records)
        record.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    for (Record& record : it->second->records)
        record.paused = false;
}

void ActionManager::update(float dt) {
    m_stepping = true;
    // Entries are only marked while stepping, never erased, so the iterator stays good; entries added meanwhile
    // come at the end and hold fresh records only.
    for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
        TargetEntry* entry = &*e;
        if (entry->dead) continue;
        KeepAlive keepTarget(entry->keep);
        // Records may be appended during the loop (fresh, skipped), so index and re-read each time.
        for (size_t i = 0; i < entry->records.size() && !entry->dead; ++i) {
            if (entry->records[i].dead || entry->records[i].fresh || entry->records[i].paused) continue;
            // Its record holds the action until the compaction after the loop, whatever the step removes.
            Action* action = entry->records[i].action;
            action->step(dt);
            Record& record = entry->records[i];
            if (!record.dead && action->isDone()) removeRecord(*entry, record);
        }
    }
    m_stepping = false;
    // Only entries given actions meanwhile hold fresh records; none of them has gone (only compact() erases).
    for (TargetEntry* entry : m_fresh) {
        for (Record& record : entry->records)
            record.fresh = false;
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
        auto& records = entry->records;
        for (Record& record : records) {
            if (record.dead) released.push_back(record.action);
        }
        records.erase(std::remove_if(records.begin(), records.end(), [](const Record& r) { return r.dead; }),
                      records.end());
        if (records.empty() && !entry->dead) {
            entry->dead = true;
            m_byTarget.erase(entry->target);
        }
        if (entry->dead) m_entries.erase(entry->self);
    }
    // Released last: an action's destructor may release nodes whose clean-up comes back here.
    for (Action* action : released)
        action->release();
}

} // namespace engine
