// The screen header, the tip toast and the screens' common frame headless: what the header shows (its bar never
// divides by zero), the display-only achievement block, the coin observers, one pulse per screen, the toast's
// timing in both styles, and screens whose layout is missing.
#include "Main/ScreenHeader/ScreenHeader.h"

#include "Classes/Main/ScreenTestSupport.h"
#include "Main/HeroLayer/HeroLayer.h"
#include "Main/PropLayer/PropLayer.h"
#include "Main/ScreenHeader/TipToast.h"
#include "Main/TalentLayer/TalentLayer.h"
#include "Main/TaskLayer/TaskLayer.h"
#include "Main/TowerLayer/TowerLayer.h"
#include "SDK/Bridge/HostCallbacks.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

#include <cmath>
#include <functional>

using progress_test::ScreenTest;

namespace {
// Drives real screens built from the shipped layouts. The helpers look nodes up by name in
// whichever scene is running and use the result without a null check, so a screen must be open
// before they are called.
class ScreenHeaderTest : public ScreenTest {
protected:
    // Returns after two frames, when the screen has entered and its header has been filled in.
    TowerLayer* open() { return run<TowerLayer>(TowerLayer::createScene()); }
    static std::string atlasText(const char* name) { return find<engine::ui::GlyphText>(name)->getString(); }
    static float bar() { return find<engine::ui::LoadingBar>("AchieveExpBar")->getPercent(); }
};
} // namespace

TEST_F(ScreenHeaderTest, TheAchievementBlockShowsPointsAgainstTheThresholdAndABarWithinTheLevel) {
    struct Case {
        int level, points;
        int curr, next; // the level's row
        const char* text;
        float percent;
    };
    // The bar measures progress from the row's start, not from zero: 165 points in the row 120 to
    // 210 are 45 of 90, so 50 percent, while the text still shows the raw 165/210. With start and
    // threshold both 300 the span is zero, so the result can only be full (300 points) or empty
    // (299).
    const Case cases[] = {
        {3, 120, 120, 210, "120/210", 0.0f},   // at the level's start
        {3, 165, 120, 210, "165/210", 50.0f},  // half way
        {3, 300, 300, 300, "300/300", 100.0f}, // a level whose threshold is its start: full once reached
        {3, 299, 300, 300, "299/300", 0.0f},
        {3, 500, 120, 210, "500/210", 100.0f}, // beyond the threshold: kept within the bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The user's points and the level's row are written before the screen opens, so the
        // header's first reading already finds this case.
        manager->setUserInfo(0, "achieveLevel", c.level);
        manager->setUserInfo(0, "achievePoint", c.points);
        manager->setAchieveBaseInfo(c.level, "currAchievePoint", c.curr);
        manager->setAchieveBaseInfo(c.level, "nextAchievePoint", c.next);
        open();
        EXPECT_EQ(atlasText("AchieveExpValue"), c.text);
        EXPECT_FLOAT_EQ(bar(), c.percent);
        // Asks the calculation directly, since the bar only shows what became of its result.
        EXPECT_FALSE(std::isnan(ScreenHeader::getAchievePercent(user(), manager->getAchieveBaseInfo(c.level))));
        // Each case uses level 3, so the level text and the icon's frame are fixed here.
        EXPECT_EQ(atlasText("AchieveLevelValue"), "3");
        EXPECT_EQ(find<engine::Sprite>("AchieveIcon")->getSpriteFrameName(), "common/achieveicon_3.png");
        // Drops the screen so that the next case builds a fresh header from its own numbers.
        director().reset();
    }
}

TEST_F(ScreenHeaderTest, OnTheProgressionScreensTheAchievementBlockOnlyDisplays) {
    open();
    auto* icon = find<engine::ui::Button>("ButtonAchieveIconBg");
    EXPECT_FALSE(icon->isTouchEnabled());
    EXPECT_TRUE(icon->isHighlighted());
    EXPECT_TRUE(icon->isBright());
    // Empties the recorded sounds, so the check after the tap sees only what the tap played.
    effects();
    tap(icon);
    EXPECT_EQ(effects(), std::vector<GameSound::Id>{});
    EXPECT_EQ(sceneTag(), TowerLayer::kSceneTag);

    // The home screen's header opens its popup from the same block.
    int opened = 0;
    // A second header is bound to the nodes of the open screen. Giving it a callback is what turns
    // the same button touchable; the counter is declared first because the callback holds a
    // reference to it.
    ScreenHeader header;
    ScreenHeader::Config config;
    config.onAchieveIcon = [&opened] { ++opened; };
    header.bind(screen<TowerLayer>()->getRoot(), config);
    EXPECT_TRUE(icon->isTouchEnabled());
    tap(icon);
    EXPECT_EQ(opened, 1);
}

TEST_F(ScreenHeaderTest, CoinNotificationsUpdateTheCountWhileTheScreenIsOnStage) {
    TowerLayer* layer = open();
    for (const char* name : {HostCallbacks::kBuySuccessed, HostCallbacks::kTaskFinishReward}) {
        // The amount comes from the length of the notification's name, which ties the shown count
        // to the write just made. The second name has 20 characters, so the loop leaves 2000 on
        // the header.
        manager->setUserInfo(0, "currCoins", static_cast<int>(std::string(name).size() * 100));
        engine::NotificationCenter::getInstance().postNotification(name);
        EXPECT_EQ(atlasText("CoinCount"), std::to_string(std::string(name).size() * 100)) << name;
    }
    // Covered by the coin shop, the screen hears nothing; uncovered it reads the coins anew.
    tap(find("ButtonBuyCoin"));
    step();
    ASSERT_EQ(sceneTag(), kShopTag);
    manager->setUserInfo(0, "currCoins", 5);
    engine::NotificationCenter::getInstance().postNotification(HostCallbacks::kBuySuccessed);
    // The layer is passed as the search root because the running scene is now the shop. The count
    // is still 2000 although 5 is already stored.
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount", layer)->getString(), "2000");
    director().popScene();
    step(2);
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount", layer)->getString(), "5");
    // One pulse on the buy-coins button, however often the screen came back.
    EXPECT_EQ(find("ButtonBuyCoin", layer)->getNumberOfRunningActions(), 1u);
}

TEST_F(ScreenHeaderTest, ToastsRiseFadeFromOneAndAHalfSecondsAndGoAtTwo) {
    open();
    engine::Node* parent = screen<TowerLayer>();
    engine::ui::ImageView* linear =
        TipToast::show(parent, "Your towers grow stronger!", {640, 480}, TipToast::Style::LINEAR);
    engine::ui::ImageView* eased = TipToast::show(parent, "Prop bought!", {640, 480}, TipToast::Style::EASED);
    ASSERT_NE(linear, nullptr);
    ASSERT_NE(eased, nullptr);
    // The toasts remove themselves at the end, after which the raw pointers may dangle; the weak
    // references can still be asked.
    engine::WeakRef<engine::Node> weakLinear(linear), weakEased(eased);
    auto* label = dynamic_cast<engine::Label*>(linear->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_GE(linear->getContentSize().width, label->getContentSize().width + 20.0f - 0.01f);
    EXPECT_EQ(linear->getLocalZOrder(), TipToast::kZOrder);

    step(framesOf(1.0f));
    EXPECT_NEAR(eased->getPositionY(), 580.0f, 0.5f) << "the eased rise ends at 1 s";
    // A rise of 100 over 1.5 s has covered 66.7 after one second, so y is about 546.7.
    EXPECT_NEAR(linear->getPositionY(), 480.0f + 100.0f / 1.5f, 1.0f) << "the linear one is two thirds up";
    // Stops at frame 89, one short of 1.5 s, to catch a fade that starts early.
    step(framesOf(0.5f) - 1);
    EXPECT_EQ(linear->getOpacity(), 255) << "no fading before 1.5 s";
    step();
    EXPECT_NEAR(linear->getPositionY(), 580.0f, 0.5f) << "the linear rise ends at 1.5 s";
    // Reaches frame 104, 14 frames into the half-second fade of 30.
    step(framesOf(0.25f) - 1);
    EXPECT_LT(linear->getOpacity(), 200);
    EXPECT_LT(eased->getChildren()[0]->getDisplayedOpacity(), 200) << "the eased label fades with its picture";
    EXPECT_EQ(label->getDisplayedOpacity(), 255) << "the linear label keeps its opacity";
    // These 16 frames complete the 120 of two seconds. A toast counts as gone whether it was freed
    // or only detached from its parent.
    step(framesOf(0.25f) + 1);
    EXPECT_FALSE(weakLinear.get() && weakLinear.get()->getParent());
    EXPECT_FALSE(weakEased.get() && weakEased.get()->getParent());
}

TEST_F(ScreenHeaderTest, AToastHasRoomAroundItsTextAndKeepsClearOfTheWindowsEdges) {
    open();
    engine::Node* parent = screen<TowerLayer>();
    // One position near each side edge of the 1280 wide window and one in the middle, where no
    // shift is needed.
    for (float x : {20.0f, 640.0f, 1270.0f}) {
        engine::ui::ImageView* toast =
            TipToast::show(parent, "Your towers grow stronger!", {x, 480}, TipToast::Style::LINEAR);
        ASSERT_NE(toast, nullptr);
        auto* label = dynamic_cast<engine::Label*>(toast->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        const engine::Size& box = toast->getContentSize();
        EXPECT_FLOAT_EQ(box.width, label->getContentSize().width + 2 * TipToast::kPaddingX);
        EXPECT_FLOAT_EQ(box.height, label->getContentSize().height + 2 * TipToast::kPaddingY);
        // The node's own origin is its lower left corner, so this gives the left edge whatever the
        // anchor point is.
        const float left = toast->convertToWorldSpace(engine::Vec2::ZERO).x;
        EXPECT_GE(left, TipToast::kScreenMargin - 0.01f) << "asked at " << x;
        EXPECT_LE(left + box.width, 1280.0f - TipToast::kScreenMargin + 0.01f) << "asked at " << x;
        if (x == 640.0f) {
            EXPECT_FLOAT_EQ(left + box.width / 2, 640.0f) << "a toast with room stays where it was asked";
        }
    }
}

TEST_F(ScreenHeaderTest, AScreenWhoseLayoutIsMissingStillRunsAndLeadsHome) {
    // Holds the factories rather than finished scenes, so each screen is created inside the loop,
    // after the resource root points at an empty folder.
    const std::function<engine::Scene*()> screens[] = {TaskLayer::createScene, HeroLayer::createScene,
                                                       TalentLayer::createScene, TowerLayer::createScene,
                                                       PropLayer::createScene};
    engine::FileSystem::getInstance().setResourceRoot(dir.file("empty"));
    std::filesystem::create_directories(dir.file("empty"));
    for (const auto& make : screens) {
        engine::Scene* scene = make();
        ASSERT_NE(scene, nullptr);
        director().runWithScene(scene);
        step(5);
        auto* layer = screen<ProgressLayer>();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getRoot(), nullptr);
        // Nothing is expected of the toast itself; the call must simply get through without a
        // layout root.
        layer->showTipsLayer(3, {640, 480});
        pressBack();
        step();
        EXPECT_EQ(sceneTag(), 2);
        director().reset();
    }
}
