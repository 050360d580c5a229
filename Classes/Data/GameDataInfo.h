#pragma once

#include <array>
#include <map>
#include <string>

// The game's data records: plain values, copied member by member. A name ending in BaseInfo holds one row of
// the table of the same name, a name ending in Info the whole in-memory table, a name beginning with Curr a value
// composed from several tables. Fields carry the SQL column names. Numbers default to 0, texts to empty; the one
// exception is CurrHeroInfo::heroID, which is -1 ("no hero") in a default record.

// The player's progress; one row, userID 0.
struct UserInfo {
    int userID = 0;
    int maxMapID = 0;  // highest map id unlocked
    int currMapID = 0; // map chosen to play
    int currCoins = 0;
    int achievePoint = 0;
    int achieveLevel = 0;
    int towerID = 0;    // the player's tower type ...
    int towerLevel = 0; // ... and level (a TowerLevel row)
    int heroID = 0;     // battle hero, 0 none
    int heroLevel = 0;
};

// One coin pack. The table holds goodsPrice before coinCount; the record the other way round.
struct GoodsBaseInfo {
    int goodsID = 0;
    int goodsType = 0;
    std::string goodsName; // also the product name of the host purchase
    std::string goodsDesc;
    int coinCount = 0; // coins credited per purchase
    float goodsPrice = 0.0f;
    float addRate = 0.0f;
    int buyTimes = 0;
    int showSwitch = 0;
};

// One battle prop: 0 fire, 1 freeze, 2 lightning, 3 horn.
struct PropBaseInfo {
    int propID = 0;
    int propType = 0;
    std::string propName;
    std::string propDesc;
    int salePrice = 0;  // coins
    int currCount = 0;  // owned
    int upperLimit = 0; // most that may be owned
    float validValue = 0.0f;
    float validRadius = 0.0f; // design units
    float validTime = 0.0f;   // seconds
    float waitTime = 0.0f;    // cool-down, seconds
    int showSwitch = 0;
};

// One achievement level (achieveID is the level).
struct AchieveBaseInfo {
    int achieveID = 0;
    std::string achieveName;
    int currAchievePoint = 0; // points at which the level begins
    int nextAchievePoint = 0; // points needed to pass it
};

// One task of one of the nine task tables.
struct TaskBaseInfo {
    int taskID = 0;
    std::string taskName;
    std::string taskDesc;
    int currCount = 0;
    int targetCount = 0;
    int targetCondition = 0; // the map (type 2) or the campaign module (type 8)
    int rewardType = 0;      // 0 coins, 1 achievement points, 2 both
    int rewardPoint = 0;
    int rewardCoins = 0;
    int finishStatus = 0; // 0 running, 1 claimable, 2 claimed
    int showSwitch = 0;
};

// One talent: type 0 hero (ids 1-6), 1 tower (7-10), 2 prop (11-16).
struct TalentBaseInfo {
    int talentID = 0;
    int talentType = 0;
    std::string talentName;
    std::string talentDesc;
    int talentValue = 0;
    int learnState = 0;      // 1 learned
    int unlockState = 0;     // 1 unlocked
    int unlockCondition = 0; // achievement level
    int learnCondition = 0;  // price in coins
};

struct SkillBaseInfo {
    int skillID = 0;
    int skillType = 0;
    std::string skillName;
    std::string skillDesc;
};

struct SkillLevelBaseInfo {
    int skillID = 0;
    int skillLevel = 0;
    float skillValidValue = 0.0f;
    float skillWaitTime = 0.0f; // seconds between two uses
};

struct SoldierBaseInfo {
    int soldierID = 0;
    std::string soldierName;
    std::string soldierDesc;
};

// A soldier level; level numbers are unique over all soldier types.
struct SoldierLevelBaseInfo {
    int soldierLevel = 0;
    int soldierBlood = 0;
    int soldierAttack = 0;
    float soldierSpeed = 0.0f; // design units per second
    int soldierID = 0;
};

struct HeroBaseInfo {
    int heroID = 0;
    std::string heroName;
    std::string heroDesc;
    std::array<int, 2> heroSkill{}; // [0] column heroSkillA, [1] column heroSkillB
    int unlockCondition = 0;        // price in coins
    int unlockStatus = 0;           // above 0: owned
    int showSwitch = 0;
};

struct HeroLevelBaseInfo {
    int heroID = 0;
    int heroLevel = 0;
    int currUpgradeExp = 0;
    int nextUpgradeExp = 0;
    float moveSpeed = 0.0f;
    int bloodCount = 0;
    float bloodBackSpeed = 0.0f;
    float bloodBackWaitTime = 0.0f;
    float reliveWaitTime = 0.0f;
    int attackValue = 0;
    float attackWaitTime = 0.0f;
};

struct TowerBaseInfo {
    int towerID = 0;
    std::string towerName;
    std::string towerDesc;
};

// A tower level; level numbers 1 to 30 are unique over all tower types.
struct TowerLevelBaseInfo {
    int towerLevel = 0;
    int currUpgradeCoin = 0;
    int nextUpgradeCoin = 0; // price of the step to the next level
    int currAchieveLevel = 0;
    int nextAchieveLevel = 0;          // achievement level needed for that step
    int soldierInitial = 0;            // garrison when the battle starts
    int soldierTotal = 0;              // capacity added to the side's soldier limit
    float soldierRecruitSpeed = 0.0f;  // seconds between two recruitments
    float soldierDispatchSpeed = 0.0f; // seconds between two dispatched soldiers
    int towerID = 0;
    int soldierID = 0;
    int soldierLevel = 0;
};

// Entry k of the four reward list columns of a map.
struct MapRewardInfo {
    int rewardID = 0; // 1-4 the prop rewardID - 1, 5 coins, 6 achievement points
    int rewardCount = 0;
    int rewardMinRate = 0;
    int rewardMaxRate = 0;
};

// Entry k of the propTime column: the battle second of the first computer side's k-th prop attack (0 never).
struct MapPropAttackTime {
    int propTime = 0;
    int propStatus = 0; // not stored: 0 after loading, 1 once the attack was cast
};

// Entry j of the propMinRate/propMaxRate columns: the roll range (1 to 100) choosing the prop with id j.
struct MapPropAttackRate {
    int propMinRate = 0;
    int propMaxRate = 0;
};

struct MapBaseInfo {
    // The most stars a map can be won with.
    static constexpr int kMostStars = 3;
    int mapID = 0;
    int mapModule = 0; // campaign page
    int mapStatus = 0; // 1 playable
    int mapStar = 0;   // 0 to 3
    int rewardCoin0 = 0;
    int rewardCoin1 = 0;
    int rewardCoin2 = 0;
    int rewardCoin3 = 0;
    std::map<int, MapRewardInfo> rewards;
    std::map<int, MapPropAttackTime> propTimes;
    std::map<int, MapPropAttackRate> propRates;
};

struct CurrSkillInfo {
    int skillID = 0;
    int skillType = 0;
    std::string skillName;
    std::string skillDesc;
    int skillLevel = 0;
    float skillValidValue = 0.0f;
    float skillWaitTime = 0.0f;
};

struct CurrSoldierInfo {
    int soldierID = 0;
    std::string soldierName;
    std::string soldierDesc;
    int soldierLevel = 0;
    int soldierBlood = 0;
    int soldierAttack = 0;
    float soldierSpeed = 0.0f;
};

struct CurrTowerInfo {
    int towerID = 0;
    std::string towerName;
    std::string towerDesc;
    int towerLevel = 0;
    int currUpgradeCoin = 0;
    int nextUpgradeCoin = 0;
    int currAchieveLevel = 0;
    int nextAchieveLevel = 0;
    int soldierInitial = 0;
    int soldierTotal = 0;
    float soldierRecruitSpeed = 0.0f;
    float soldierDispatchSpeed = 0.0f;
    CurrSoldierInfo soldier;
};

struct CurrHeroInfo {
    int heroID = -1; // -1: no hero
    std::string heroName;
    std::string heroDesc;
    int heroLevel = 0;
    int currUpgradeExp = 0;
    int nextUpgradeExp = 0;
    float moveSpeed = 0.0f;
    int bloodCount = 0;
    float bloodBackSpeed = 0.0f;
    float bloodBackWaitTime = 0.0f;
    float reliveWaitTime = 0.0f;
    int attackValue = 0;
    float attackWaitTime = 0.0f;
    std::array<CurrSkillInfo, 2> skills{}; // [0] skill A, [1] skill B
};

// The set-up of one computer side (userID 1 to 3) on one map.
struct MapConfigBaseInfo {
    int mapID = 0;
    int userID = 0;
    int mapModule = 0;
    CurrTowerInfo tower;
    CurrHeroInfo hero;
};

struct LoginGiftBaseInfo {
    int giftID = 0; // the day counter value on which the gift comes
    int rewardID = 0;
    int rewardFinish = 0; // 1 claimed
};

struct LoginGiftRewardBaseInfo {
    int rewardID = 0;
    int rewardCoin = 0;
    int rewardExp = 0;   // achievement points
    int rewardProp1 = 0; // props of id 0 ...
    int rewardProp2 = 0;
    int rewardProp3 = 0;
    int rewardProp4 = 0; // ... to id 3
};

// A whole table of fixed capacity: rows 0 to count - 1 in table order; the other slots are default records.
template <class Row, int Capacity> struct FixedTable {
    static constexpr int kCapacity = Capacity;
    int count = 0;
    std::array<Row, Capacity> items{};
};

using GoodsInfo = FixedTable<GoodsBaseInfo, 5>;
using PropInfo = FixedTable<PropBaseInfo, 4>;
using AchieveInfo = FixedTable<AchieveBaseInfo, 15>;
using TalentInfo = FixedTable<TalentBaseInfo, 16>;
using SkillInfo = FixedTable<SkillBaseInfo, 6>;
using SkillLevelInfo = FixedTable<SkillLevelBaseInfo, 30>;
using SoldierInfo = FixedTable<SoldierBaseInfo, 6>;
using SoldierLevelInfo = FixedTable<SoldierLevelBaseInfo, 30>;
using HeroInfo = FixedTable<HeroBaseInfo, 4>;
using HeroLevelInfo = FixedTable<HeroLevelBaseInfo, 20>;
using TowerInfo = FixedTable<TowerBaseInfo, 6>;
using TowerLevelInfo = FixedTable<TowerLevelBaseInfo, 30>;
using MapInfo = FixedTable<MapBaseInfo, 45>;
using MapConfigInfo = FixedTable<MapConfigBaseInfo, 90>;

// Tables kept as ordered maps keyed by row position 0, 1, 2, ...
using TaskTypeInfo = std::map<int, TaskBaseInfo>; // one task table, in taskID order
using TaskInfo = std::map<int, TaskTypeInfo>;     // task type 0 to 8
using LoginGiftInfo = std::map<int, LoginGiftBaseInfo>;
using LoginGiftRewardInfo = std::map<int, LoginGiftRewardBaseInfo>;
