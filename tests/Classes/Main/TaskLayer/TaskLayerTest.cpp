// The task screen headless: tab and row geometry, claims with their popup, red tip and counter, the claim chain
// 2 s apart (also across Back and across leaving the screen), the coin shop and the way home.
#include "Main/TaskLayer/TaskLayer.h"

#include "Classes/Main/ScreenTestSupport.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/TaskLayer/TaskItemLayer.h"
#include "Main/TaskLayer/TaskRewardLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "Main/TaskLayer/TaskTypeLayer.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

using progress_test::ScreenTest;

namespace {

// Most tests here put tasks into the wanted state first, then open the screen, because the screen
// picks its tab and its scroll position when it is built. After that they act through taps, drags,
// Back and frame steps, and read the result from the nodes as well as from the data.
class TaskLayerTest : public ScreenTest {
protected:
    TaskLayer* open() { return run<TaskLayer>(TaskLayer::createScene()); }
    // Copies the row first, so that the stored count equals that row's own target and agrees with
    // its Finished status.
    void finish(int type, int taskID) {
        TaskBaseInfo row = task(type, taskID);
        setTask(type, taskID, row.targetCount, FinishStatus::Finished);
    }
    // Looks among the direct children of the running screen. The result is null when no popup is
    // open, so tests check popups() or assert non-null before using it.
    static TaskRewardLayer* popup() {
        return dynamic_cast<TaskRewardLayer*>(screen<TaskLayer>()->getChildByTag(TaskRewardLayer::kPopupTag));
    }
    // popup() returns one node even if two popups were stacked. Counting the tags also catches an
    // old popup that stayed behind when the next one opened.
    static int popups() {
        int n = 0;
        for (engine::Node* child : screen<TaskLayer>()->getChildren())
            n += child->getTag() == TaskRewardLayer::kPopupTag ? 1 : 0;
        return n;
    }
    // Rows share the name "ButtonClaim", so the search is confined to the node of the row with
    // this taskID.
    static engine::ui::Button* claimButton(TaskLayer* layer, int taskID) {
        return find<engine::ui::Button>("ButtonClaim", layer->getItemLayers().at(taskID));
    }
    bool maskShown() { return shown(find("MaskBg")); }
};

} // namespace

// The inner container's y runs from 450 - 783.2 = -333.2, where the list shows its top, up to 0,
// where it shows its bottom. The selected tab's top line is brought to the view's top as far as
// that range allows.
TEST_F(TaskLayerTest, TheFirstTypeWithAFinishedTaskIsSelectedAndItsTabBroughtToTheTop) {
    // One tab takes 89 + 2 x 4.45 = 97.9. Tab 3's top line is at 783.2 - 2 x 97.9 = 587.4, which
    // gives 450 - 587.4 = -137.4. Tab 5's is at 783.2 - 4 x 97.9 = 391.6; lining that up would
    // need +58.4, so the position is held at 0.
    struct Case {
        std::vector<int> finishedTypes;
        int selected;
        float innerY; // the tab list's inner container
    };
    // Eight tabs: 8 x 89 + 16 x 4.45 = 783.2 high in a view of 450.
    const Case cases[] = {
        {{}, 1, 450.0f - 783.2f}, // nothing finished: tab 1, the list's top
        {{3, 7}, 3, -137.4f},     // tab 3's top line (587.4) comes to the view's top
        {{5}, 5, 0.0f},           // tab 5's top line lies below 450: the list stays at its bottom end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // The cases share one set of task data. Without this reset the tabs finished by an earlier
        // case would still carry a red tip and could win the selection.
        for (int type = 1; type <= 8; ++type)
            for (const auto& [position, row] : manager->getTaskTypeInfo(type))
                setTask(type, row.taskID, 0, FinishStatus::Unfinished);
        for (int type : c.finishedTypes)
            finish(type, 0);
        TaskLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getSelectType(), c.selected);
        EXPECT_NEAR(layer->getTypeList()->getInnerContainerPosition().y, c.innerY, 0.01f);
        EXPECT_NEAR(layer->getTypeList()->getInnerContainerSize().height, 783.2f, 0.01f);
        // A tip belongs to a finished type, not to the selected one: in the second case tab 7
        // keeps its tip while tab 3 is selected. Both the tab's flag and the visible node are
        // checked, since one could change without the other.
        for (const auto& [type, tab] : layer->getTypeLayers()) {
            const bool finished =
                std::find(c.finishedTypes.begin(), c.finishedTypes.end(), type) != c.finishedTypes.end();
            EXPECT_EQ(tab->isRedtip(), finished) << "tab " << type;
            EXPECT_EQ(shown(find("RedTip", tab)), finished) << "tab " << type;
            EXPECT_EQ(tab->isSelect(), type == c.selected) << "tab " << type;
        }
        // Drops this case's screen, so that the next open() builds a new one from the data set for
        // its own case.
        director().reset();
    }
}

// Rows 10 and 20 are both finished, and the lower one decides where the list stands. With 45 rows
// the content is far higher than the view of 450, so row 10 can really be lined up with the top.
TEST_F(TaskLayerTest, RowsStandInOrderWithTheFirstFinishedRowInView) {
    finish(TaskType::MapLevel, 10);
    finish(TaskType::MapLevel, 20);
    TaskLayer* layer = open();
    ASSERT_EQ(layer->getSelectType(), TaskType::MapLevel);
    const auto& rows = layer->getItemLayers();
    ASSERT_EQ(rows.size(), 45u);
    // There is a gap above each row and one below the last, hence 46 gaps: 5355 + 273.7 = 5628.7.
    // Row 10's centre is then at 5628.7 - 5.95 - 59.5 - 10 x 124.95 = 4313.75, and the inner
    // container stands at 450 - 4379.2 = -3929.2.
    const float gap = 5.95f, height = 45 * 119.0f + 46 * gap;
    // The first, a middle and the last row are enough to catch a wrong step. Row 44 comes out at
    // 65.45, which is half a row plus the gap left below it.
    for (int id : {0, 10, 44})
        EXPECT_NEAR(rows.at(id)->getPositionY(), height - gap - 59.5f - id * (119.0f + gap), 0.01f) << id;
    // Row 10's top line (its top edge plus a gap) stands at the top of the view.
    EXPECT_NEAR(layer->getItemList()->getInnerContainerPosition().y,
                450.0f - (rows.at(10)->getPositionY() + 59.5f + gap), 0.01f);
    // A finished row offers its button, a running one shows it in the disabled look, taking no touches.
    EXPECT_TRUE(claimButton(layer, 10)->isTouchEnabled());
    EXPECT_FALSE(claimButton(layer, 11)->isTouchEnabled());
    EXPECT_TRUE(shown(claimButton(layer, 11)));
    EXPECT_FALSE(claimButton(layer, 11)->isBright());

    // A type of three rows stands at the top of its view.
    layer->callbackClickType(layer->getTypeLayers().at(TaskType::MapModule));
    // Clicking a tab replaces the rows, so getItemLayers() now holds the three of the new type.
    ASSERT_EQ(layer->getItemLayers().size(), 3u);
    engine::Node* first = layer->getItemLayers().at(0);
    // Three rows need 3 x 119 + 4 x 5.95 = 380.8, less than the view's 450. Both points are
    // compared in world space, so the check holds whether the container is enlarged or moved to
    // keep the rows at the top.
    EXPECT_NEAR(first->getParent()->convertToWorldSpace(first->getPosition()).y,
                layer->getItemList()->convertToWorldSpace(engine::Vec2(0, 450.0f - gap - 59.5f)).y, 0.01f);
}

TEST_F(TaskLayerTest, AClaimCreditsShowsItsPopupAndUpdatesTheRowTheTipAndTheCounter) {
    finish(TaskType::TowerLevel, 0); // pays 60 points and 300 coins
    manager->setUserInfo(0, "currCoins", 1000);
    TaskLayer* layer = open();
    ASSERT_EQ(layer->getSelectType(), TaskType::TowerLevel);
    // Reading these records also empties them. Whatever opening the screen recorded is dropped
    // here, so the check on sounds below sees the claim alone.
    effects();
    hostCalls();

    // One tap has to change the data, the popup, the header labels, the row, its tab and the claim
    // counter. The checks below go through them in turn, because each can fail on its own.
    tap(claimButton(layer, 0));
    EXPECT_EQ(task(TaskType::TowerLevel, 0).finishStatus, FinishStatus::Received);
    EXPECT_EQ(user().currCoins, 1300);
    EXPECT_EQ(user().achievePoint, 60);
    EXPECT_EQ(user().achieveLevel, 2) << "50 points complete level 1";
    EXPECT_EQ(effects(), (std::vector<GameSound::Id>{GameSound::CLICK_COMPLETE_TASK, GameSound::TASK_REWARD_HINT}));
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(maskShown());
    EXPECT_TRUE(shown(find("RewardCoinExp", popup()))) << "a both-kinds reward";
    EXPECT_FALSE(shown(find("RewardCoin", popup())));
    // The reward panel for both kinds has a coin label of its own, CoinCount2, apart from the
    // header's CoinCount, which shows the new total.
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount2", popup())->getString(), "300");
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount", layer)->getString(), "1300");
    EXPECT_EQ(find<engine::ui::GlyphText>("AchieveLevelValue", layer)->getString(), "2");
    // The row shows its stamp, the tab its tip no more, the claim was counted.
    EXPECT_FALSE(shown(claimButton(layer, 0)));
    EXPECT_TRUE(shown(find("ItemComplete", layer->getItemLayers().at(0))));
    EXPECT_FALSE(layer->getTypeLayers().at(TaskType::TowerLevel)->isRedtip());
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kGetTaskRewardCount, 0), 1);

    // The popup swallows touches: a second tap on another row's place changes nothing.
    tap(claimButton(layer, 0));
    EXPECT_EQ(user().currCoins, 1300);
}

// 200 + 240 = 440 points pass 210 and 320 but not 450, so one claim gains two levels. The rows for
// both levels must then be received one after the other, without further taps.
TEST_F(TaskLayerTest, AfterALevelUpTheFinishedLevelTasksFollowTwoSecondsApart) {
    // Level 3 with 200 points; a claim of 240 points reaches level 5 (thresholds 210 and 320, not 450).
    manager->setUserInfo(0, "achieveLevel", 3);
    manager->setUserInfo(0, "achievePoint", 200);
    // Row id stands for level id + 2. Rows 0 and 1 belong to levels 2 and 3, which the user
    // already has; left open, they would be picked up by the chain ahead of row 2.
    for (int id = 0; id < 2; ++id)
        setTask(TaskType::AchieveLevel, id, id + 2, FinishStatus::Received);
    manager->setTaskBaseInfo(TaskType::MapLevel, 0, "rewardPoint", 240);
    finish(TaskType::MapLevel, 0);
    TaskLayer* layer = open();
    // Coins start from zero just before the tap, so the total of 900 checked at the end can come
    // from nothing but this claim and its chain.
    manager->setUserInfo(0, "currCoins", 0);
    tap(claimButton(layer, 0));
    ASSERT_EQ(user().achieveLevel, 5);
    ASSERT_EQ(popups(), 1);
    // The popup of the claimed map task comes first. The level tasks wait for the first delay to
    // pass.
    EXPECT_EQ(popup()->getTaskType(), TaskType::MapLevel);

    // Rows 2 (level 4) and 3 (level 5) are received one popup each, 2 s apart; the chain pays their coins.
    const int twoSeconds = framesOf(TaskLayer::kChainDelay);
    for (int id : {2, 3}) {
        step(twoSeconds);
        // Exactly one popup means that the step removed the earlier popup before it showed its
        // own.
        ASSERT_EQ(popups(), 1) << "row " << id;
        EXPECT_EQ(popup()->getTaskType(), TaskType::AchieveLevel);
        EXPECT_EQ(popup()->getTaskBaseInfo().taskID, id);
        EXPECT_EQ(task(TaskType::AchieveLevel, id).finishStatus, FinishStatus::Received);
    }
    EXPECT_EQ(user().currCoins, 400 + 500);
    // The last row's popup also stays for one delay. This further step finds no row left, removes
    // the popup and hides the mask.
    step(twoSeconds);
    EXPECT_EQ(popups(), 0);
    EXPECT_FALSE(maskShown());
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kGetTaskRewardCount, 0), 1)
        << "chain steps are not claims";
}

// 60 points pass the 50 that complete level 1, so level row 0 becomes claimable and a chain is
// pending when Back is pressed. Closing the popup by hand must neither stop that chain nor make
// its timed step fail on a popup that is already gone.
TEST_F(TaskLayerTest, BackClosesAPopupAndTheChainGoesOnAtItsTime) {
    manager->setUserInfo(0, "achieveLevel", 1);
    manager->setTaskBaseInfo(TaskType::MapLevel, 0, "rewardPoint", 60);
    finish(TaskType::MapLevel, 0);
    TaskLayer* layer = open();
    tap(claimButton(layer, 0));
    ASSERT_EQ(user().achieveLevel, 2);
    ASSERT_EQ(popups(), 1);
    pressBack();
    EXPECT_EQ(popups(), 0);
    EXPECT_FALSE(maskShown());
    EXPECT_EQ(sceneTag(), TaskLayer::kSceneTag) << "Back closed only the popup";
    step(framesOf(TaskLayer::kChainDelay));
    ASSERT_EQ(popups(), 1) << "the timed step found its popup gone and went on with the chain";
    EXPECT_EQ(task(TaskType::AchieveLevel, 0).finishStatus, FinishStatus::Received);
    EXPECT_TRUE(maskShown());
    // Two presses are needed: the first closes the chain's popup, the second leaves the screen.
    pressBack();
    pressBack();
    EXPECT_EQ(sceneTag(), 2) << "Back with no popup leads home";
}

// No claim is tapped here. Entering the screen has to find the finished level rows by itself,
// receive the first at once and the second after the delay.
TEST_F(TaskLayerTest, AChainCutShortByLeavingIsResumedOnTheNextEntry) {
    // Two level rows left finished by a chain that was cut short.
    finish(TaskType::AchieveLevel, 0);
    finish(TaskType::AchieveLevel, 1);
    // Must come before open(), because opening already pays row 0. The total then reads 200 after
    // row 0 and 500 after row 1, which adds 300.
    manager->setUserInfo(0, "currCoins", 0);
    open();
    ASSERT_EQ(popups(), 1);
    EXPECT_EQ(popup()->getTaskBaseInfo().taskID, 0);
    EXPECT_EQ(user().currCoins, 200);
    step(framesOf(TaskLayer::kChainDelay));
    EXPECT_EQ(popup()->getTaskBaseInfo().taskID, 1);
    EXPECT_EQ(user().currCoins, 500);
    step(framesOf(TaskLayer::kChainDelay));
    EXPECT_EQ(popups(), 0);
}

// Prop has a finished task, so a screen built anew would choose the Prop tab. Moving to
// KillSoldier first lets the test tell a kept selection from a fresh one.
TEST_F(TaskLayerTest, TheCoinShopIsPushedAndTheScreenComesBackWithItsTabAndFreshCoins) {
    finish(TaskType::Prop, 0);
    TaskLayer* layer = open();
    layer->callbackClickType(layer->getTypeLayers().at(TaskType::KillSoldier));
    effects();
    tap(find("ButtonBuyCoin"));
    EXPECT_EQ(effects(), std::vector<GameSound::Id>{GameSound::CLICK_TALENT_ITEM});
    EXPECT_EQ(events(hostCalls(), "ClickEvent"), std::vector<std::string>{"ShopSceneButton"});
    EXPECT_EQ(sceneTag(), kShopTag);
    // Changed while the shop covers the task screen. The label can show 4321 only if the screen
    // reads the coins again when it returns.
    manager->setUserInfo(0, "currCoins", 4321);
    director().popScene();
    step(2);
    // The same pointer proves that the shop was pushed over the screen and that the screen was not
    // built a second time.
    ASSERT_EQ(screen<TaskLayer>(), layer);
    EXPECT_EQ(layer->getSelectType(), TaskType::KillSoldier);
    EXPECT_EQ(layer->getItemLayers().size(), manager->getTaskTypeInfo(TaskType::KillSoldier).size());
    EXPECT_EQ(find<engine::ui::GlyphText>("CoinCount", layer)->getString(), "4321");
}

// Row 1 is claimable and the drag starts on its button, so nothing but the scrolling keeps the
// claim from happening. The plain tap at the end proves that the button does work.
TEST_F(TaskLayerTest, ATouchDuringWhichTheListScrolledClaimsNothing) {
    for (int id = 0; id < 6; ++id)
        finish(TaskType::MapLevel, id);
    TaskLayer* layer = open();
    engine::Vec2 at = centreOf(claimButton(layer, 1));
    drag(at, at + engine::Vec2(0, 60));
    EXPECT_EQ(task(TaskType::MapLevel, 1).finishStatus, FinishStatus::Finished);
    EXPECT_EQ(popups(), 0);
    // Lets the list come to rest before the tap, which needs the button to stay in one place.
    step(30);
    tap(claimButton(layer, 1));
    EXPECT_EQ(task(TaskType::MapLevel, 1).finishStatus, FinishStatus::Received);
}

// Selection shows in three places: the screen's type, the tab's own flag and the button's
// highlighted look. A drag must leave all three as they were, and a tap must then change the type
// and the look.
TEST_F(TaskLayerTest, ADragOfTheTabListSelectsNoTab) {
    TaskLayer* layer = open();
    ASSERT_EQ(layer->getSelectType(), 1);
    engine::Node* tab = find("ButtonTaskType", layer->getTypeLayers().at(3));
    engine::Vec2 at = centreOf(tab);
    drag(at, at + engine::Vec2(0, -40));
    step(30);
    EXPECT_EQ(layer->getSelectType(), 1);
    EXPECT_FALSE(layer->getTypeLayers().at(3)->isSelect());
    EXPECT_FALSE(dynamic_cast<engine::ui::Button*>(tab)->isHighlighted()) << "the tab is back in its look";
    // The centre is worked out again because the drag may have moved the list; the point stored in
    // `at` could now lie on another tab.
    tap(centreOf(tab));
    EXPECT_EQ(layer->getSelectType(), 3);
    EXPECT_TRUE(dynamic_cast<engine::ui::Button*>(tab)->isHighlighted());
}

TEST_F(TaskLayerTest, CloseLeadsHome) {
    open();
    effects();
    tap(find("ButtonClose"));
    // The change of scene takes effect on a frame, so the tag is read after one step.
    step();
    EXPECT_EQ(sceneTag(), 2);
    EXPECT_EQ(effects(), std::vector<GameSound::Id>{GameSound::CLICK_CUSTOM_BUTTON});
}

// Builds the row cell and the popup by themselves in an empty scene. That allows reward kinds and
// counts which the shipped tables need not contain.
TEST_F(TaskLayerTest, RowsAndThePopupShowTheRewardByItsKind) {
    director().runWithScene(engine::Scene::create());
    step();
    // The cells take their pictures from the task screen's sheets.
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile("UI/widgets.plist");
    engine::FrameCatalog::getInstance().addSpriteFramesWithFile("TaskLayer/tasklayer.plist");
    // Panel 1 shows one reward with an icon and a number, panel 2 shows coins and points together.
    // A null icon1 marks the second form and selects the branch of checks below.
    struct Case {
        int rewardType;
        bool panel1, panel2;
        const char* icon1; // the frame of "ItemRewardIcon1" when panel 1 shows
        const char* number1;
    };
    const Case cases[] = {
        {TaskRewardType::Coin, true, false, "tasklayer_reward1.png", "300"},
        {TaskRewardType::Exp, true, false, "tasklayer_reward2.png", "60"},
        {TaskRewardType::CoinExp, false, true, nullptr, nullptr},
        {7, true, false, "tasklayer_reward1.png", "300"}, // any other value pays coins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewardType);
        // This is a local copy, so the changes below reach the cell through setData() and leave
        // the stored task alone.
        TaskBaseInfo row = task(TaskType::TowerLevel, 0);
        row.rewardType = c.rewardType;
        row.rewardCoins = 300;
        row.rewardPoint = 60;
        row.currCount = 3;
        // With a target of 0 the bar's share cannot be worked out by dividing. The text still
        // shows the raw numbers, "3/0".
        row.targetCount = 0; // reached already: a full bar
        TaskItemLayer* item = TaskItemLayer::create();
        ASSERT_NE(item, nullptr);
        item->setData(TaskType::TowerLevel, row);
        director().getRunningScene()->addChild(item);
        EXPECT_EQ(shown(find("ItemReward1", item)), c.panel1);
        EXPECT_EQ(shown(find("ItemReward2", item)), c.panel2);
        if (c.icon1) {
            EXPECT_EQ(find<engine::Sprite>("ItemRewardIcon1", item)->getSpriteFrameName(), c.icon1);
            EXPECT_EQ(find<engine::ui::GlyphText>("ItemRewardNum1", item)->getString(), c.number1);
        } else {
            EXPECT_EQ(find<engine::ui::GlyphText>("ItemRewardCoinNum", item)->getString(), "300");
            EXPECT_EQ(find<engine::ui::GlyphText>("ItemRewardExpNum", item)->getString(), "60");
        }
        EXPECT_EQ(find<engine::ui::GlyphText>("ItemBarNum", item)->getString(), "3/0");
        EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>("ItemBar", item)->getPercent(), 100.0f);
        item->removeFromParent();
    }

    // The popup of a level task shows the badge of the level reached; a level without a badge keeps the
    // layout's picture.
    for (int level : {6, 40}) {
        // The badge follows currCount, which holds the level reached, and not the row's own
        // number. Level 6 has a picture; level 40 has none, so the frame set by the layout has to
        // survive.
        TaskBaseInfo row = task(TaskType::AchieveLevel, 4);
        row.currCount = level;
        TaskRewardLayer* popup = TaskRewardLayer::create();
        ASSERT_NE(popup, nullptr);
        popup->setData(TaskType::AchieveLevel, row);
        director().getRunningScene()->addChild(popup);
        EXPECT_EQ(find<engine::Sprite>("TaskIcon", popup)->getSpriteFrameName(),
                  level == 6 ? "common/achieveicon_6.png" : "TaskRewardLayer/taskrewardlayer_rewardicon0.png");
        EXPECT_TRUE(shown(find("RewardCoin", popup)));
        popup->removeFromParent();
    }
}
