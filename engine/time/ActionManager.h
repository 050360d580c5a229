#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;
class Ref;

// Runs the actions of every node, once per frame, targets in the order they got their first action and each
// target's actions in the order they were run. An action added during a step starts advancing with the next
// step; one removed during a step does nothing more. The target and the action are kept alive while the action
// steps, so an action may remove its own node.
//
// Pausing a target holds the actions it has at that moment; actions run afterwards go on until the next pause
// (an action may also start held: a node off stage holds its actions until it enters).
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target at once (it reads its start values now). Retains the action. `held`:
    // it waits, paused, for the target's resume.
    // (A template so that the node, complete where it is called, converts to the Ref kept alive while it steps.)
    template <class NodeType> void addAction(Action* action, NodeType* target, bool held = false) {
        addAction(action, target, static_cast<Ref*>(target), held);
    }
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    // The target's actions that have neither finished nor been stopped, in the order they were run.
    std::vector<Action*> getActionsOf(const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    void addAction(Action* action, Node* target, Ref* keep, bool held);
    struct Record {
        Action* action = nullptr;    // retained until the record is dropped
        double* idleClock = nullptr; // the action's own (Action::getIdleClock), kept here to skip the call
        const double* idleUntil = nullptr;
        bool paused = false;
        bool fresh = false;
        bool dead = false;
    };
    struct TargetEntry;
    TargetEntry* entryOf(const Node* target) const;
    void removeRecord(TargetEntry& entry, Record& record);
    void markDirty(TargetEntry& entry);
    void compact();

    std::deque<TargetEntry> m_slots;  // the entries, at fixed addresses; a dropped one waits in m_free
    std::vector<TargetEntry*> m_free; // slots to reuse
    // A place in the order: the entry and, while the entry has exactly one record that steps (not paused, not
    // fresh, not dead), that record's action, idle clock and bound and the target to keep alive, so that a frame
    // steps such a target from the order alone, without reading its entry.
    struct Slot {
        TargetEntry* entry = nullptr; // null once the entry is dropped, until the sweep
        Action* action = nullptr;     // null when the entry is not stepped from here
        double* idleClock = nullptr;
        const double* idleUntil = nullptr;
        Ref* keep = nullptr;
    };
    void refreshSlot(TargetEntry& entry);
    std::vector<Slot> m_order;   // the entries in order of the targets' first action
    size_t m_droppedInOrder = 0; // places in m_order without an entry
    std::unordered_map<const Node*, TargetEntry*> m_byTarget;
    std::vector<TargetEntry*> m_dirty; // entries with something to drop since the last compaction
    std::vector<TargetEntry*> m_fresh; // entries given an action while the actions stepped
    bool m_stepping = false;
};

} // namespace engine
