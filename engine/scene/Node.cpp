/*
 * Implements the scene tree: child ownership, transforms, inherited look, life cycle, timers and
 * drawing. A parent holds one reference to each child, taken in addChild() and given back in
 * detachChild() or the destructor. The child list is put in order lazily: changes only mark it as
 * unsorted or leave empty slots, and tidyChildren() repairs it later. Enter and exit callbacks can
 * change the tree while it is being walked, so those walks use referenced snapshots and check each
 * child again. Actions and timers live in managers shared through NodeHost, keyed by node, and are
 * held while the node is off stage.
 */
#include "Node.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeHost.h"
#include "engine/time/Action.h"
#include "engine/time/ActionManager.h"
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// One counter for all nodes; it breaks ties between siblings of equal z-order.
unsigned long g_nextArrival = 0;

Scheduler& scheduler() { return NodeHost::get().getScheduler(); }
ActionManager& actions() { return NodeHost::get().getActionManager(); }

// Adding 127 rounds to nearest: 101 times 100 gives 10227 / 255 = 40, where plain division gives
// 39. A factor of 255 leaves the other value unchanged.
unsigned char multiplyChannel(unsigned char own, unsigned char parent) {
    return static_cast<unsigned char>((static_cast<unsigned>(own) * parent + 127) / 255);
}

} // namespace

Node* Node::create() { return createObject<Node>(); }

// Numbers given after a reset start low again, so a list that keeps children from before it could
// sort newcomers of equal z in front of them.
void Node::resetArrivalCounter() { g_nextArrival = 0; }

bool Node::init() { return true; }

Node::~Node() {
    // Whatever still refers to this node by address goes first.
    NodeHost& host = NodeHost::get();
    host.getActionManager().removeAllActionsFromTarget(this);
    host.getScheduler().unscheduleAllForTarget(this);
    host.forgetNode(this);
    // Slots may be null here, because a list with removed children is not tidied first. The parent
    // pointer is cleared before the release, since a child that others still hold outlives this
    // node.
    for (Node* child : m_children) {
        if (!child) continue;
        child->m_parent = nullptr;
        child->release();
    }
}

// --- Tree -------------------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is added, so its enter callbacks already see the tag.
    if (child) child->m_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->m_name = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logWarning("Node '%s': addChild of a null child ignored", m_name.c_str());
        return;
    }
    // A child has one parent at a time; to move it, remove it from the old one first.
    if (child->m_parent || child == this) {
        logWarning("Node '%s': child '%s' already has a parent; not added again", m_name.c_str(),
                   child->m_name.c_str());
        return;
    }
    // This is the reference the list owns.
    child->retain();
    child->m_parent = this;
    insertChild(child, localZOrder);
    if (m_running) {
        child->onEnter();
        // The child's onEnter() may have removed it again, hence the parent check. While this node
        // is still in its transition the callback is left to onEnterTransitionDidFinish(), which
        // passes it down later.
        if (m_transitionFinished && child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

// Appends in every case and only decides whether a sort is due. With z-orders 0 and 5 present,
// adding 5 keeps the order, while adding 3 marks the list.
void Node::insertChild(Node* child, int localZOrder) {
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = ++g_nextArrival;
    // The newcomer has the latest arrival: after every sibling with a z not greater than its own. At the end it
    // keeps the order; elsewhere (or after an empty slot) the next look sorts it in.
    if (!m_children.empty() && (!m_children.back() || m_children.back()->m_localZOrder > localZOrder))
        m_childrenUnsorted = true;
    // The index is remembered so that slotOf() can find the child without a search.
    child->m_slotInParent = m_children.size();
    m_children.push_back(child);
}

// Const so that lookups can call it; the list and its marks are mutable.
void Node::tidyChildren() const {
    if (m_childSlotsEmpty) {
        // Empty slots go before the sort, because the comparison dereferences its arguments.
        std::erase(m_children, nullptr);
        m_childSlotsEmpty = 0;
    }
    if (m_childrenUnsorted) {
        m_childrenUnsorted = false;
        // Arrival numbers settle equal z-orders, so the result does not depend on std::sort being
        // stable.
        std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
            return a->m_localZOrder != b->m_localZOrder ? a->m_localZOrder < b->m_localZOrder
                                                        : a->m_orderOfArrival < b->m_orderOfArrival;
        });
    }
    // Closing gaps and sorting both move children, so the remembered slots are written anew.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->m_slotInParent = i;
}

// Answers the list's size when the node is not a child of this one; callers test for that value.
size_t Node::slotOf(const Node* child) const {
    if (child->m_parent != this) return m_children.size();
    // The slot a child keeps is right unless something went wrong; a search is the fallback.
    const size_t slot = child->m_slotInParent;
    if (slot < m_children.size() && m_children[slot] == child) return slot;
    return size_t(std::find(m_children.begin(), m_children.end(), child) - m_children.begin());
}

void Node::setLocalZOrder(int z) {
    if (!m_parent) {
        // Without a parent there are no siblings to order against; the value serves as the default
        // when the node is added without a z-order.
        m_localZOrder = z;
        return;
    }
    // A new arrival at its new z-order, sorted in at the parent's next look.
    m_localZOrder = z;
    // Setting the z-order a child already has still counts as an arrival: it moves behind the
    // siblings of that z in the list.
    m_orderOfArrival = ++g_nextArrival;
    m_parent->m_childrenUnsorted = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    // Covers a child of some other node too, which is left alone.
    if (!child || slotOf(child) == m_children.size()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Callbacks below may drop other references to the child; this one keeps it valid to the end
    // of the method.
    RefPtr<Node> keep(child);
    if (child->m_running) {
        // A child removed while its scene is already leaving has had its exit-started callback.
        if (!child->m_exitStarted) child->onExitTransitionDidStart();
        child->onExit();
    }
    // Runs while the child is still attached, so its parent can be reached from cleanup().
    if (cleanup) child->cleanup();
    // The exit callbacks may have rearranged the children or taken this one away already.
    const size_t slot = slotOf(child);
    // A nested removal has already given back the list's reference; releasing it again would be
    // one too many.
    if (slot == m_children.size()) return;
    // The last slot goes at once; any other is left empty for the next look to close.
    if (slot + 1 == m_children.size()) {
        m_children.pop_back();
    } else {
        // Erasing would shift the later children and spoil their remembered slots. Removing slot 1
        // of 4 leaves four slots, with 2 and 3 where they were.
        m_children[slot] = nullptr;
        ++m_childSlotsEmpty;
    }
    // The parent pointer is cleared before the list's reference is given up.
    child->m_parent = nullptr;
    child->release();
}

// Removes the first match only, even if several children share the tag.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        logWarning("Node '%s': no child with tag %d to remove", m_name.c_str(), tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
    else
        logWarning("Node '%s': no child named '%s' to remove", m_name.c_str(), name.c_str());
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Copied because each removal changes the list. The references in the second vector keep every
    // child readable, even one that a sibling's callback removes early.
    std::vector<Node*> snapshot = getChildren();
    std::vector<RefPtr<Node>> keep(snapshot.begin(), snapshot.end());
    for (Node* child : snapshot) {
        // Children already taken away or moved to another parent by a callback are skipped. Those
        // added meanwhile are not in the snapshot and stay.
        if (child->m_parent == this) removeChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, so the node can be destroyed by the time this
    // returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

// Searches depth first: a child's whole subtree is tried before its next sibling. The node itself
// is not tested.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->m_name == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

// --- Geometry ---------------------------------------------------------------------------------------------

Vec2 Node::getAnchorPointInPoints() const {
    const Size& size = getContentSize();
    return {m_anchorPoint.x * size.width, m_anchorPoint.y * size.height};
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent <- translate(position) <- [translate(anchor) when the position places the corner]
    //        <- rotate and scale about the origin <- translate(-anchor)
    Vec2 anchor = getAnchorPointInPoints();
    // Rotation is stored in degrees. At 90 degrees and scale 1 the matrix is a = 0, b = -1, c = 1,
    // d = 0.
    float radians = m_rotation * std::numbers::pi_v<float> / 180.0f;
    float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform t;
    t.a = m_scaleX * cosR;
    t.b = -m_scaleX * sinR; // clockwise in a y-up space
    t.c = m_scaleY * sinR;
    t.d = m_scaleY * cosR;
    // The pivot is where the anchor lands in the parent. For size 100 x 40, a middle anchor, scale
    // 2 and position (200, 100), the anchor (50, 20) scales to (100, 40), giving a translation of
    // (100, 60). When the position places the corner the pivot is (250, 120) and the translation
    // (150, 80): scaling still happens about the anchor.
    Vec2 pivot = m_ignoreAnchorPointForPosition ? m_position + anchor : m_position;
    Vec2 moved = t.applyVector(anchor);
    t.tx = pivot.x - moved.x;
    t.ty = pivot.y - moved.y;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = m_parent; p; p = p->m_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// In the parent's space, from this node's content size alone; children that reach beyond it are
// not counted.
Rect Node::getBoundingBox() const { return getNodeToParentTransform().applyRect(Rect(Vec2::ZERO, getContentSize())); }

// --- Look -------------------------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_visible) return false;
    }
    return true;
}

unsigned char Node::getDisplayedOpacity() const {
    // The parent's flag decides, not this node's own. The recursion climbs until a parent does not
    // cascade: opacity 128 under a displayed 128 comes out as 64.
    if (!m_parent || !m_parent->m_cascadeOpacity) return m_opacity;
    return multiplyChannel(m_opacity, m_parent->getDisplayedOpacity());
}

Color3B Node::getDisplayedColor() const {
    // Works like the opacity, with a flag of its own, applied to each channel.
    if (!m_parent || !m_parent->m_cascadeColor) return m_color;
    Color3B p = m_parent->getDisplayedColor();
    return {multiplyChannel(m_color.r, p.r), multiplyChannel(m_color.g, p.g), multiplyChannel(m_color.b, p.b)};
}

// --- Life cycle -------------------------------------------------------------------------------------------

void Node::onEnter() {
    // Must be set before resume(), which does nothing for a node that is not running.
    m_running = true;
    m_exitStarted = false;
    resume();
    const std::vector<Node*>& ordered = getChildren();
    std::vector<RefPtr<Node>> snapshot(ordered.begin(), ordered.end());
    for (auto& child : snapshot) {
        // A child that a sibling's callback removed is skipped; one that was taken out and added
        // again has already entered through addChild().
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the children are told, so a child added from one of their callbacks gets its own
    // from addChild().
    m_transitionFinished = true;
    const std::vector<Node*>& ordered = getChildren();
    std::vector<RefPtr<Node>> snapshot(ordered.begin(), ordered.end());
    for (auto& child : snapshot) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    m_transitionFinished = false;
    // Tells detachChild() not to send this callback a second time to a child removed during the
    // exit.
    m_exitStarted = true;
    const std::vector<Node*>& ordered = getChildren();
    std::vector<RefPtr<Node>> snapshot(ordered.begin(), ordered.end());
    for (auto& child : snapshot) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so an action or timer that their callbacks start on this
    // node is added paused.
    m_running = false;
    m_transitionFinished = false;
    const std::vector<Node*>& ordered = getChildren();
    std::vector<RefPtr<Node>> snapshot(ordered.begin(), ordered.end());
    for (auto& child : snapshot) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Needed besides the call above, which leaves the per-frame update in place.
    unscheduleUpdate();
    NodeHost::get().forgetNode(this);
    const std::vector<Node*>& ordered = getChildren();
    std::vector<RefPtr<Node>> snapshot(ordered.begin(), ordered.end());
    for (auto& child : snapshot)
        child->cleanup();
}

// --- Actions ----------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logWarning("Node '%s': runAction of a null action ignored", m_name.c_str());
        return nullptr;
    }
    // One action object has one target and one set of progress: it runs on one node at a time. Once it ends (or
    // is stopped) it may run again, here or elsewhere.
    if (Node* target = action->getTarget(); target && !action->isStopped()) {
        // Null tells the caller that nothing was started; the action goes on undisturbed on its
        // present node.
        logWarning("Node '%s': the action is already running on node '%s'; not run again (run a new action instead)",
                   m_name.c_str(), target->m_name.c_str());
        return nullptr;
    }
    // A node off stage holds what it is given until it enters (its entry resumes it).
    actions().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- Time -------------------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures this node by address. The destructor unschedules everything for the
    // node, so it is not called after the node is gone.
    scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, priority, !m_running);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, key, !m_running);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // A repeat count of 0 means a single call once the delay is over; the interval plays no part.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    // The per-frame update has its own switch (unscheduleUpdate) and stays.
    scheduler().unscheduleTimersForTarget(this);
}

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

// Holds this node's timers and actions only; children keep running.
void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resume() {
    // Off stage everything stays held; the entry resumes it.
    if (!m_running) return;
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- Drawing ----------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Returns before enterNode(), which keeps the enter and leave calls paired. The children are
    // skipped as well, so hiding a node hides its subtree.
    if (!m_visible) return;
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    renderer.enterNode(*this, toWorld);
    // The node's own drawing and all child visits share one transform, computed once per visit.
    walkDrawOrder([&] { drawSelf(renderer, toWorld); }, [&](Node* child) { child->visit(renderer, toWorld); });
    renderer.leaveNode(*this);
}

} // namespace engine
