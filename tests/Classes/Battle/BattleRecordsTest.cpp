/*
 * Checks the plain records that describe a battle: what each holds right after default
 * construction, and that a copy shares nothing with its source. No battle, data or fixture is
 * needed, because the records are values that own their lists.
 */
#include "Battle/DispatchInfo.h"
#include "Battle/HeroConfigInfo.h"
#include "Battle/NodeConfigInfo.h"
#include "Battle/SoldierConfigInfo.h"
#include "Battle/TowerConfigInfo.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(BattleRecords, DefaultsAreZeroExceptTheHeroLevelAndTheDispatchTowers) {
    HeroConfigInfo hero;
    EXPECT_EQ(hero.heroLevel, 1) << "a hero starts at level 1, not 0";
    EXPECT_EQ(hero.heroID, 0);
    EXPECT_EQ(hero.userId, 0);
    EXPECT_EQ(hero.spareValue, 0);
    EXPECT_EQ(hero.attackSize, Size());
    EXPECT_EQ(hero.injurySize, Size());

    DispatchInfo order;
    EXPECT_EQ(order.dispatchType, 0);
    // -1 keeps an order without towers apart from a tower whose id was left at its default of 0.
    EXPECT_EQ(order.fromTowerId, -1);
    EXPECT_EQ(order.toTowerId, -1);

    SoldierConfigInfo soldier;
    EXPECT_EQ(soldier.id, 0);
    EXPECT_EQ(soldier.userId, 0);
    EXPECT_EQ(soldier.bodySize, Size());

    NodeConfigInfo node;
    EXPECT_EQ(node.id, 0);
    EXPECT_EQ(node.orderId, 0);
    EXPECT_TRUE(node.connIds.empty());
    EXPECT_EQ(node.position, Vec2());

    TowerConfigInfo tower;
    EXPECT_EQ(tower.id, 0);
    EXPECT_EQ(tower.userId, 0);
    EXPECT_EQ(tower.orderId, 0);
    EXPECT_EQ(tower.starNum, 0);
    EXPECT_FALSE(tower.isMainCity);
    EXPECT_EQ(tower.rect, Rect());
    EXPECT_EQ(tower.sideRect, Rect());
    EXPECT_TRUE(tower.connIds.empty());
}

TEST(BattleRecords, CopiesCarryTheirOwnLinkLists) {
    TowerConfigInfo tower;
    tower.id = 4;
    tower.connIds = {1, 2, 3};
    TowerConfigInfo copy = tower;
    // An append and a write in place are both tried: the write would show through to the source if
    // the two shared a buffer.
    copy.connIds.push_back(9);
    copy.connIds[0] = 7;
    EXPECT_EQ(tower.connIds, (std::vector<int>{1, 2, 3}));
    TowerConfigInfo assigned;
    assigned = tower;
    // This time the source changes: the assigned record must already hold its own three ids when
    // the list is cleared.
    tower.connIds.clear();
    EXPECT_EQ(assigned.connIds, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(assigned.id, 4);

    NodeConfigInfo node;
    node.connIds = {5};
    NodeConfigInfo nodeCopy(node);
    nodeCopy.connIds.push_back(6);
    EXPECT_EQ(node.connIds, (std::vector<int>{5}));
}
