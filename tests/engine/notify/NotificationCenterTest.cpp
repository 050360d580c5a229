#include "engine/notify/NotificationCenter.h"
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
    int a = 0, b = 0, c = 0;
};
} // namespace

TEST_F(NotificationCenterTest, PostReachesObserversOfTheNameInRegistrationOrder) {
    centre().addObserver(
        &a, [&] { calls.push_back("a"); }, "GameBuySuccessed");
    centre().addObserver(
        &b, [&] { calls.push_back("b"); }, "GameBuySuccessed");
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
    NotificationCenter::destroyInstance();
    centre().postNotification("n");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(centre().observerCount(), 0u);
}
