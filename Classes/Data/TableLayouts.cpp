/*
 * Describes each game table as data: its name, its select text, its columns bound to members of a
 * row struct, its key width and its error texts. Each accessor keeps its layout in a
 * function-local static, so it is built on the first call, just once even with several threads,
 * and the returned reference stays valid for the rest of the run. makeLayout fills what the tables
 * have in common. Tables that differ run a lambda that adjusts the result before it becomes const,
 * so nothing can change a layout once an accessor has returned it.
 */
#include "Data/TableLayouts.h"

#include <array>

namespace TableLayouts {
namespace {
// Short names that keep the column lists below readable. UserInfo and Prop are the layouts that
// use the clamps; the other tables leave their columns without one.
constexpr NoColumnWording kIt = NoColumnWording::ItIsNotExist;
constexpr NoColumnWording kThis = NoColumnWording::ThisIsNotExist;
constexpr Clamp kZero = Clamp::AtLeastZero;
constexpr Clamp kOne = Clamp::AtLeastOne;

// The placeholders in `keys` are kept, so the result is itself a format text: "userID=%d" and
// "UserInfo" give "Error: This is not exist 'userID=%d' in the UserInfo table". The wording is
// message text, so a change here changes the message of every table.
std::string absent(const std::string& keys, const std::string& table) {
    return "Error: This is not exist '" + keys + "' in the " + table + " table";
}

// A table whose messages all use one wording and whose absent-key message names its key columns.
template <class Row>
TableLayout<Row> makeLayout(std::string table, std::string select, std::vector<DataColumn<Row>> columns, int keyCount,
                            NoColumnWording wording, const std::string& keyText) {
    // The parameters are taken by value and moved into the layout, so after these moves only the
    // layout's own members may be read.
    TableLayout<Row> layout;
    layout.table = std::move(table);
    layout.selectSql = std::move(select);
    layout.columns = std::move(columns);
    // In every layout of this file the key columns stand first in the column list, and keyCount
    // tells how many they are: 1 for Skill (skillID), 2 for SkillLevel (skillID, skillLevel). Keep
    // that order when adding a column.
    layout.keyCount = keyCount;
    // All three slots start with the same wording; a table that words one of them differently
    // overwrites it afterwards, as task() does with slot 2.
    layout.noColumn[0] = layout.noColumn[1] = layout.noColumn[2] = wording;
    // Reads layout.table and not `table`, which was moved from above and may be empty by now. Both
    // messages start equal; soldierLevel(), hero() and heroLevel() replace one of them.
    layout.absentKeyField = layout.absentKeyRecord = absent(keyText, layout.table);
    return layout;
}
} // namespace

const TableLayout<UserInfo>& userInfo() {
    using R = UserInfo;
    // The columns follow the order of kCreateUserInfo in UpgradeSchema, so a column added there
    // belongs here too. The two levels of tower and hero and achieveLevel carry the at-least-one
    // clamp, the other values the at-least-zero clamp, and the key userID none.
    static const TableLayout<R> layout = makeLayout<R>(
        "UserInfo", "SELECT * FROM UserInfo;",
        {DATA_COLUMN(R, userID), DATA_COLUMN(R, maxMapID, kZero), DATA_COLUMN(R, currMapID, kZero),
         DATA_COLUMN(R, currCoins, kZero), DATA_COLUMN(R, achievePoint, kZero), DATA_COLUMN(R, achieveLevel, kOne),
         DATA_COLUMN(R, towerID, kZero), DATA_COLUMN(R, towerLevel, kOne), DATA_COLUMN(R, heroID, kZero),
         DATA_COLUMN(R, heroLevel, kOne)},
        1, kThis, "userID=%d");
    return layout;
}

const TableLayout<GoodsBaseInfo>& goods() {
    using R = GoodsBaseInfo;
    // No column has a clamp here, goodsPrice and coinCount included, so this layout sets no lower
    // bound for them.
    static const TableLayout<R> layout =
        makeLayout<R>("Goods", "SELECT * FROM Goods;",
                      {DATA_COLUMN(R, goodsID), DATA_COLUMN(R, goodsType), DATA_COLUMN(R, goodsName),
                       DATA_COLUMN(R, goodsDesc), DATA_COLUMN(R, goodsPrice), DATA_COLUMN(R, coinCount),
                       DATA_COLUMN(R, addRate), DATA_COLUMN(R, buyTimes), DATA_COLUMN(R, showSwitch)},
                      1, kIt, "goodsID=%d");
    return layout;
}

const TableLayout<PropBaseInfo>& prop() {
    using R = PropBaseInfo;
    // Price, counts, limit, effect values and times carry the at-least-zero clamp; propID,
    // propType, the two texts and showSwitch go without one.
    static const TableLayout<R> layout = makeLayout<R>(
        "Prop", "SELECT * FROM Prop;",
        {DATA_COLUMN(R, propID), DATA_COLUMN(R, propType), DATA_COLUMN(R, propName), DATA_COLUMN(R, propDesc),
         DATA_COLUMN(R, salePrice, kZero), DATA_COLUMN(R, currCount, kZero), DATA_COLUMN(R, upperLimit, kZero),
         DATA_COLUMN(R, validValue, kZero), DATA_COLUMN(R, validRadius, kZero), DATA_COLUMN(R, validTime, kZero),
         DATA_COLUMN(R, waitTime, kZero), DATA_COLUMN(R, showSwitch)},
        1, kIt, "propID=%d");
    return layout;
}

const TableLayout<TaskBaseInfo>& task(int taskType) {
    using R = TaskBaseInfo;
    // The first call builds the layouts of all nine task tables, whatever taskType it asks for;
    // later calls just index the array. The tables differ in name alone, so one loop describes
    // them all.
    static const std::array<TableLayout<R>, kTaskTypeCount> layouts = [] {
        std::array<TableLayout<R>, kTaskTypeCount> all;
        for (int t = 0; t < kTaskTypeCount; ++t) {
            // The index becomes part of the name: t = 3 gives "TaskList3" and the query "SELECT *
            // FROM TaskList3 ORDER BY taskID ASC;". This is the one layout function whose query
            // asks for an order; SQLite promises none for the others.
            std::string table = "TaskList" + std::to_string(t);
            TableLayout<R> layout =
                makeLayout<R>(table, "SELECT * FROM " + table + " ORDER BY taskID ASC;",
                              {DATA_COLUMN(R, taskID), DATA_COLUMN(R, taskName), DATA_COLUMN(R, taskDesc),
                               DATA_COLUMN(R, currCount), DATA_COLUMN(R, targetCount), DATA_COLUMN(R, targetCondition),
                               DATA_COLUMN(R, rewardType), DATA_COLUMN(R, rewardPoint), DATA_COLUMN(R, rewardCoins),
                               DATA_COLUMN(R, finishStatus), DATA_COLUMN(R, showSwitch)},
                              1, kIt, "");
            // Must come after makeLayout, which sets all three slots to kIt.
            layout.noColumn[2] = kThis; // the text setter words it the other way
            // Ends with the open bracket of VALUES, so the eleven values and the closing bracket
            // have to follow. The names stand in the same order as the column list above; keep
            // both in step, or values land in the wrong columns. REPLACE deletes a row with the
            // same key and inserts a new one, so a column left out here would fall back to its
            // default instead of keeping its value.
            layout.replaceHead = "REPLACE INTO " + table +
                                 "(taskID, taskName, taskDesc, currCount, targetCount, targetCondition, rewardType, "
                                 "rewardPoint, rewardCoins, finishStatus, showSwitch) VALUES(";
            layout.quoteKeysInReplace = true;
            all[t] = std::move(layout);
        }
        return all;
    }();
    // at() checks the range: a taskType below 0 or above 8 throws std::out_of_range instead of
    // reading past the array.
    return layouts.at(taskType);
}

const TableLayout<AchieveBaseInfo>& achieve() {
    using R = AchieveBaseInfo;
    static const TableLayout<R> layout =
        makeLayout<R>("Achieve", "SELECT * FROM Achieve;",
                      {DATA_COLUMN(R, achieveID), DATA_COLUMN(R, achieveName), DATA_COLUMN(R, currAchievePoint),
                       DATA_COLUMN(R, nextAchievePoint)},
                      1, kThis, "achieveID=%d");
    return layout;
}

const TableLayout<TalentBaseInfo>& talent() {
    using R = TalentBaseInfo;
    // learnState and unlockState are columns of the same row as the texts and conditions, so one
    // layout covers both a talent's description and its progress.
    static const TableLayout<R> layout =
        makeLayout<R>("Talent", "SELECT * FROM Talent;",
                      {DATA_COLUMN(R, talentID), DATA_COLUMN(R, talentType), DATA_COLUMN(R, talentName),
                       DATA_COLUMN(R, talentDesc), DATA_COLUMN(R, talentValue), DATA_COLUMN(R, learnState),
                       DATA_COLUMN(R, unlockState), DATA_COLUMN(R, unlockCondition), DATA_COLUMN(R, learnCondition)},
                      1, kThis, "talentID=%d");
    return layout;
}

const TableLayout<SkillBaseInfo>& skill() {
    using R = SkillBaseInfo;
    static const TableLayout<R> layout = makeLayout<R>(
        "Skill", "SELECT * FROM Skill;",
        {DATA_COLUMN(R, skillID), DATA_COLUMN(R, skillType), DATA_COLUMN(R, skillName), DATA_COLUMN(R, skillDesc)}, 1,
        kThis, "skillID=%d");
    return layout;
}

const TableLayout<SkillLevelBaseInfo>& skillLevel() {
    using R = SkillLevelBaseInfo;
    // The key is the pair of skill and level, so keyCount is 2 and the message has two
    // placeholders, in the order of the first two columns.
    static const TableLayout<R> layout = makeLayout<R>("SkillLevel", "SELECT * FROM SkillLevel;",
                                                       {DATA_COLUMN(R, skillID), DATA_COLUMN(R, skillLevel),
                                                        DATA_COLUMN(R, skillValidValue), DATA_COLUMN(R, skillWaitTime)},
                                                       2, kThis, "skillID=%d, skillLevel=%d");
    return layout;
}

const TableLayout<SoldierBaseInfo>& soldier() {
    using R = SoldierBaseInfo;
    static const TableLayout<R> layout =
        makeLayout<R>("Soldier", "SELECT * FROM Soldier;",
                      {DATA_COLUMN(R, soldierID), DATA_COLUMN(R, soldierName), DATA_COLUMN(R, soldierDesc)}, 1, kThis,
                      "soldierID=%d");
    return layout;
}

const TableLayout<SoldierLevelBaseInfo>& soldierLevel() {
    using R = SoldierLevelBaseInfo;
    // The key is soldierLevel alone, although soldierID is a column too. The message for an absent
    // field therefore names one value, while the one for an absent record names two.
    static const TableLayout<R> layout = [] {
        TableLayout<R> s =
            makeLayout<R>("SoldierLevel", "select * from SoldierLevel;",
                          {DATA_COLUMN(R, soldierLevel), DATA_COLUMN(R, soldierBlood), DATA_COLUMN(R, soldierAttack),
                           DATA_COLUMN(R, soldierSpeed), DATA_COLUMN(R, soldierID)},
                          1, kThis, "soldierLevel=%d");
        s.absentKeyRecord = absent("soldierID=%d, soldierLevel=%d", s.table);
        // Indexes into the column list above, in the order of the message's placeholders: 4 is
        // soldierID and 0 is soldierLevel, so soldier 2 at level 3 reads "soldierID=2,
        // soldierLevel=3". Moving a column in the list means changing these numbers as well.
        s.absentRecordColumns = {4, 0};
        return s;
    }();
    return layout;
}

const TableLayout<HeroBaseInfo>& hero() {
    using R = HeroBaseInfo;
    // The columns heroSkillA and heroSkillB fill elements 0 and 1 of one array member, which is
    // why they need the macro that takes the column name and the member path separately.
    static const TableLayout<R> layout = [] {
        TableLayout<R> s =
            makeLayout<R>("Hero", "select * from Hero;",
                          {DATA_COLUMN(R, heroID), DATA_COLUMN(R, heroName), DATA_COLUMN(R, heroDesc),
                           DATA_COLUMN_AT(R, heroSkillA, heroSkill[0]), DATA_COLUMN_AT(R, heroSkillB, heroSkill[1]),
                           DATA_COLUMN(R, unlockCondition), DATA_COLUMN(R, unlockStatus), DATA_COLUMN(R, showSwitch)},
                          1, kThis, "heroID=%d");
        // Differs from the field message only in the case of the key name: "heroid" here, "heroID"
        // there. heroLevel() has it the other way round, with the lower-case form in the field
        // message.
        s.absentKeyRecord = absent("heroid=%d", s.table);
        return s;
    }();
    return layout;
}

const TableLayout<HeroLevelBaseInfo>& heroLevel() {
    using R = HeroLevelBaseInfo;
    // A row is found by hero and level together, so both lead the column list and keyCount is 2.
    static const TableLayout<R> layout = [] {
        TableLayout<R> s =
            makeLayout<R>("HeroLevel", "select * from HeroLevel;",
                          {DATA_COLUMN(R, heroID), DATA_COLUMN(R, heroLevel), DATA_COLUMN(R, currUpgradeExp),
                           DATA_COLUMN(R, nextUpgradeExp), DATA_COLUMN(R, moveSpeed), DATA_COLUMN(R, bloodCount),
                           DATA_COLUMN(R, bloodBackSpeed), DATA_COLUMN(R, bloodBackWaitTime),
                           DATA_COLUMN(R, reliveWaitTime), DATA_COLUMN(R, attackValue), DATA_COLUMN(R, attackWaitTime)},
                          2, kThis, "heroID=%d, heroLevel=%d");
        // Replaces the field message alone; the record message keeps the "heroID" spelling that
        // makeLayout gave it.
        s.absentKeyField = absent("heroid=%d, heroLevel=%d", s.table);
        return s;
    }();
    return layout;
}

const TableLayout<TowerBaseInfo>& tower() {
    using R = TowerBaseInfo;
    static const TableLayout<R> layout = makeLayout<R>(
        "Tower", "SELECT * FROM Tower;",
        {DATA_COLUMN(R, towerID), DATA_COLUMN(R, towerName), DATA_COLUMN(R, towerDesc)}, 1, kThis, "towerID=%d");
    return layout;
}

const TableLayout<TowerLevelBaseInfo>& towerLevel() {
    using R = TowerLevelBaseInfo;
    // The key is towerLevel alone, as in the primary key of kCreateTowerLevel, so the table holds
    // one row for a level and towerID is plain data. The twelve columns stand in the order of that
    // statement.
    static const TableLayout<R> layout = makeLayout<R>(
        "TowerLevel", "SELECT * FROM TowerLevel;",
        {DATA_COLUMN(R, towerLevel), DATA_COLUMN(R, currUpgradeCoin), DATA_COLUMN(R, nextUpgradeCoin),
         DATA_COLUMN(R, currAchieveLevel), DATA_COLUMN(R, nextAchieveLevel), DATA_COLUMN(R, soldierInitial),
         DATA_COLUMN(R, soldierTotal), DATA_COLUMN(R, soldierRecruitSpeed), DATA_COLUMN(R, soldierDispatchSpeed),
         DATA_COLUMN(R, towerID), DATA_COLUMN(R, soldierID), DATA_COLUMN(R, soldierLevel)},
        1, kThis, "towerLevel=%d");
    return layout;
}

const TableLayout<MapBaseInfo>& map() {
    using R = MapBaseInfo;
    // The query returns the whole row, so it brings the list columns along as well, although this
    // layout describes just the integer ones.
    static const TableLayout<R> layout =
        makeLayout<R>("Map", "SELECT * FROM Map;",
                      {DATA_COLUMN(R, mapID), DATA_COLUMN(R, mapModule), DATA_COLUMN(R, mapStatus),
                       DATA_COLUMN(R, mapStar), DATA_COLUMN(R, rewardCoin0), DATA_COLUMN(R, rewardCoin1),
                       DATA_COLUMN(R, rewardCoin2), DATA_COLUMN(R, rewardCoin3)},
                      1, kThis, "mapID=%d");
    return layout;
}

const TableLayout<MapConfigBaseInfo>& mapConfig() {
    using R = MapConfigBaseInfo;
    // One flat row fills a nested record: the tower's columns go to `tower`, the soldier's to
    // `tower.soldier` and the hero's to `hero`. Column and member names differ in places, for
    // example heroSpeed goes to hero.moveSpeed and heroBlood to hero.bloodCount. The column order
    // is that of kCreateMapConfig.
    static const TableLayout<R> layout = [] {
        TableLayout<R> s = makeLayout<R>("MapConfig", "select * from MapConfig;",
                                         {DATA_COLUMN(R, mapID),
                                          DATA_COLUMN(R, userID),
                                          DATA_COLUMN(R, mapModule),
                                          DATA_COLUMN_AT(R, towerID, tower.towerID),
                                          DATA_COLUMN_AT(R, towerLevel, tower.towerLevel),
                                          DATA_COLUMN_AT(R, soldierInitial, tower.soldierInitial),
                                          DATA_COLUMN_AT(R, soldierTotal, tower.soldierTotal),
                                          DATA_COLUMN_AT(R, soldierRecruitSpeed, tower.soldierRecruitSpeed),
                                          DATA_COLUMN_AT(R, soldierDispatchSpeed, tower.soldierDispatchSpeed),
                                          DATA_COLUMN_AT(R, soldierID, tower.soldier.soldierID),
                                          DATA_COLUMN_AT(R, soldierLevel, tower.soldier.soldierLevel),
                                          DATA_COLUMN_AT(R, soldierBlood, tower.soldier.soldierBlood),
                                          DATA_COLUMN_AT(R, soldierAttack, tower.soldier.soldierAttack),
                                          DATA_COLUMN_AT(R, soldierSpeed, tower.soldier.soldierSpeed),
                                          DATA_COLUMN_AT(R, heroID, hero.heroID),
                                          DATA_COLUMN_AT(R, heroLevel, hero.heroLevel),
                                          DATA_COLUMN_AT(R, heroSpeed, hero.moveSpeed),
                                          DATA_COLUMN_AT(R, heroBlood, hero.bloodCount),
                                          DATA_COLUMN_AT(R, heroBloodBackSpeed, hero.bloodBackSpeed),
                                          DATA_COLUMN_AT(R, heroBloodBackWaitTime, hero.bloodBackWaitTime),
                                          DATA_COLUMN_AT(R, heroReliveWaitTime, hero.reliveWaitTime),
                                          DATA_COLUMN_AT(R, heroAttackValue, hero.attackValue),
                                          DATA_COLUMN_AT(R, heroAttackWaitTime, hero.attackWaitTime)},
                                         2, kThis, "mapID=%d, userID=%d");
        // The record setter leaves the soldier's and the skills' texts as the entry held them.
        s.keepOnReplace = [](const R& old, R& next) {
            // These texts have no column in MapConfig, so a replacing record need not carry them;
            // without the copy, whatever it holds would overwrite the texts of the entry. Only
            // `next` is changed.
            next.tower.soldier.soldierName = old.tower.soldier.soldierName;
            next.tower.soldier.soldierDesc = old.tower.soldier.soldierDesc;
            // The count comes from `next` but the same index reads `old`, so the old record must
            // have at least as many skills as the new one.
            for (size_t i = 0; i < next.hero.skills.size(); ++i) {
                next.hero.skills[i].skillName = old.hero.skills[i].skillName;
                next.hero.skills[i].skillDesc = old.hero.skills[i].skillDesc;
            }
        };
        return s;
    }();
    return layout;
}

const TableLayout<LoginGiftBaseInfo>& loginGift() {
    using R = LoginGiftBaseInfo;
    // The three columns match kCreateLoginGift. rewardID is the key of LoginGiftReward, so a gift
    // points to its reward through it.
    static const TableLayout<R> layout = makeLayout<R>(
        "LoginGift", "SELECT * FROM LoginGift;",
        {DATA_COLUMN(R, giftID), DATA_COLUMN(R, rewardID), DATA_COLUMN(R, rewardFinish)}, 1, kIt, "giftID=%d");
    return layout;
}

const TableLayout<LoginGiftRewardBaseInfo>& loginGiftReward() {
    using R = LoginGiftRewardBaseInfo;
    // Each of the four prop rewards has a column and a member of its own, so a fifth would need a
    // new column here and in kCreateLoginGiftReward.
    static const TableLayout<R> layout = makeLayout<R>(
        "LoginGiftReward", "SELECT * FROM LoginGiftReward;",
        {DATA_COLUMN(R, rewardID), DATA_COLUMN(R, rewardCoin), DATA_COLUMN(R, rewardExp), DATA_COLUMN(R, rewardProp1),
         DATA_COLUMN(R, rewardProp2), DATA_COLUMN(R, rewardProp3), DATA_COLUMN(R, rewardProp4)},
        1, kIt, "rewardID=%d");
    return layout;
}
} // namespace TableLayouts
