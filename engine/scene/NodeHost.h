#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scheduler;

// What a node needs from whoever runs the scene graph (the director): the clock that runs its timers, updates
// and actions, the input dispatcher its widgets register with, the design size that scenes and layers cover,
// and a word when a node is cleaned up or destroyed so that everything above the scene graph lets go of it.
// Nodes reach the director only through this interface, so the scene graph includes nothing above it.
class NodeHost {
public:
    // The host of every node in the process (the director; defined beside it).
    static NodeHost& get();

    virtual Scheduler& getScheduler() = 0;
    virtual ActionManager& getActionManager() = 0;
    virtual EventDispatcher& getEventDispatcher() = 0;
    // Design units (1280 x 720 until a view says otherwise).
    virtual Size getDesignSize() const = 0;
    // The node's clean-up ran (or the node is being destroyed): its event listeners and the notification
    // observers with it as the target are dropped. Its own timers and actions the node drops itself.
    virtual void forgetNode(const Node* node) = 0;

protected:
    ~NodeHost() = default;
};

} // namespace engine
