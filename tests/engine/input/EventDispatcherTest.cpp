/*
 * Queues touches and keys on the director's dispatcher, runs a frame with step() or tap(), and
 * compares the lines that the listeners wrote to the shared journal. Each test hangs its own nodes
 * under the scene made in SetUp and binds listeners to them, so the order of the lines is the
 * order of delivery. The journal keeps growing until a test clears it, so a later expectation
 * either follows a clear or repeats the earlier lines. Covered are drawing order, claims and
 * swallowing, nodes and listeners that come or go in the middle of a dispatch, and keys.
 */
#include "support/EngineTest.h"

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

using Lines = std::vector<std::string>;

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only nodes that are running hear touches, so every test needs a running scene to hang
        // its nodes under.
        scene = runEmptyScene();
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // A touch listener on `node` that logs "<name> <phase>" and claims when `claims` says so.
    TouchListener* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        // Tests keep the returned pointer to swap single handlers afterwards; the phases they
        // leave alone go on logging.
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The name is captured by value because the handler outlives this call, and the caller's
        // string is often a temporary made from a literal.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.add(name + " began");
            // The returned value is the claim: a listener that says false here gets no moved,
            // ended or cancelled line for this touch.
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.add(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.add(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { journal.add(name + " cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A higher z is drawn later and therefore asked earlier. The raw pointer is good while the
    // tree holds the node, so a test that removes a node must not use it after the frame.
    Node* child(Node* parent, const std::string& name, int z) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }

    Scene* scene = nullptr;
};

} // namespace

// Nobody claims, so one tap visits every listener and the log shows the whole order. The popup has
// the highest z and comes first; b was added after a at the same z and goes before it; screen is
// drawn over its child with z -1, so it is asked before "under" but after a and b.
TEST_F(InputTest, TouchGoesInReverseDrawingOrder) {
    Node* screen = child(scene, "screen", 0);
    Node* under = child(screen, "under", -1);
    Node* widgetA = child(screen, "a", 0);
    Node* widgetB = child(screen, "b", 0);
    Node* popup = child(scene, "popup", 1000);
    for (Node* n : {screen, under, widgetA, widgetB, popup})
        listen(n, n->getName(), false, true);
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"popup began", "b began", "a began", "screen began", "under began"}));

    journal.clear();
    // With z 5 against 0, a is now drawn after b and is asked first, although it was added
    // earlier.
    widgetA->setLocalZOrder(5); // runtime z changes re-order priority too
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"popup began", "a began", "b began", "screen began", "under began"}));
}

// The popup swallows but does not claim, so the round goes on: swallowing counts only together
// with a claim. card claims and lets the touch pass, low claims last, and both then hear the move
// and the end in the order in which they were asked.
TEST_F(InputTest, SwallowingClaimStopsTheRoundAndOnlyClaimersGetTheRest) {
    Node* low = child(scene, "low", 0);
    Node* card = child(scene, "card", 1);
    Node* popup = child(scene, "popup", 2);
    listen(low, "low", true, true);
    listen(card, "card", true, false); // claims without swallowing: the touch goes on
    auto* popupListener = listen(popup, "popup", false, true);
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(1, 1));
    dispatcher().queueTouch(TouchPhase::MOVED, Vec2(4, 5));
    dispatcher().queueTouch(TouchPhase::ENDED, Vec2(4, 5));
    step();
    EXPECT_EQ(journal.lines,
              (Lines{"popup began", "card began", "low began", "card moved", "low moved", "card ended", "low ended"}));

    journal.clear();
    // Only the began handler is replaced. The popup now claims and swallows, so card and low are
    // not even asked, and the release is still logged by the handler that listen() set.
    popupListener->onTouchBegan = [this](Touch*, Event*) {
        journal.add("popup claims");
        return true;
    };
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"popup claims", "popup ended"}));
}

TEST_F(InputTest, TouchCarriesLocationsAndDelta) {
    Node* n = child(scene, "n", 0);
    auto* l = listen(n, "n", true, true);
    Vec2 start, location, delta;
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        location = t->getLocation();
        delta = t->getDelta();
    };
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(10, 10));
    dispatcher().queueTouch(TouchPhase::MOVED, Vec2(15, 12));
    dispatcher().queueTouch(TouchPhase::MOVED, Vec2(20, 20));
    // The handler overwrites the three values on each move, so the checks see the second move. The
    // delta counts from the move before it, (20, 20) - (15, 12) = (5, 8), not from the start
    // point.
    step();
    EXPECT_EQ(start, Vec2(10, 10));
    EXPECT_EQ(location, Vec2(20, 20));
    EXPECT_EQ(delta, Vec2(5, 8));
}

TEST_F(InputTest, ListenersOfNodesNotRunningAreSkippedButInvisibleOnesHear) {
    Node* hidden = child(scene, "hidden", 0);
    hidden->setVisible(false);
    listen(hidden, "hidden", false, true);
    // This node has no parent, so the RefPtr is what keeps it alive. Its listener would log, claim
    // and swallow if it were asked, so a wrong delivery would show in the journal.
    RefPtr<Node> offstage = Node::create();
    listen(offstage.get(), "offstage", true, true);
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"hidden began"}));
}

TEST_F(InputTest, APopupRemovingItselfInItsHandlerIsSafeAndDropsItsClaim) {
    Node* battle = child(scene, "battle", 0);
    listen(battle, "battle", true, true);
    Node* popup = child(scene, "popup", 1000);
    WeakRef<Node> weak(popup);
    auto* l = listen(popup, "popup", true, true);
    l->onTouchBegan = [&](Touch*, Event*) {
        // This takes the popup out of the tree while its own listener is still running this
        // lambda. The next line touches the node to check that it lives until the handler is done.
        popup->removeFromParent(); // clean-up removes this very listener
        popup->setTag(3);          // still alive
        journal.add("popup closed");
        return true;
    };
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(1, 1));
    dispatcher().queueTouch(TouchPhase::ENDED, Vec2(1, 1));
    // Both phases run in one frame. The popup's true still swallows BEGAN, so battle is not asked,
    // and ENDED then finds no claimer left.
    step();
    EXPECT_FALSE(weak);
    EXPECT_EQ(journal.lines, (Lines{"popup closed"})); // the claim went with the listener
    journal.clear();
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"battle began", "battle ended"}));
}

TEST_F(InputTest, ClaimsStayWhenAPopupOpensMidTouchAndCancelReachesTheClaimer) {
    Node* battle = child(scene, "battle", 0);
    listen(battle, "battle", true, true);
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(1, 1));
    // The frame runs before the popup exists, so that battle's claim is already settled when a
    // higher listener appears.
    step();
    Node* popup = child(scene, "popup", 1000);
    listen(popup, "popup", true, true);
    // A new touch would ask the popup first, but this one already belongs to battle: later phases
    // go to those who claimed at BEGAN, with no new search of the tree.
    dispatcher().queueTouch(TouchPhase::MOVED, Vec2(2, 2));
    dispatcher().queueTouch(TouchPhase::CANCELLED, Vec2(2, 2));
    step();
    EXPECT_EQ(journal.lines, (Lines{"battle began", "battle moved", "battle cancelled"}));
}

TEST_F(InputTest, ListenerAddedDuringDispatchWaitsForTheNextTouch) {
    Node* a = child(scene, "a", 1);
    Node* b = child(scene, "b", 0);
    auto* l = listen(a, "a", false, true);
    l->onTouchBegan = [&](Touch*, Event*) {
        journal.add("a began");
        // The size is 1 only in the first tap, right after the line above was added, so b gets one
        // listener and not another with each tap.
        if (journal.lines.size() == 1) listen(b, "b", false, true);
        // No claim means nothing is swallowed, so b's silence in the first tap comes from its late
        // arrival alone.
        return false;
    };
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"a began"}));
    tap(Vec2(5, 5));
    EXPECT_EQ(journal.lines, (Lines{"a began", "a began", "b began"}));
}

TEST_F(InputTest, KeyListenersHearKeysInPriorityOrder) {
    Node* layer = child(scene, "layer", 0);
    Node* popup = child(scene, "popup", 1);
    for (Node* n : {layer, popup}) {
        auto* k = KeyListener::create();
        // The name is copied here because the handlers are called after this loop variable is
        // gone.
        std::string name = n->getName();
        k->onKeyPressed = [this, name](KeyCode key, Event*) {
            journal.add(name + " pressed " + std::to_string(static_cast<int>(key)));
        };
        k->onKeyReleased = [this, name](KeyCode key, Event*) {
            journal.add(name + " released " + std::to_string(static_cast<int>(key)));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(k, n);
    }
    // Key handlers return nothing, so there is no claim: both nodes hear each press and release,
    // the popup first because it has the higher z.
    dispatcher().queueKey(KeyCode::BACK, true);
    step();
    EXPECT_EQ(journal.lines, (Lines{"popup pressed 6", "layer pressed 6"}));
    dispatcher().queueKey(KeyCode::BACK, false);
    step();
    EXPECT_EQ(journal.lines, (Lines{"popup pressed 6", "layer pressed 6", "popup released 6", "layer released 6"}));
    popup->removeFromParent();
    // A release with no press before it is delivered all the same. It adds one line to the four
    // above, which gives the five checked below.
    dispatcher().queueKey(KeyCode::BACK, false);
    step();
    EXPECT_EQ(journal.lines.back(), "layer released 6") << "with the popup gone the screen alone hears it";
    EXPECT_EQ(journal.lines.size(), 5u);
}

TEST_F(InputTest, OnlyOneFingerAtATime) {
    Node* battle = child(scene, "battle", 0);
    auto* l = listen(battle, "battle", true, true);
    std::vector<int> ids;
    // This handler records ids in place of the usual line, so "battle began" is missing from the
    // journal on purpose.
    l->onTouchBegan = [&](Touch* t, Event*) {
        ids.push_back(t->getId());
        return true;
    };
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(1, 1), 0);
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(2, 2), 1); // second finger: ignored
    dispatcher().queueTouch(TouchPhase::ENDED, Vec2(2, 2), 1);
    dispatcher().queueTouch(TouchPhase::MOVED, Vec2(3, 3), 0);
    dispatcher().queueTouch(TouchPhase::ENDED, Vec2(3, 3), 0);
    dispatcher().queueTouch(TouchPhase::BEGAN, Vec2(4, 4), 1); // after the first is up: heard
    dispatcher().queueTouch(TouchPhase::CANCELLED, Vec2(4, 4), 1);
    step();
    // Finger 1 leaves no trace while finger 0 is down. Its second BEGAN comes after finger 0 has
    // ended and is heard, which gives the ids 0 and then 1.
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(journal.lines, (Lines{"battle moved", "battle ended", "battle cancelled"}));
}

TEST_F(InputTest, AKeyHandlerMayRemoveItsOwnNode) {
    Node* layer = child(scene, "layer", 0);
    Node* popup = child(scene, "popup", 1);
    WeakRef<Node> weak(popup);
    auto* closer = KeyListener::create();
    closer->onKeyReleased = [&](KeyCode, Event*) {
        // A second call of this handler would use a popup that is gone, so the test relies on the
        // listener leaving together with its node.
        popup->removeFromParent();
        journal.add("popup closed");
    };
    dispatcher().addEventListenerWithSceneGraphPriority(closer, popup);
    auto* below = KeyListener::create();
    below->onKeyReleased = [&](KeyCode, Event*) { journal.add("layer released"); };
    dispatcher().addEventListenerWithSceneGraphPriority(below, layer);
    dispatcher().queueKey(KeyCode::BACK, false);
    dispatcher().queueKey(KeyCode::BACK, false);
    // The first release reaches both listeners even though the popup goes away in between; the
    // second, in the same frame, finds only the layer.
    step();
    EXPECT_FALSE(weak);
    EXPECT_EQ(journal.lines, (Lines{"popup closed", "layer released", "layer released"}));
}
