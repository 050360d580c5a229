#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/time/Scheduler.h" // REPEAT_FOREVER

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;

// A node of the scene graph. Positions are design units in the parent's space (origin lower left, y up);
// rotation is degrees clockwise; opacity is 0-255.
//
// Children are kept ordered by local z, then by arrival (a child re-ordered with setLocalZOrder counts as a new
// arrival). That order is the drawing order: children with z < 0 are drawn before their parent, the others
// after it. Touch dispatch goes in the reverse of it.
//
// Life cycle: a node is "running" while it is in the running scene. The base onEnter() marks the node running,
// releases its paused actions and timers, then enters the children, so code after the base call in an override
// runs once the children have entered. Adding a child to a running parent enters the child inside addChild.
// onExit() pauses the node's actions and timers, marks it not running, then exits the children. A node that is
// not running runs no actions, updates or timers and its listeners get no events; they start when it enters
// (what it is given off stage starts held, and the entry's resume releases it).
//
// pause() holds the update, timers and actions the node has at the moment of the call; those added afterwards
// run until the next pause(). resume() releases everything of the node; off stage it does nothing (the entry
// resumes). Pauses are not counted and not passed to children, and event listeners are not affected.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- Tree -------------------------------------------------------------------------------------------
    // Adding a null child or one that already has a parent is refused (logged).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes the child: a running child gets its exit-started and exit callbacks at once; with `cleanup` its
    // subtree's actions, timers and listeners are dropped. The child lives on while someone else holds it.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // In drawing order (z, then arrival). Changes of z-order are sorted in at the next look, once for all of
    // them, so moving many children's z-orders in a frame costs one sort, not one re-insertion each; a removed
    // child leaves an empty slot that the next look closes, so removing many children costs one pass too.
    const std::vector<Node*>& getChildren() const {
        if (m_childrenUnsorted || m_childSlotsEmpty) tidyChildren();
        return m_children;
    }
    size_t getChildrenCount() const { return m_children.size() - m_childSlotsEmpty; }

    // The drawing order of this node's part of the tree, the one walk that drawing, widgets and touch dispatch
    // share: `visitChild` for every child with z < 0, then `atSelf`, then `visitChild` for the other children.
    template <class AtSelf, class VisitChild> void walkDrawOrder(AtSelf&& atSelf, VisitChild&& visitChild) const {
        const std::vector<Node*>& children = getChildren();
        size_t i = 0;
        // A child removed during the walk leaves its slot empty until the next look.
        for (; i < children.size() && (!children[i] || children[i]->m_localZOrder < 0); ++i)
            if (children[i]) visitChild(children[i]);
        atSelf();
        for (; i < children.size(); ++i)
            if (children[i]) visitChild(children[i]);
    }
    Node* getParent() const { return m_parent; }
    // The first child (drawing order) with the tag or name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the subtree below this node (this node excluded) in drawing order.
    Node* findDescendantByName(const std::string& name) const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    // Position in the parent's child list, rising with every insertion; ties on z are broken by it.
    unsigned long getOrderOfArrival() const { return m_orderOfArrival; }
    // Starts the process-wide arrival count again (the services' teardown, when no scene is left).
    static void resetArrivalCounter();

    // --- Identity -----------------------------------------------------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // A free integer for the game (effect keys, result codes). 0 by default.
    void setUserData(int value) { m_userData = value; }
    int getUserData() const { return m_userData; }

    // --- Geometry -----------------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position) { m_position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    // Fractions of the content size: (0,0) lower left, (1,1) upper right. Scale and rotation pivot here.
    virtual void setAnchorPoint(const Vec2& anchor) { m_anchorPoint = anchor; }
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the node's lower-left corner instead of its anchor (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size) { m_contentSize = size; }
    // Virtual so that a node whose size follows its content (a label) can bring it up to date when asked.
    virtual const Size& getContentSize() const { return m_contentSize; }
    // A negative scale mirrors.
    void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    void setScale(float scaleX, float scaleY) {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
    }
    void setScaleX(float scale) { m_scaleX = scale; }
    // The x scale (the shared one when both are equal).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    void setRotation(float degreesClockwise) { m_rotation = degreesClockwise; }
    float getRotation() const { return m_rotation; }

    // Node space -> parent space.
    AffineTransform getNodeToParentTransform() const;
    // Node space -> world space. The world is the space of the topmost ancestor (the scene, whose space is
    // the window's design space); a subtree not yet on stage converts relative to its own root.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;

    // --- Look -------------------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Visible, and every ancestor too.
    bool isVisibleInTree() const;
    virtual void setOpacity(unsigned char opacity) { m_opacity = opacity; }
    unsigned char getOpacity() const { return m_opacity; }
    // Own opacity times the parent's displayed opacity when the parent cascades (255 = no change).
    unsigned char getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    // Own colour times the parent's displayed colour when the parent cascades colour.
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }

    // --- Life cycle -----------------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops the subtree's actions, unschedules its timers and update, removes its event listeners and the
    // notification observers registered with its nodes as targets.
    virtual void cleanup();

    // --- Actions ----------------------------------------------------------------------------------------
    // Starts `action` on this node; it advances from the next frame on while the node runs. Returns it. An action
    // that is running (on this node or another) is refused with a log and null: one action object has one target;
    // a finished or stopped one may run again.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    // A running action with the tag; null once it has finished or been stopped.
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Time -------------------------------------------------------------------------------------------
    // Calls update(dt) every frame, lower priority first, equal priorities in scheduling order.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // dt: seconds of game time since the previous frame.
    virtual void update(float dt) {}
    using TimerCallback = std::function<void(float)>;
    // Calls `callback` every `interval` seconds (0: every frame), `repeat` more times after the first
    // (REPEAT_FOREVER for no end), the first time after `delay` seconds. One timer per key: scheduling a key
    // again replaces the timer.
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, const std::string& key) { schedule(std::move(callback), 0.0f, key); }
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    virtual void pause();
    virtual void resume();

    // --- Drawing ----------------------------------------------------------------------------------------
    // Draws the subtree when visible, in the drawing order (walkDrawOrder): children with z < 0, then
    // drawSelf(), then the other children, each with its node-to-world transform (parentToWorld * node-to-parent).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node alone; a plain node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    // The node's own part of the drawing: draw(), and whatever a kind of node draws with it (a widget's title).
    virtual void drawSelf(Renderer& renderer, const AffineTransform& nodeToWorld) { draw(renderer, nodeToWorld); }

    // Public for createObject(); nodes are made with create() and owned through references.
    Node() = default;
    ~Node() override;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    // Closes the empty slots, sorts when unsorted, and tells every child its slot again.
    void tidyChildren() const;
    // The slot of `child` in m_children, or m_children.size() when it is not there.
    size_t slotOf(const Node* child) const;

    Node* m_parent = nullptr;
    // Each retained; sorted when m_childrenUnsorted is clear; null in the slots of children removed since the
    // last look (m_childSlotsEmpty of them).
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenUnsorted = false;
    mutable size_t m_childSlotsEmpty = 0;
    mutable size_t m_slotInParent = 0; // where this node stands in its parent's m_children
    int m_localZOrder = 0;
    unsigned long m_orderOfArrival = 0;
    int m_tag = INVALID_TAG;
    std::string m_name;
    int m_userData = 0;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    bool m_ignoreAnchorPointForPosition = false;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;

    bool m_visible = true;
    unsigned char m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color = Color3B::WHITE;
    bool m_cascadeColor = false;

    bool m_running = false;
    bool m_transitionFinished = false;
    bool m_exitStarted = false; // the exit-started callback ran and no entry since
};

} // namespace engine
