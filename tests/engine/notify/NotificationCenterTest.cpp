/*
 * Registers callbacks under a target address and a name, posts names, and checks which callbacks
 * ran and in what order. All tests go through the one shared centre, fetched anew for each call
 * because destroyInstance() ends the old one. Targets may be bare addresses, or nodes, whose
 * clean-up or destruction removes their entries.
 */
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::NotificationCenter;

namespace {
class NotificationCenterTest : public testing_support::EngineTest {
protected:
    NotificationCenter& centre() { return NotificationCenter::getInstance(); }
    std::vector<std::string> calls;
    // Only the addresses are used, as three distinct targets; the values are never read.
    int a = 0, b = 0, c = 0;
};
} // namespace

TEST_F(NotificationCenterTest, PostReachesObserversOfTheNameInRegistrationOrder) {
    centre().addObserver(
        &a, [&] { calls.push_back("a"); }, "GameBuySuccessed");
    centre().addObserver(
        &b, [&] { calls.push_back("b"); }, "GameBuySuccessed");
    // Target and name together identify an entry, so this one is dropped and the first callback
    // for a stays in place.
    centre().addObserver(
        &a, [&] { calls.push_back("a twice"); }, "GameBuySuccessed"); // ignored
    centre().addObserver(
        &c, [&] { calls.push_back("c"); }, "GameTaskFinishReward");
    centre().postNotification("GameBuySuccessed");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    centre().removeObserver(&a, "GameBuySuccessed");
    centre().postNotification("GameBuySuccessed");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(NotificationCenterTest, RemovalAndAdditionDuringAPostAreSafe) {
    // In the first post a removes itself and b and adds c: b is skipped though it was registered
    // when the post began, and c has to wait. The second post then reaches c alone.
    centre().addObserver(
        &a,
        [&] {
            calls.push_back("a");
            centre().removeObserver(&a, "n"); // itself
            centre().removeAllObservers(&b);  // one still to come
            centre().addObserver(
                &c, [&] { calls.push_back("c"); }, "n");
        },
        "n");
    centre().addObserver(
        &b, [&] { calls.push_back("b"); }, "n");
    centre().postNotification("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    centre().postNotification("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationCenterTest, DestroyDropsEveryRegistration) {
    centre().addObserver(
        &a, [&] { calls.push_back("a"); }, "n");
    // The next centre() call gets a fresh instance, so posting still works but finds no observers.
    NotificationCenter::destroyInstance();
    centre().postNotification("n");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(centre().observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ANodeThatIsCleanedUpOrDestroyedLosesItsObservers) {
    engine::Scene* scene = runEmptyScene();
    engine::RefPtr<engine::Node> popup = engine::Node::create();
    engine::Node* label = engine::Node::create();
    popup->addChild(label);
    engine::RefPtr<engine::Node> kept = engine::Node::create();
    scene->addChild(popup.get());
    scene->addChild(kept.get());
    for (engine::Node* node : {popup.get(), label, kept.get()}) {
        centre().addObserver(
            node, [this] { calls.push_back("heard"); }, "GameBuySuccessed");
    }
    kept->removeFromParentAndCleanup(false); // taken off to be shown again later: it keeps them
    // The label is not removed by name; it loses its entry because clean-up runs down to the
    // children.
    popup->removeFromParent();               // a popup closing: it and its children are cleaned up
    centre().postNotification("GameBuySuccessed");
    EXPECT_EQ(calls, (std::vector<std::string>{"heard"})) << "only the node removed without clean-up";
    EXPECT_EQ(centre().observerCount(), 1u);
    // The scene let go of this node earlier, so this was the last reference.
    kept.reset(); // destroyed: nothing points at it any more
    step();
    EXPECT_EQ(centre().observerCount(), 0u);
}
