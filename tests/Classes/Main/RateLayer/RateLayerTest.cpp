// The rate prompt: the comment button's review request, stored flag and coin reward (held at the int maximum),
// the two buttons that only dismiss, and the touches it keeps from the battle.
#include "Main/RateLayer/RateLayer.h"

#include "BaseLayer.h"
#include "Classes/Main/PopupTestSupport.h"
#include "engine/files/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <climits>

using engine::Vec2;
using popup_test::PopupTest;
using popup_test::RecordingOwner;

namespace {

// Tap points for the prompt as open() centres it. A button moved in the layout needs its point
// moved here too, and kBeside has to stay clear of all three.
const Vec2 kNextTime(500, 240), kComment(780, 240), kClose(944, 544), kBeside(640, 480);

class RateLayerTest : public PopupTest {
protected:
    // Returns null after recording a failure, since a fatal assertion cannot be used in a function
    // that returns a value. The result is a raw pointer, so a test that looks at the prompt after
    // its dismissal holds it in a WeakRef.
    RateLayer* open() {
        RateLayer* prompt = RateLayer::create();
        EXPECT_NE(prompt, nullptr);
        if (!prompt) return nullptr;
        centre(prompt);
        prompt->setCascadeOpacityEnabled(true);
        prompt->setCallBack(owner.get(), &RecordingOwner::callbackCloseRateLayer);
        scene->addChild(prompt, 1000, 1003);
        step();
        hostCalls(); // forget what set-up reported
        return prompt;
    }
    // The stored flag as a new process would read it.
    bool storedRated() {
        // Both singletons are dropped so the flag cannot be answered from memory. Pointers to the
        // old instances are stale afterwards, which is why tests call this last.
        GameDataManager::releaseInstance();
        engine::SettingsStore::destroyInstance();
        return GameDataManager::getInstance()->getBoolForKey("isRated", false);
    }
};

} // namespace

TEST_F(RateLayerTest, CommentAsksForTheReviewStoresTheFlagAndPaysFiveThousandCoins) {
    manager->setUserInfo(0, "currCoins", 1234);
    engine::WeakRef<RateLayer> prompt = open();
    tap(kComment);
    // The list is compared whole and in order, so the review request has to come before the reward
    // report.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{"showReview()V", "uploadRewardInfo 5000.0,4"}));
    EXPECT_EQ(user().currCoins, 6234);
    // 1234 + 5000 = 6234, checked in memory above and here in the database row.
    EXPECT_EQ(storedInt("SELECT currCoins FROM UserInfo WHERE userID = 0"), 6234);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"rate closed"});
    EXPECT_EQ(plays(GameSound::CLICK_CUSTOM_BUTTON), 1u);
    // The owner has been told by the end of the tap; the prompt itself is checked one frame later.
    step();
    EXPECT_FALSE(prompt);
    EXPECT_TRUE(storedRated());
}

TEST_F(RateLayerTest, TheRatingRewardStopsAtTheIntMaximum) {
    // Ten below the top, so the 5000 coins would overshoot by 4990.
    manager->setUserInfo(0, "currCoins", INT_MAX - 10);
    open();
    tap(kComment);
    EXPECT_EQ(user().currCoins, INT_MAX) << "a sum past the int range is held at its top, not wrapped to 0";
    EXPECT_EQ(storedInt("SELECT currCoins FROM UserInfo WHERE userID = 0"), INT_MAX);
}

TEST_F(RateLayerTest, LaterAndCloseOnlyDismiss) {
    for (Vec2 at : {kNextTime, kClose}) {
        manager->setUserInfo(0, "currCoins", 700);
        engine::WeakRef<RateLayer> prompt = open();
        tap(at);
        step();
        EXPECT_FALSE(prompt);
        EXPECT_EQ(owner->calls, std::vector<std::string>{"rate closed"});
        EXPECT_EQ(user().currCoins, 700);
        EXPECT_TRUE(hostCalls().empty());
        // The owner serves both passes, and a leftover line would break the exact comparison in
        // the second.
        owner->calls.clear();
    }
    EXPECT_FALSE(storedRated()) << "the prompt comes back after the next qualifying win";
}

TEST_F(RateLayerTest, TextsComeFromTheStringTableAndTouchesBesideTheButtonsAreKept) {
    int* below = listenBelow();
    RateLayer* prompt = open();
    ASSERT_NE(prompt, nullptr);
    GameConfigManager* strings = GameConfigManager::getInstance();
    auto* text = dynamic_cast<engine::ui::Text*>(seekNodeByName(prompt, "RateText"));
    auto* later = dynamic_cast<engine::ui::Button*>(seekNodeByName(prompt, "ButtonNextTime"));
    auto* comment = dynamic_cast<engine::ui::Button*>(seekNodeByName(prompt, "ButtonComment"));
    ASSERT_TRUE(text && later && comment);
    EXPECT_EQ(text->getString(), strings->getStr("STR_RATELAYER_TEXT"));
    EXPECT_EQ(later->getTitleText(), strings->getStr("STR_RATELAYER_NEXTTIME"));
    EXPECT_EQ(comment->getTitleText(), strings->getStr("STR_RATELAYER_COMMENT"));
    // Two empty strings would also pass the comparison above.
    EXPECT_FALSE(comment->getTitleText().empty());
    // The title sits 2 above the middle: on a 200 x 60 button, at (100, 32).
    EXPECT_EQ(comment->getTitleRenderer()->getPosition(),
              Vec2(comment->getContentSize().width / 2, comment->getContentSize().height / 2 + 2));
    tap(kBeside);
    EXPECT_EQ(*below, 0);
    EXPECT_TRUE(owner->calls.empty());
}
