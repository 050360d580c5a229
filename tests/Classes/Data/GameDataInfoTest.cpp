// The data records are plain values: defaults, and copies that own everything they hold.
#include "Data/GameDataInfo.h"

#include <gtest/gtest.h>

// Checks two properties of the plain data records: what a freshly constructed one holds, and that
// changing a copy leaves its source untouched. The checks reach into nested records and into high
// array slots, so a default or a copy that covers only the outer fields fails them.
TEST(GameDataInfo, DefaultsAreZeroExceptTheMissingHero) {
    CurrHeroInfo hero;
    EXPECT_EQ(hero.heroID, -1);
    EXPECT_EQ(hero.heroLevel + hero.bloodCount + hero.attackValue + hero.skills[0].skillID + hero.skills[1].skillLevel,
              0);
    EXPECT_EQ(hero.moveSpeed + hero.attackWaitTime + hero.skills[1].skillValidValue, 0.0f);
    HeroLevelBaseInfo level;
    EXPECT_EQ(level.heroID + level.heroLevel + level.currUpgradeExp + level.nextUpgradeExp + level.bloodCount +
                  level.attackValue,
              0);
    EXPECT_EQ(level.moveSpeed + level.bloodBackSpeed + level.bloodBackWaitTime + level.reliveWaitTime +
                  level.attackWaitTime,
              0.0f);
    MapConfigBaseInfo config;
    EXPECT_EQ(config.hero.heroID, -1);
    EXPECT_EQ(config.tower.soldier.soldierID, 0);
    MapConfigInfo table;
    EXPECT_EQ(table.count, 0);
    // Slot 89 is read while count is 0, so the missing-hero id of -1 has to come from the
    // element's own defaults, not from filling rows.
    EXPECT_EQ(table.items[89].hero.heroID, -1);
}

TEST(GameDataInfo, CopiesAreDeep) {
    MapBaseInfo map;
    map.mapID = 3;
    map.rewards[0] = {1, 2, 1, 50};
    map.propTimes[0] = {30, 0};
    map.propRates[0] = {1, 100};
    MapBaseInfo copy = map;
    copy.rewards[0].rewardCount = 9;
    // The copy gains a second time and loses its rates, yet the original must still report one
    // entry in each.
    copy.propTimes[1] = {60, 0};
    copy.propRates.clear();
    EXPECT_EQ(map.rewards.at(0).rewardCount, 2);
    EXPECT_EQ(map.propTimes.size(), 1u);
    EXPECT_EQ(map.propRates.size(), 1u);

    MapConfigInfo table;
    table.count = 1;
    // count stays 1 here, so a copy that stopped after count slots would lose this 42.
    table.items[89].tower.soldierTotal = 42;
    table.items[89].hero.skills[1].skillName = "kept";
    MapConfigInfo tableCopy = table;
    EXPECT_EQ(tableCopy.items[89].tower.soldierTotal, 42) << "every slot is copied, whatever count holds";
    EXPECT_EQ(tableCopy.items[89].hero.skills[1].skillName, "kept");
    MapConfigInfo moved = std::move(tableCopy);
    EXPECT_EQ(moved.items[89].tower.soldierTotal, 42);
}
