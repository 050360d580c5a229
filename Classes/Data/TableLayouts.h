#pragma once

#include "Data/DataColumn.h"
#include "Data/GameDataInfo.h"

// The column descriptors of every table of the game database, in table order, with each table's messages.
namespace TableLayouts {
const TableLayout<UserInfo>& userInfo();
const TableLayout<GoodsBaseInfo>& goods();
const TableLayout<PropBaseInfo>& prop();
const TableLayout<TaskBaseInfo>& task(int taskType); // 0 to 8: the tables TaskList0 to TaskList8
constexpr int kTaskTypeCount = 9;
const TableLayout<AchieveBaseInfo>& achieve();
const TableLayout<TalentBaseInfo>& talent();
const TableLayout<SkillBaseInfo>& skill();
const TableLayout<SkillLevelBaseInfo>& skillLevel();
const TableLayout<SoldierBaseInfo>& soldier();
const TableLayout<SoldierLevelBaseInfo>& soldierLevel();
const TableLayout<HeroBaseInfo>& hero();
const TableLayout<HeroLevelBaseInfo>& heroLevel();
const TableLayout<TowerBaseInfo>& tower();
const TableLayout<TowerLevelBaseInfo>& towerLevel();
// The eight integer columns of Map; the seven list columns are handled with the map's lists.
const TableLayout<MapBaseInfo>& map();
const TableLayout<MapConfigBaseInfo>& mapConfig();
const TableLayout<LoginGiftBaseInfo>& loginGift();
const TableLayout<LoginGiftRewardBaseInfo>& loginGiftReward();
} // namespace TableLayouts
