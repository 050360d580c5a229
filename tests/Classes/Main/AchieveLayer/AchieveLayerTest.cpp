// The achievement-level popup: what it shows for a level, the top level, the talents of the next level, and its
// closing by a touch outside the board.
#include "Main/AchieveLayer/AchieveLayer.h"

#include "Classes/Main/MenuTestSupport.h"
#include "Main/HomeLayer/HomeLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

using menu_test::MenuTest;

namespace {

class AchieveLayerTest : public MenuTest {
protected:
    AchieveLayer* openPopup() {
        settings()->setBoolForKey("isFinishClickBattleGuide", true);
        settings()->setCurrLoginTime(-1);
        show(HomeLayer::createScene());
        step();
        tapNode("ButtonAchieveIconBg");
        step(15);
        home = screen<HomeLayer>();
        return dynamic_cast<AchieveLayer*>(home->getChildByTag(AchieveLayer::kPopupTag));
    }
    std::string textOf(const char* name) { return node<engine::ui::Text>(name)->getString(); }
    bool shownNode(const char* name) { return node(name)->isVisible(); }
    // The icon frames of the talent slots shown, in slot order.
    std::vector<std::string> talentSlots() {
        std::vector<std::string> frames;
        for (int k = 1; k <= 3; ++k) {
            auto* icon = node<engine::Sprite>("TalentIcon" + std::to_string(k));
            if (icon->isVisible()) frames.push_back(icon->getSpriteFrameName());
        }
        return frames;
    }
    HomeLayer* home = nullptr;
};

} // namespace

TEST_F(AchieveLayerTest, ALevelShowsItsPictureNumbersTheNextRewardAndTheTalentsItUnlocks) {
    // Level 3 with 1250 points: the reward of the first rank task that targets level 4; the talents of rank 4
    // (8 tower drill and 12 hotter fire in the shipped catalogue), in catalogue order.
    data()->setUserInfo(0, "achieveLevel", 3);
    data()->setUserInfo(0, "achievePoint", 1250);
    int reward = -1;
    for (const auto& [position, task] : data()->getTaskTypeInfo(0)) {
        if (task.targetCount == 4) {
            reward = task.rewardCoins;
            break;
        }
    }
    ASSERT_GE(reward, 0);
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(node<engine::Sprite>("AchieveIcon")->getSpriteFrameName(), "common/achieveicon_3.png");
    EXPECT_EQ(textOf("AchieveLevelNum"), "3");
    EXPECT_EQ(textOf("AchieveExpNum"), "1250") << "the points alone";
    EXPECT_EQ(textOf("RewardCoinNum"), std::to_string(reward));
    EXPECT_EQ(textOf("AchieveLevel"), text("STR_ACHIEVELAYER_ACHIEVELEVEL"));
    EXPECT_EQ(talentSlots(), (std::vector<std::string>{"talentlayer_towericon8.png", "talentlayer_propicon12.png"}));
    EXPECT_FALSE(shownNode("TalentIconBg3")) << "a slot no talent reaches stays hidden";
}

TEST_F(AchieveLayerTest, MoreThanThreeTalentsOfOneLevelFillTheThreeSlotsAndNoneLeavesThemHidden) {
    for (int talent : {1, 3, 7, 11})
        data()->setTalentBaseInfo(talent, "unlockCondition", 2);
    ASSERT_NE(openPopup(), nullptr); // level 1: the next is 2
    EXPECT_EQ(talentSlots(), (std::vector<std::string>{"talentlayer_heroicon1.png", "talentlayer_heroicon3.png",
                                                       "talentlayer_towericon7.png"}));
    // No talent at the next level: all nine slot nodes stay hidden.
    director().reset();
    const TalentInfo talents = data()->getTalentInfo();
    for (int i = 0; i < talents.count; ++i) {
        if (talents.items[i].unlockCondition == 2)
            data()->setTalentBaseInfo(talents.items[i].talentID, "unlockCondition", 9);
    }
    ASSERT_NE(openPopup(), nullptr);
    for (const char* prefix : {"TalentIconBg", "TalentIcon", "TalentIconFrame"}) {
        for (int k = 1; k <= 3; ++k)
            EXPECT_FALSE(node(prefix + std::to_string(k))->isVisible()) << prefix << k;
    }
}

TEST_F(AchieveLayerTest, AtTheTopLevelNoRewardLineAndNoTalentsShow) {
    data()->setUserInfo(0, "achieveLevel", 15);
    data()->setUserInfo(0, "achievePoint", 3400);
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_FALSE(shownNode("AchieveReward"));
    EXPECT_FALSE(shownNode("RewardCoinIcon"));
    EXPECT_FALSE(shownNode("RewardCoinNum"));
    EXPECT_TRUE(talentSlots().empty());
    EXPECT_TRUE(shownNode("NextAchieveUnlock"));
}

TEST_F(AchieveLayerTest, OnlyATouchEndingOutsideTheBoardClosesItOnce) {
    AchieveLayer* popup = openPopup();
    ASSERT_NE(popup, nullptr) << "the tap that opened it does not close it";
    EXPECT_TRUE(node("MaskBg")->isVisible());
    auto& events = director().getEventDispatcher();
    const engine::Vec2 onBoard(640, 360), outside(40, 40);
    // Down outside, up on the board: stays.
    events.queueTouch(engine::TouchPhase::BEGAN, outside);
    events.queueTouch(engine::TouchPhase::ENDED, onBoard);
    step();
    EXPECT_NE(home->getChildByTag(AchieveLayer::kPopupTag), nullptr);
    tap(onBoard);
    EXPECT_NE(home->getChildByTag(AchieveLayer::kPopupTag), nullptr);
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag) << "the screen behind got none of it";
    tap(outside);
    EXPECT_EQ(home->getChildByTag(AchieveLayer::kPopupTag), nullptr);
    EXPECT_FALSE(node("MaskBg")->isVisible());
    EXPECT_EQ(sceneTag(), HomeLayer::kSceneTag);
}
