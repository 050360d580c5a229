// The soldier-count and star badges over the towers and the prop range marker.
#include "Battle/PropAttackRange.h"
#include "Battle/TowerSoldierNum.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using testing_support::BattleTest;

namespace {

// Every test here works on frames from the game layer's sheet, so the fixture loads that sheet on
// top of the ordinary battle set-up.
class BadgesTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Comes after the base set-up and before the first badge: the range marker test looks its
        // picture up in this catalog by name, and the name has to be registered by then.
        engine::FrameCatalog::getInstance().addSpriteFramesWithFile(GameLayer::kSheet);
    }
};

} // namespace

TEST_F(BadgesTest, StarBadgesShowTheirFixedPatterns) {
    TowerStarNum* badge = TowerStarNum::create(1);
    ASSERT_NE(badge, nullptr);
    // The badge is never added to a parent node, so this reference is what holds it until the test
    // ends.
    engine::RefPtr<TowerStarNum> keep(badge);
    EXPECT_EQ(badge->getUserID(), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(badge->getStar(i), nullptr);
        EXPECT_FALSE(badge->getStar(i)->isVisible()) << "hidden until a rank is set";
    }
    // Laid out left to right, the badge as wide as the three.
    EXPECT_FLOAT_EQ(badge->getStar(1)->getPositionX(), badge->getStar(0)->getContentSize().width);
    // The stars are all still hidden here, yet their widths count: the layout is fixed at creation
    // and does not depend on the rank.
    EXPECT_FLOAT_EQ(badge->getContentSize().width, badge->getStar(0)->getContentSize().width +
                                                       badge->getStar(1)->getContentSize().width +
                                                       badge->getStar(2)->getContentSize().width);
    struct Case {
        int stars;
        bool shown[3];
    };
    // A rank is a pattern, not a row filled from the left: two stars light the outer pair, one
    // lights the middle. 4 and -1 lie outside the range, show nothing and are still stored as
    // given. Going from 3 to 2 also checks that the middle star is switched off again.
    const Case cases[] = {{3, {true, true, true}},    {2, {true, false, true}},   {1, {false, true, false}},
                          {0, {false, false, false}}, {4, {false, false, false}}, {-1, {false, false, false}}};
    for (const Case& c : cases) {
        badge->setStarNum(c.stars);
        EXPECT_EQ(badge->getStarNum(), c.stars);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(badge->getStar(i)->isVisible(), c.shown[i]) << c.stars << " star " << i;
    }
}

TEST_F(BadgesTest, ASoldierBadgeIsEmptyUntilACountIsWrittenAndKnowsItsSidesCapacity) {
    TowerSoldierNum* badge = TowerSoldierNum::create(0);
    ASSERT_NE(badge, nullptr);
    engine::RefPtr<TowerSoldierNum> keep(badge);
    ASSERT_NE(badge->getCountLabel(), nullptr);
    EXPECT_EQ(badge->getCountLabel()->getString(), "");
    EXPECT_EQ(badge->getCountLabel()->getTextColor(), engine::Color4B::BLACK);
    badge->setCurrentSoldierCount(17);
    EXPECT_EQ(badge->getCountLabel()->getString(), "17");
    EXPECT_TRUE(badge->getCountLabel()->isVisible());
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    UserInfo user = data->getUserInfo();
    // For side 0 the capacity follows the tower id and level in the player record, not the map.
    EXPECT_EQ(badge->getContainSoldierCount(), data->getCurrTowerInfo(user.towerID, user.towerLevel).soldierTotal);
    badge->setUserID(1);
    // Side 1 takes its capacity from the current map's configuration; changing the user id is
    // enough to change the source.
    EXPECT_EQ(badge->getContainSoldierCount(), data->getMapConfigBaseInfo(user.currMapID, 1).tower.soldierTotal);
    badge->setUserID(3); // the shipped map 0 has no side 3
    EXPECT_EQ(badge->getContainSoldierCount(), 0);
}

TEST_F(BadgesTest, TheRangeMarkerShowsItsPropsPictureAndGreysAsAState) {
    PropBaseInfo horn;
    // The prop id picks the picture by number: 3 leads to gamelayer_attackrange3.png below.
    horn.propID = 3;
    PropAttackRange* marker = PropAttackRange::create(horn);
    ASSERT_NE(marker, nullptr);
    engine::RefPtr<PropAttackRange> keep(marker);
    ASSERT_NE(marker->getRangeSprite(), nullptr);
    EXPECT_TRUE(marker->getRangeSprite()->isFrameDisplayed(
        engine::FrameCatalog::getInstance().getSpriteFrameByName("gamelayer_attackrange3.png")));
    EXPECT_EQ(marker->getContentSize(), marker->getRangeSprite()->getContentSize());
    EXPECT_EQ(marker->getRangeSprite()->getNumberOfRunningActions(), 1u) << "the pulse";
    // Grey is held as a flag and not as a counter, so callers need not pair their calls.
    marker->addColorGray();
    marker->addColorGray();
    EXPECT_TRUE(marker->getRangeSprite()->isGrey());
    marker->removeColorGray();
    EXPECT_FALSE(marker->getRangeSprite()->isGrey()) << "twice on and once off is normal";
}
