/*
 * Keeps the table definitions of the upgrade as compile-time SQL texts, one statement for each
 * table. IF NOT EXISTS makes a statement do nothing when the table is already there, whatever its
 * columns, so a rebuild has to move the old table away first. "select *" pairs columns by
 * position, so their order matters as much as their names.
 */
#pragma once

// The CREATE statements with which the upgrade creates or rebuilds its tables. The shipped database declares
// these tables with the same texts, because the upgrade copies them with "select *".
namespace UpgradeSchema {
inline constexpr const char* kCreateLoginGift =
    "CREATE TABLE IF NOT EXISTS 'LoginGift' ("
    "'giftID'  INTEGER NOT NULL,"
    "'rewardID'  INTEGER,"
    "'rewardFinish'  INTEGER,"
    "PRIMARY KEY('giftID')"
    ");";

// rewardID is the value that LoginGift rows store, but no foreign key is declared, so SQLite does
// not check that the reward exists.
inline constexpr const char* kCreateLoginGiftReward =
    "CREATE TABLE IF NOT EXISTS 'LoginGiftReward' ("
    "'rewardID'  INTEGER NOT NULL,"
    "'rewardCoin'  INTEGER,"
    "'rewardExp'  INTEGER,"
    "'rewardProp1'  INTEGER,"
    "'rewardProp2'  INTEGER,"
    "'rewardProp3'  INTEGER,"
    "'rewardProp4'  INTEGER,"
    "PRIMARY KEY('rewardID')"
    ");";

// The key is the pair of map and user, so each user can have one row for a map. SQLite ignores the
// numbers in REAL(2, 2): the column stores ordinary floating-point values, neither rounded nor
// limited.
inline constexpr const char* kCreateMapConfig =
    "CREATE TABLE IF NOT EXISTS 'MapConfig' ("
    "'mapID'  INTEGER NOT NULL,"
    "'userID'  INTEGER NOT NULL,"
    "'mapModule'  INTEGER,"
    "'towerID'  INTEGER,"
    "'towerLevel'  INTEGER,"
    "'soldierInitial'  INTEGER,"
    "'soldierTotal'  INTEGER,"
    "'soldierRecruitSpeed'  REAL(2, 2),"
    "'soldierDispatchSpeed'  REAL(2, 2),"
    "'soldierID'  INTEGER,"
    "'soldierLevel'  INTEGER,"
    "'soldierBlood'  INTEGER,"
    "'soldierAttack'  INTEGER,"
    "'soldierSpeed'  REAL(2, 2),"
    "'heroID'  INTEGER,"
    "'heroLevel'  INTEGER,"
    "'heroSpeed'  REAL,"
    "'heroBlood'  INTEGER,"
    "'heroBloodBackSpeed'  REAL,"
    "'heroBloodBackWaitTime'  REAL,"
    "'heroReliveWaitTime'  REAL,"
    "'heroAttackValue'  INTEGER,"
    "'heroAttackWaitTime'  REAL(2, 2),"
    "PRIMARY KEY('mapID' ASC, 'userID' ASC)"
    ");";

// towerLevel alone is the key, so a second row with the same level is refused even when its
// towerID differs.
inline constexpr const char* kCreateTowerLevel =
    "CREATE TABLE IF NOT EXISTS 'TowerLevel' ("
    "'towerLevel'  INTEGER NOT NULL,"
    "'currUpgradeCoin'  INTEGER,"
    "'nextUpgradeCoin'  INTEGER,"
    "'currAchieveLevel'  INTEGER,"
    "'nextAchieveLevel'  INTEGER,"
    "'soldierInitial'  INTEGER,"
    "'soldierTotal'  INTEGER,"
    "'soldierRecruitSpeed'  REAL(2, 2),"
    "'soldierDispatchSpeed'  REAL(2, 2),"
    "'towerID'  INTEGER,"
    "'soldierID'  INTEGER,"
    "'soldierLevel'  INTEGER,"
    "PRIMARY KEY('towerLevel' ASC)"
    ");";

inline constexpr const char* kCreateUserInfo =
    "CREATE TABLE IF NOT EXISTS 'UserInfo' ( "
    "'userID'  INTEGER NOT NULL, "
    "'maxMapID'  INTEGER, "
    "'currMapID'  INTEGER, "
    "'currCoins'  INTEGER, "
    "'achievePoint'  INTEGER, "
    "'achieveLevel'  INTEGER, "
    "'towerID'  INTEGER, "
    "'towerLevel'  INTEGER, "
    "'heroID'  INTEGER, "
    "'heroLevel'  INTEGER,"
    " PRIMARY KEY('userID' ASC) "
    ");";
} // namespace UpgradeSchema
