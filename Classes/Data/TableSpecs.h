#pragma once

#include "Data/DataColumn.h"
#include "Data/GameDataInfo.h"

// The column descriptors of every table of the game database, in table order, with each table's messages.
namespace TableSpecs {
const TableSpec<UserInfo>& userInfo();
const TableSpec<GoodsBaseInfo>& goods();
const TableSpec<PropBaseInfo>& prop();
const TableSpec<TaskBaseInfo>& task(int taskType); // 0 to 8: the tables TaskList0 to TaskList8
constexpr int kTaskTypeCount = 9;
const TableSpec<AchieveBaseInfo>& achieve();
const TableSpec<TalentBaseInfo>& talent();
const TableSpec<SkillBaseInfo>& skill();
const TableSpec<SkillLevelBaseInfo>& skillLevel();
const TableSpec<SoldierBaseInfo>& soldier();
const TableSpec<SoldierLevelBaseInfo>& soldierLevel();
const TableSpec<HeroBaseInfo>& hero();
const TableSpec<HeroLevelBaseInfo>& heroLevel();
const TableSpec<TowerBaseInfo>& tower();
const TableSpec<TowerLevelBaseInfo>& towerLevel();
// The eight integer columns of Map; the seven list columns are handled with the map's lists.
const TableSpec<MapBaseInfo>& map();
const TableSpec<MapConfigBaseInfo>& mapConfig();
const TableSpec<LoginGiftBaseInfo>& loginGift();
const TableSpec<LoginGiftRewardBaseInfo>& loginGiftReward();
} // namespace TableSpecs
