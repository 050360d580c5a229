/*
 * Checks the scene graph from outside: child order, drawing, life-cycle callbacks, transforms,
 * opacity and colour cascading, and removal in awkward moments. Helper nodes write what happens to
 * them into a list owned by the test, the journal or a vector of names, and the test compares that
 * list with the exact sequence it expects. Callbacks come from a scene run through the director
 * and stepped, while drawing is driven by calling visit directly with a renderer that ignores its
 * calls. Nodes that must outlive a parent, or that have none, are held in a RefPtr; the rest are
 * plain pointers.
 */
#include "support/EngineTest.h"

#include "engine/action/IntervalActions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

#include <cmath>

using namespace engine;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

// Logs its life-cycle callbacks as "<name> <event>", with "<name> enter-body" after the base onEnter.
class LoggingNode : public Node {
public:
    // T lets a subclass be built here too, because m_journal is private and a subclass could not
    // set it. The journal has to be in place before the node enters the stage: the callbacks use
    // it without a null check.
    template <class T = LoggingNode> static T* create(Journal* journal, const std::string& name) {
        auto* node = createObject<T>();
        node->m_journal = journal;
        node->setName(name);
        return node;
    }
    // Logging on both sides of the base call shows what the base does in between: lines of
    // children entered by Node::onEnter fall between "enter" and "enter-body".
    void onEnter() override {
        m_journal->add(getName() + " enter");
        Node::onEnter();
        m_journal->add(getName() + " enter-body");
    }
    // The base runs first, so the children's "finished" lines come before this node's own. The two
    // exit callbacks follow the same pattern.
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        m_journal->add(getName() + " finished");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        m_journal->add(getName() + " exit-start");
    }
    void onExit() override {
        Node::onExit();
        m_journal->add(getName() + " exit");
    }

private:
    Journal* m_journal = nullptr;
};

// Records the names of the nodes drawn, in order.
class NameRecorder : public Renderer {
public:
    // The empty bodies let a visit run without any canvas. The names are collected by
    // DrawnNode::draw, which writes to its own list and leaves the renderer alone.
    void drawTexture(const Texture&, const Rect&, const Quad&, const Color4B&, bool) override {}
    void fillQuad(const Quad&, const Color4B&) override {}
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    void beginStencil(float, bool) override {}
    void beginStencilContent() override {}
    void endStencil() override {}
};

// Nodes of one test share a single vector, so its order is the order of the draw calls across the
// whole tree. The vector belongs to the test and must live as long as the nodes may be drawn.
class DrawnNode : public Node {
public:
    static DrawnNode* create(std::vector<std::string>* drawn, const std::string& name, int z) {
        auto* node = createObject<DrawnNode>();
        node->m_drawn = drawn;
        node->setName(name);
        node->setLocalZOrder(z);
        return node;
    }
    void draw(Renderer&, const AffineTransform&) override { m_drawn->push_back(getName()); }

    // Public so that a subclass made with createObject, which bypasses create, can be given its
    // list by hand.
    std::vector<std::string>* m_drawn = nullptr;
};

// Reads the children in their stored order without sorting, so a wrong order in the parent shows
// up in the result.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren())
        out.push_back(child->getName());
    return out;
}

} // namespace

TEST_F(EngineTest, ChildrenKeepZThenArrivalOrderAndReorderCountsAsArrival) {
    RefPtr<Node> parent = Node::create();
    auto add = [&](const std::string& name, int z) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    };
    add("a", 0);
    add("b", -1);
    Node* c = add("c", 0);
    add("d", 2);
    add("e", -1);
    // Sorted by z with ties in order of arrival: b and e at -1, a and c at 0, d at 2.
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "e", "a", "c", "d"}));

    parent->getChildByName("a")->setLocalZOrder(0); // same z: moves behind its equals
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    // From z 0 to z 5 takes c past d, which sits at 2, to the end of the list.
    c->setLocalZOrder(5);
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
    // No child was given a tag, so the lookup by the invalid tag is expected to match the first
    // child in sorted order, here b.
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), parent->getChildren().front());
}

TEST_F(EngineTest, RemovedChildrenLeaveTheOthersInOrderAndAreGoneAtOnce) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> other = Node::create();
    std::vector<Node*> kids;
    for (int i = 0; i < 8; ++i) {
        kids.push_back(Node::create());
        // The z values spread the children over three groups: k0, k3, k6 at -1, then k1, k4, k7 at
        // 0, then k2, k5 at 1.
        parent->addChild(kids.back(), i % 3 - 1, "k" + std::to_string(i)); // z -1, 0, 1 in turn
    }
    // Scattered, the last one added among them, one twice, and one that is another node's child.
    Node* stranger = Node::create();
    other->addChild(stranger);
    // Removing k4 a second time and removing the stranger must both do nothing. The pointers in
    // kids are used again further down, so a removed node has to stay alive at least until this
    // test has finished with it.
    for (Node* gone : {kids[4], kids[7], kids[5], kids[4], stranger})
        parent->removeChild(gone);
    // Eight children less k4, k5 and k7; the repeated and the foreign removal do not lower the
    // count.
    EXPECT_EQ(parent->getChildrenCount(), 5u);
    EXPECT_EQ(kids[4]->getParent(), nullptr);
    EXPECT_EQ(stranger->getParent(), other.get());
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"k0", "k3", "k6", "k1", "k2"}));
    // Newcomers after the removals still go behind their equals; a removed child may be added again.
    parent->addChild(Node::create(), 0, "late");
    // k5 had z 1 before and returns with -1, so it goes behind k6, the last of that group. It
    // keeps its name, since this call passes none.
    parent->addChild(kids[5], -1);
    parent->removeChild(kids[2]);
    EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"k0", "k3", "k6", "k5", "k1", "late"}));
    EXPECT_EQ(parent->getChildByName("k2"), nullptr);
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(parent->getChildren().empty());
}

// The list of children shrinks while the parent is walking it. A walk over a copy of the list
// would still draw "second", and one that lost its place after the removal could miss "third".
TEST_F(EngineTest, AChildRemovedWhileItsParentDrawsIsSkipped) {
    // Draws, then takes a later sibling away, as a unit dying in the middle of a frame would.
    class TakesSibling : public DrawnNode {
    public:
        Node* sibling = nullptr;
        void draw(Renderer& renderer, const AffineTransform& t) override {
            DrawnNode::draw(renderer, t);
            // The parent check makes the removal happen once, even if the node were drawn again.
            if (sibling && sibling->getParent()) sibling->removeFromParent();
        }
    };
    std::vector<std::string> drawn;
    RefPtr<DrawnNode> root = DrawnNode::create(&drawn, "root", 0);
    // DrawnNode::create would build a plain DrawnNode, so the subclass is made directly and its
    // name and list are filled in by hand.
    auto* first = createObject<TakesSibling>();
    first->setName("first");
    first->m_drawn = &drawn;
    Node* second = DrawnNode::create(&drawn, "second", 0);
    first->sibling = second;
    root->addChild(first, 0);
    root->addChild(second, 0);
    root->addChild(DrawnNode::create(&drawn, "third", 0), 0);
    NameRecorder renderer;
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "first", "third"}));
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"first", "third"}));
}

TEST_F(EngineTest, VisitDrawsNegativeZBeforeParentAndSkipsHiddenSubtrees) {
    std::vector<std::string> drawn;
    RefPtr<DrawnNode> root = DrawnNode::create(&drawn, "root", 0);
    DrawnNode* above = DrawnNode::create(&drawn, "above", 1);
    root->addChild(above, 1);
    root->addChild(DrawnNode::create(&drawn, "below", -1), -1);
    above->addChild(DrawnNode::create(&drawn, "above.child", 0), 0);
    DrawnNode* hidden = DrawnNode::create(&drawn, "hidden", 3);
    // The child is itself visible, so its absence from the result shows that hiding a node stops
    // the walk into its subtree.
    hidden->addChild(DrawnNode::create(&drawn, "hidden.child", 0), 0);
    hidden->setVisible(false);
    root->addChild(hidden, 3);

    NameRecorder renderer;
    root->visit(renderer, AffineTransform::identity());
    // The child at z -1 comes before its parent's own drawing, the others after it, and each
    // node's subtree is finished before the next sibling starts.
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "above", "above.child"}));
}

TEST_F(EngineTest, LifeCycleOrderOnStageAndOnAddToRunningParent) {
    Scene* scene = Scene::create();
    LoggingNode* parent = LoggingNode::create(&journal, "parent");
    parent->addChild(LoggingNode::create(&journal, "child"));
    scene->addChild(parent);
    director().runWithScene(scene);
    step();
    // Children enter inside the parent's base onEnter, before the rest of its body.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"parent enter", "child enter", "child enter-body",
                                                       "parent enter-body", "child finished", "parent finished"}));

    journal.clear();
    // There is no step between this call and the check: under a running parent, addChild itself
    // must deliver all three callbacks before it returns.
    parent->addChild(LoggingNode::create(&journal, "late"));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late enter", "late enter-body", "late finished"}));

    journal.clear();
    // Removal is just as immediate, with exit-start ahead of exit.
    parent->removeChild(parent->getChildByName("late"));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late exit-start", "late exit"}));
}

// The child arrives between the two halves of its parent's entry. The parent's own entry-finished
// is still to come and will reach the new child, so addChild must not send one as well, or "added
// finished" would be logged twice.
TEST_F(EngineTest, ChildAddedDuringParentEnterGetsEntryFinishedOnce) {
    class Adder : public Node {
    public:
        Journal* journal = nullptr;
        void onEnter() override {
            Node::onEnter();
            // The base onEnter has already gone through the children, so it cannot enter this one;
            // that is left to addChild.
            addChild(LoggingNode::create(journal, "added"));
        }
    };
    Scene* scene = Scene::create();
    auto* adder = createObject<Adder>();
    adder->journal = &journal;
    scene->addChild(adder);
    director().runWithScene(scene);
    step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"added enter", "added enter-body", "added finished"}));
}

TEST_F(EngineTest, NodeToWorldTransformsFollowPositionAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Vec2 position, anchor;
        bool ignoreAnchor;
        float scaleX, scaleY, rotation;
        Vec2 local, world;
    };
    // With a size of 100 by 80, the middle anchor is the local point (50, 40), and the position
    // says where that point lands. "Scale corner" puts the origin at 100 - 2 * 50 = 0 and 100 - 3
    // * 40 = -20. "Rotate about anchor" turns the offset (-50, -40) into (50, 40), giving (150,
    // 140).
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, false, 1, 1, 0, {1, 2}, {11, 22}},
        {"anchor middle", {100, 100}, {0.5f, 0.5f}, false, 1, 1, 0, {0, 0}, {50, 60}},
        {"ignore anchor", {100, 100}, {0.5f, 0.5f}, true, 1, 1, 0, {0, 0}, {100, 100}},
        {"scale about anchor", {100, 100}, {0.5f, 0.5f}, false, 2, 3, 0, {50, 40}, {100, 100}},
        {"scale corner", {100, 100}, {0.5f, 0.5f}, false, 2, 3, 0, {0, 0}, {0, -20}},
        {"mirror", {0, 0}, {0, 0}, false, -1, 1, 0, {5, 0}, {-5, 0}},
        {"rotate 90 clockwise", {0, 0}, {0, 0}, false, 1, 1, 90, {1, 0}, {0, -1}},
        {"rotate about anchor", {100, 100}, {0.5f, 0.5f}, false, 1, 1, 180, {0, 0}, {150, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> node = Node::create();
        // The anchor is a fraction of the content size, so without a size the anchor cases would
        // show no shift.
        node->setContentSize(Size(100, 80));
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        // The node has no parent, so its parent space and world space are the same here.
        Vec2 world = node->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.world.x, 1e-3);
        EXPECT_NEAR(world.y, c.world.y, 1e-3);
        // The way back goes through the inverse transform, which exists because no case uses a
        // scale of zero.
        Vec2 back = node->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
}

TEST_F(EngineTest, ConversionsWorkThroughADetachedSubtreeAndBoundingBoxIsInParentSpace) {
    RefPtr<Node> root = Node::create(); // not on stage
    root->setPosition(100, 50);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setScale(2.0f);
    root->addChild(child);
    // The scale applies to the local point before the positions are added: 100 + 10 + 2 * 1 = 112
    // and 50 + 10 + 2 * 1 = 62. The child has no size yet, so its anchor shifts nothing.
    Vec2 world = child->convertToWorldSpace(Vec2(1, 1));
    EXPECT_FLOAT_EQ(world.x, 112.0f);
    EXPECT_FLOAT_EQ(world.y, 62.0f);
    Vec2 local = child->convertToNodeSpace(Vec2(112, 62));
    EXPECT_FLOAT_EQ(local.x, 1.0f);
    EXPECT_FLOAT_EQ(local.y, 1.0f);

    child->setContentSize(Size(30, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The scaled size is 60 by 40, centred on the child's position (10, 10), so the origin is 10 -
    // 30 = -20 and 10 - 20 = -10. The root's position plays no part.
    Rect box = child->getBoundingBox();
    EXPECT_TRUE(box.equals(Rect(-20, -10, 60, 40)))
        << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
}

TEST_F(EngineTest, DisplayedOpacityCascadesOnlyThroughCascadingParents) {
    RefPtr<Node> top = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    top->addChild(middle);
    middle->addChild(leaf);
    top->setOpacity(100);
    middle->setOpacity(128);
    leaf->setOpacity(255);

    struct Case {
        bool topCascades, middleCascades;
        unsigned char middleShown, leafShown;
    };
    // A node's flag governs what it passes down, not what it receives. In the second case middle
    // is dimmed to 50 by top, yet leaf stays at 255 because middle does not cascade.
    const Case cases[] = {
        {false, false, 128, 255},
        {true, false, 50, 255}, // 128 * 100 / 255
        {false, true, 128, 128},
        {true, true, 50, 50},
    };
    // The opacities are already set, so switching a flag must by itself refresh the shown values
    // of the whole subtree.
    for (const Case& c : cases) {
        top->setCascadeOpacityEnabled(c.topCascades);
        middle->setCascadeOpacityEnabled(c.middleCascades);
        EXPECT_EQ(middle->getDisplayedOpacity(), c.middleShown) << c.topCascades << c.middleCascades;
        EXPECT_EQ(leaf->getDisplayedOpacity(), c.leafShown) << c.topCascades << c.middleCascades;
    }
    // A popup fading in from 100 to 255 brings its content along.
    top->setCascadeOpacityEnabled(true);
    top->setOpacity(255);
    // The shown value is worked out afresh from middle's own 128, not from the 50 shown before, so
    // repeated fades lose nothing.
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
}

TEST_F(EngineTest, RemovalWithCleanupStopsTheSubtreeAndWithoutCleanupOnlyExits) {
    Scene* scene = runEmptyScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    // The move is long enough to be unfinished when the running actions are counted below.
    child->runAction(MoveBy::create(10.0f, Vec2(100, 0)));
    step();
    ASSERT_EQ(ticks, 1);

    // The scene's hold on the parent ends with each removal; this reference keeps the subtree
    // alive so that it can be added again.
    RefPtr<Node> kept(parent);
    // Without cleanup the child's schedule and action stay registered and merely pause while it is
    // off stage.
    scene->removeChild(parent, false);
    EXPECT_FALSE(child->isRunning());
    step();
    EXPECT_EQ(ticks, 1); // not running: held
    scene->addChild(parent);
    step();
    EXPECT_EQ(ticks, 2); // back on stage: runs again
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);

    // With cleanup both are dropped, in the child as well as in the removed parent, so coming back
    // on stage starts nothing.
    scene->removeChild(parent, true);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    scene->addChild(parent);
    step();
    EXPECT_EQ(ticks, 2);
}

TEST_F(EngineTest, LayersCoverTheWindowAndPlaceTheirCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    Vec2 corner = layer->convertToWorldSpace(Vec2::ZERO);
    EXPECT_EQ(corner, Vec2::ZERO);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setPosition(640, 360);
    // With the anchor counted, the corner is at 640 - 0.5 * 1280 = 0 and 360 - 0.5 * 720 = 0,
    // which holds for an anchor in the middle.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2::ZERO);
    ColorLayer* dim = ColorLayer::create(Color4B(0, 0, 0, 150));
    // The fourth component of the creation colour becomes the layer's opacity, the other three its
    // colour.
    EXPECT_EQ(dim->getOpacity(), 150);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
}

TEST_F(EngineTest, ColourLayerFillsItsTransformedRectWithTheDisplayedColourAndOpacity) {
    struct Fill {
        Renderer::Quad quad;
        Color4B color;
    };
    class FillRecorder : public NameRecorder {
    public:
        std::vector<Fill> fills;
        void fillQuad(const Quad& quad, const Color4B& color) override { fills.push_back({quad, color}); }
    };
    RefPtr<Node> popup = Node::create();
    popup->setPosition(100, 50);
    popup->setOpacity(128);
    popup->setColor(Color3B(255, 0, 255));
    popup->setCascadeOpacityEnabled(true);
    popup->setCascadeColorEnabled(true);
    popup->addChild(ColorLayer::create(Color4B(255, 255, 0, 150), 20, 10));

    FillRecorder renderer;
    popup->visit(renderer, AffineTransform::identity());
    // Only the layer fills anything; the popup is a plain node that contributes its position,
    // colour and opacity.
    ASSERT_EQ(renderer.fills.size(), 1u);
    const Fill& fill = renderer.fills[0];
    EXPECT_EQ(fill.color, Color4B(255, 0, 0, 75)); // colour multiplied, 150 * 128 / 255
    // The corners run from the layer's origin along its width first, then up and back, for a 20 by
    // 10 rectangle moved by (100, 50).
    const Vec2 expected[4] = {{100, 50}, {120, 50}, {120, 60}, {100, 60}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fill.quad.corners[i], expected[i]) << i;
}

TEST_F(EngineTest, AddingANodeThatHasAParentIsRefused) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The child must be left where it was, with neither parent's list changed; a null child is
    // ignored in the same way below.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(EngineTest, RemovingNodesFromInsideExitCallbacksIsSafe) {
    // A child that takes its sibling down when it leaves, under a parent that empties itself after its exit.
    class Clearing : public LoggingNode {
    public:
        void onExit() override {
            LoggingNode::onExit();
            // By now the base onExit has finished with the children, so emptying the list here
            // tests removal after the walk, while TakesSibling tests it during the walk.
            removeAllChildrenWithCleanup(true);
        }
    };
    class TakesSibling : public LoggingNode {
    public:
        Node* sibling = nullptr;
        void onExit() override {
            LoggingNode::onExit();
            // This runs while the parent is still going through its children. The sibling has had
            // its exit-start already, so the removal must send it just the exit, and the parent
            // must not exit it again afterwards. The checks cover nodes that are already detached.
            if (getParent() && sibling->getParent()) getParent()->removeChild(sibling);
        }
    };
    Scene* scene = Scene::create();
    auto* parent = LoggingNode::create<Clearing>(&journal, "parent");
    auto* first = LoggingNode::create<TakesSibling>(&journal, "first");
    Node* second = LoggingNode::create(&journal, "second");
    first->sibling = second;
    // A weak reference does not keep the node alive, so at the end it tells whether the node was
    // really freed and not merely detached.
    WeakRef<Node> weakSecond(second);
    parent->addChild(first);
    parent->addChild(second);
    scene->addChild(parent);
    director().runWithScene(scene);
    step();
    journal.clear();
    director().replaceScene(Scene::create());
    step();
    // Each callback once, the sibling's exit when it was taken down.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"first exit-start", "second exit-start", "parent exit-start",
                                                       "first exit", "second exit", "parent exit"}));
    EXPECT_FALSE(weakSecond);
}
