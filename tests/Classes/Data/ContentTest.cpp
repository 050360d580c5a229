// The shipped database meets what the game expects of its content: ids, counts, capacities, references, levels,
// positive intervals, roll ranges, the schema the upgrade copies, and the campaign skeleton the maps follow.
#include "DataTestSupport.h"

#include "Data/UpgradeSchema.h"

#include <rapidjson/document.h>

#include <set>

using namespace data_test;

namespace {
// Walks the shipped rows and checks that they fit together: ids match positions, neighbouring
// levels share their thresholds, and references lead to rows that exist. Most tests read through
// the loaded manager, while the schema test opens the database directly and the campaign test
// compares the rows with a JSON file. The helpers above the tests read column and key lists and
// check roll ranges. Row checks inside the loops mostly use EXPECT, so one run reports many bad
// rows; ASSERT guards values that later lines depend on.
class ContentTest : public LoadedDataTest {};

// Column names and declared types, in order.
std::vector<std::string> columnsOf(SQLite::Database& db, const std::string& table) {
    std::vector<std::string> columns;
    SQLite::Statement info(db, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid;");
    info.bind(1, table);
    while (info.executeStep())
        columns.push_back(info.getColumn(0).getString() + " " + info.getColumn(1).getString());
    return columns;
}

std::vector<std::string> keyColumnsOf(SQLite::Database& db, const std::string& table) {
    std::vector<std::string> columns;
    // pk is 0 for a column outside the primary key and otherwise its place in the key, counted
    // from 1. Sorting by it gives the order of the key, which may differ from the order of the
    // columns.
    SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk;");
    info.bind(1, table);
    while (info.executeStep())
        columns.push_back(info.getColumn(0).getString());
    return columns;
}

// A layout lists its key columns first, so the first keyCount names are the key. Moving a column
// across that border in a layout changes what the schema test expects of the table.
template <class Row> std::vector<std::string> layoutKeys(const TableLayout<Row>& layout) {
    std::vector<std::string> keys;
    for (int i = 0; i < layout.keyCount; ++i)
        keys.push_back(layout.columns[i].name);
    return keys;
}

// Whether the ranges cover 1 to 100 exactly once each.
bool coversOneToHundred(std::vector<std::pair<int, int>> ranges) {
    // The ranges are passed by value, so sorting leaves the caller's list alone. It is needed
    // because the walk below accepts ranges only in rising order.
    std::sort(ranges.begin(), ranges.end());
    // The lowest number not covered yet. Ranges 1-40 and 41-100 move it from 1 to 41 and then to
    // 101, which passes.
    int next = 1;
    for (auto [low, high] : ranges) {
        // A low end above next is a gap and one below it an overlap: after 1-40, a range 40-100
        // fails since 40 is not 41. The second test refuses reversed ranges.
        if (low != next || high < low) return false;
        next = high + 1;
    }
    // Also refuses an empty list, for which next is still 1, and ranges that stop short of 100 or
    // run past it.
    return next == 101;
}
} // namespace

TEST_F(ContentTest, SchemaIsSoundAndTheCopiedTablesHaveTheUpgradesColumns) {
    SQLite::Database shipped(shippedDatabase());
    EXPECT_EQ(shipped.execAndGet("PRAGMA integrity_check;").getString(), "ok");

    // SQLiteCpp opens read-only by default, so the flag is needed to create tables even in memory.
    // The tables made here from the upgrade's own statements are the reference for the shipped
    // ones.
    SQLite::Database reference(":memory:", SQLite::OPEN_READWRITE);
    for (const char* create :
         {UpgradeSchema::kCreateLoginGift, UpgradeSchema::kCreateLoginGiftReward, UpgradeSchema::kCreateMapConfig,
          UpgradeSchema::kCreateTowerLevel, UpgradeSchema::kCreateUserInfo}) {
        reference.exec(create);
    }
    for (const char* table : {"LoginGift", "LoginGiftReward", "MapConfig", "TowerLevel", "UserInfo"}) {
        // Names, types and order are compared here and the key in the next line, since columnsOf
        // does not report the key. A table missing from the shipped file gives an empty list and
        // fails against the reference.
        EXPECT_EQ(columnsOf(shipped, table), columnsOf(reference, table)) << table;
        EXPECT_EQ(keyColumnsOf(shipped, table), keyColumnsOf(reference, table)) << table;
    }
    // Every table declares its key as primary key, so that the record setters' REPLACE replaces.
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"Goods", layoutKeys(TableLayouts::goods())},
        {"Prop", layoutKeys(TableLayouts::prop())},
        {"Achieve", layoutKeys(TableLayouts::achieve())},
        {"Talent", layoutKeys(TableLayouts::talent())},
        {"Skill", layoutKeys(TableLayouts::skill())},
        {"SkillLevel", layoutKeys(TableLayouts::skillLevel())},
        {"Soldier", layoutKeys(TableLayouts::soldier())},
        {"SoldierLevel", layoutKeys(TableLayouts::soldierLevel())},
        {"Hero", layoutKeys(TableLayouts::hero())},
        {"HeroLevel", layoutKeys(TableLayouts::heroLevel())},
        {"Tower", layoutKeys(TableLayouts::tower())},
        {"TowerLevel", layoutKeys(TableLayouts::towerLevel())},
        {"Map", layoutKeys(TableLayouts::map())},
        {"MapConfig", layoutKeys(TableLayouts::mapConfig())},
        {"UserInfo", layoutKeys(TableLayouts::userInfo())},
        {"LoginGift", layoutKeys(TableLayouts::loginGift())},
        {"LoginGiftReward", layoutKeys(TableLayouts::loginGiftReward())}};
    for (const auto& [table, key] : keys)
        EXPECT_EQ(keyColumnsOf(shipped, table), key) << table;
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(keyColumnsOf(shipped, "TaskList" + std::to_string(t)), std::vector<std::string>{"taskID"});
}

TEST_F(ContentTest, PlayerStartsAtTheFirstMapWithAnExistingTowerLevel) {
    // Counted by SQL because the manager hands out a single player record and could not show a
    // second row.
    EXPECT_EQ(queryInt("SELECT count(*) FROM UserInfo;"), 1);
    UserInfo user = manager->getUserInfo();
    EXPECT_EQ(user.userID, 0);
    EXPECT_EQ(user.maxMapID, 0);
    EXPECT_EQ(user.achieveLevel, 1);
    EXPECT_EQ(user.towerLevel, 1);
    EXPECT_EQ(user.heroID, 0);
    EXPECT_EQ(user.heroLevel, 1);
    EXPECT_GT(user.currCoins, 0);
    // The level row must name the same tower as the player row. A composed tower takes its texts
    // from the tower id and its values from the level, so a mismatch would show one tower's name
    // with another's numbers.
    EXPECT_EQ(manager->getTowerLevelBaseInfo(user.towerLevel).towerID, user.towerID);
}

TEST_F(ContentTest, ShopPropsTalentsAndAchievementsHaveTheirIdsAndSaneValues) {
    GoodsInfo goods = manager->getGoodsInfo();
    ASSERT_EQ(goods.count, 5);
    // A set drops repeated names, so its size equals the number of packs only if all names differ.
    std::set<std::string> products;
    for (int i = 0; i < goods.count; ++i) {
        const auto& g = goods.items[i];
        EXPECT_EQ(g.goodsID, i);
        EXPECT_GT(g.coinCount, 0);
        EXPECT_GT(g.goodsPrice, 0.0f);
        EXPECT_EQ(g.showSwitch, 1);
        products.insert(g.goodsName);
    }
    EXPECT_EQ(products.size(), 5u) << "each pack has its own product name";

    PropInfo props = manager->getPropInfo();
    ASSERT_EQ(props.count, 4);
    for (int i = 0; i < props.count; ++i) {
        const auto& p = props.items[i];
        EXPECT_EQ(p.propID, i) << "props in id order: fire, freeze, lightning, horn";
        EXPECT_GT(p.salePrice, 0);
        EXPECT_GT(p.upperLimit, 0);
        EXPECT_GT(p.waitTime, 0.0f);
        EXPECT_GT(p.validRadius, 0.0f);
        // Either part may be 0, so a prop that only lasts or only strikes passes, but not one with
        // both at 0.
        EXPECT_GT(p.validValue + p.validTime, 0.0f) << "every prop does something";
    }

    TalentInfo talents = manager->getTalentInfo();
    ASSERT_EQ(talents.count, 16);
    std::map<int, int> perLevel;
    for (int i = 0; i < talents.count; ++i) {
        const auto& t = talents.items[i];
        EXPECT_EQ(t.talentID, i + 1);
        // Ids 1 to 6 are type 0, ids 7 to 10 type 1 and ids 11 to 16 type 2. Adding a talent in
        // the middle shifts these borders.
        EXPECT_EQ(t.talentType, t.talentID <= 6 ? 0 : t.talentID <= 10 ? 1 : 2);
        EXPECT_EQ(t.learnState + t.unlockState, 0);
        // The player starts at achieve level 1 and the last level is 15, so no talent is open from
        // the start and none asks for a level that does not exist.
        EXPECT_GE(t.unlockCondition, 2);
        EXPECT_LE(t.unlockCondition, 15);
        EXPECT_GT(t.learnCondition, 0);
        ++perLevel[t.unlockCondition];
    }
    // The tally made in the loop above limits how many talents share one unlock level to three.
    for (auto [level, count] : perLevel)
        EXPECT_LE(count, 3) << "level " << level;

    AchieveInfo levels = manager->getAchieveInfo();
    ASSERT_EQ(levels.count, 15);
    for (int i = 0; i < levels.count; ++i) {
        const auto& a = levels.items[i];
        EXPECT_EQ(a.achieveID, i + 1);
        EXPECT_LT(a.currAchievePoint, a.nextAchievePoint);
        if (i > 0) {
            // Each level begins at the point count where the one before it ends. With the first
            // level starting at 0, the levels leave no gap and do not overlap.
            EXPECT_EQ(a.currAchievePoint, levels.items[i - 1].nextAchievePoint);
        }
    }
    EXPECT_EQ(levels.items[0].currAchievePoint, 0);
}

TEST_F(ContentTest, TowerSoldierHeroAndSkillLevelsAreCompleteAndReferToRowsThatExist) {
    TowerLevelInfo towerLevels = manager->getTowerLevelInfo();
    ASSERT_EQ(towerLevels.count, 30);
    for (int i = 0; i < towerLevels.count; ++i) {
        const auto& l = towerLevels.items[i];
        SCOPED_TRACE("tower level " + std::to_string(l.towerLevel));
        EXPECT_EQ(l.towerLevel, i + 1);
        // The id in the returned record tells a found row from a missing one, so comparing it with
        // the id asked for proves that the reference leads somewhere.
        EXPECT_EQ(manager->getTowerBaseInfo(l.towerID).towerID, l.towerID);
        EXPECT_FALSE(manager->getTowerBaseInfo(l.towerID).towerName.empty());
        EXPECT_EQ(manager->getSoldierBaseInfo(l.soldierID).soldierID, l.soldierID);
        // Soldier levels are looked up by level alone and the kind is taken from the row found. If
        // that row belonged to another kind, the tower would send out different soldiers from
        // those its own row names.
        EXPECT_EQ(manager->getSoldierLevelBaseInfo(l.soldierLevel).soldierID, l.soldierID);
        EXPECT_GT(l.soldierRecruitSpeed, 0.0f);
        EXPECT_GT(l.soldierDispatchSpeed, 0.0f);
        EXPECT_GT(l.soldierInitial, 0);
        EXPECT_GE(l.soldierTotal, l.soldierInitial);
        // The last level has no successor, so the comparisons stop one row early and never read
        // past the end.
        if (i + 1 < towerLevels.count) {
            const auto& next = towerLevels.items[i + 1];
            EXPECT_GT(l.nextUpgradeCoin, 0);
            // The same upgrade price is stored in two rows, as the next cost of one level and the
            // current cost of the following one. Changing a price means editing both; the achieve
            // level below works the same way.
            EXPECT_EQ(next.currUpgradeCoin, l.nextUpgradeCoin);
            EXPECT_EQ(next.currAchieveLevel, l.nextAchieveLevel);
            EXPECT_LE(l.nextAchieveLevel, 15);
            EXPECT_GE(next.soldierTotal, l.soldierTotal) << "each level is at least as strong";
            // Despite its name the value is an interval, so a smaller number recruits faster and
            // must not grow with the level.
            EXPECT_LE(next.soldierRecruitSpeed, l.soldierRecruitSpeed);
        }
    }
    EXPECT_LT(towerLevels.items[29].soldierRecruitSpeed, 10.0f);

    std::set<int> soldierLevels;
    SoldierLevelInfo soldiers = manager->getSoldierLevelInfo();
    for (int i = 0; i < soldiers.count; ++i) {
        // insert reports false for a level already seen. Levels must be unique across all kinds,
        // since a lookup by level acts on the first match and would hide the others.
        EXPECT_TRUE(soldierLevels.insert(soldiers.items[i].soldierLevel).second) << "levels are unique";
        EXPECT_GT(soldiers.items[i].soldierSpeed, 0.0f);
        EXPECT_GT(soldiers.items[i].soldierBlood, 0);
        EXPECT_GT(soldiers.items[i].soldierAttack, 0);
    }

    HeroInfo heroes = manager->getHeroInfo();
    ASSERT_GE(heroes.count, 3);
    for (int i = 0; i < heroes.count; ++i) {
        const auto& h = heroes.items[i];
        // Heroes that are not shown are skipped, so their rows may be incomplete. A shown hero
        // must still have the id that matches its position in the whole list, hidden ones
        // included.
        if (h.showSwitch <= 0) continue;
        SCOPED_TRACE("hero " + std::to_string(h.heroID));
        EXPECT_EQ(h.heroID, i + 1);
        EXPECT_EQ(h.unlockStatus, 0);
        for (int level = 1; level <= 5; ++level) {
            CurrHeroInfo hero = manager->getCurrHeroInfo(h.heroID, level);
            EXPECT_GT(hero.moveSpeed, 0.0f);
            EXPECT_GT(hero.bloodCount, 0);
            EXPECT_GT(hero.attackValue, 0);
            EXPECT_GT(hero.attackWaitTime, 0.0f);
            EXPECT_GT(hero.reliveWaitTime, 0.0f);
            EXPECT_LT(hero.currUpgradeExp, hero.nextUpgradeExp);
            // Level 1 has no level below it to compare with. From level 2 on, the experience range
            // must start where the previous one ended.
            if (level > 1) {
                EXPECT_EQ(hero.currUpgradeExp, manager->getCurrHeroInfo(h.heroID, level - 1).nextUpgradeExp);
            }
            // The skills come composed at the hero's level, so a missing type row shows as an
            // empty name and a missing level row as a value and wait time of 0.
            for (const auto& skill : hero.skills) {
                EXPECT_FALSE(skill.skillName.empty()) << "skill " << skill.skillID;
                EXPECT_GT(skill.skillValidValue, 0.0f);
                EXPECT_GT(skill.skillWaitTime, 0.0f);
            }
        }
    }
    EXPECT_EQ(manager->getHeroBaseInfo(1).unlockCondition, 0) << "hero 1 is given, not sold";
}

TEST_F(ContentTest, MapsHaveFairRewardsAndEnemyPropSchedules) {
    MapInfo maps = manager->getMapInfo();
    ASSERT_EQ(maps.count, 45);
    for (int i = 0; i < maps.count; ++i) {
        const auto& map = maps.items[i];
        SCOPED_TRACE("map " + std::to_string(map.mapID));
        EXPECT_EQ(map.mapID, i);
        // Fifteen maps make a module: 0 to 14 are module 0, 15 to 29 module 1 and 30 to 44 module
        // 2.
        EXPECT_EQ(map.mapModule, i / 15);
        // Only map 0 starts with status 1; the others start with 0.
        EXPECT_EQ(map.mapStatus, i == 0 ? 1 : 0);
        EXPECT_EQ(map.mapStar, 0);
        EXPECT_LT(map.rewardCoin0, map.rewardCoin1);
        EXPECT_LT(map.rewardCoin1, map.rewardCoin2);
        EXPECT_LT(map.rewardCoin2, map.rewardCoin3);
        EXPECT_GE(map.rewards.size(), 4u);
        std::vector<std::pair<int, int>> cards, props;
        for (const auto& [k, r] : map.rewards) {
            EXPECT_GE(r.rewardID, 1);
            EXPECT_LE(r.rewardID, 6);
            EXPECT_GT(r.rewardCount, 0);
            cards.emplace_back(r.rewardMinRate, r.rewardMaxRate);
        }
        // A roll from 1 to 100 must hit exactly one reward. A gap would leave a roll without a
        // card, and an overlap would let two rewards claim the same roll.
        EXPECT_TRUE(coversOneToHundred(cards));
        EXPECT_LE(map.propRates.size(), 4u) << "one range per prop id";
        for (const auto& [j, r] : map.propRates)
            props.emplace_back(r.propMinRate, r.propMaxRate);
        // An empty list fails as well, so even a map whose schedule has no enemy props needs prop
        // ranges that fill 1 to 100.
        EXPECT_TRUE(coversOneToHundred(props));
        for (const auto& [k, t] : map.propTimes)
            EXPECT_GE(t.propTime, 0);
    }
    // at throws if the map has no entry 0, so the first map must carry an explicit time of 0 and
    // cannot just leave its schedule empty.
    EXPECT_EQ(maps.items[0].propTimes.at(0).propTime, 0) << "no enemy props on the first map";
    EXPECT_GE(maps.items[44].propTimes.size(), maps.items[5].propTimes.size()) << "the schedule grows";
}

TEST_F(ContentTest, MapConfigFollowsTheCampaignSkeleton) {
    rapidjson::Document campaign;
    campaign.Parse(readText(std::string(OSTROVEL_SOURCE_DIR) + "/content/campaign.json").c_str());
    // Reading members of a document that failed to parse is not valid, so the test stops here.
    ASSERT_FALSE(campaign.HasParseError());
    std::set<std::pair<int, int>> expected;
    std::map<std::pair<int, int>, int> heroes;
    for (const auto& map : campaign["maps"].GetArray()) {
        int id = map["id"].GetInt();
        for (const auto& side : map["sides"].GetArray())
            expected.insert({id, side.GetInt()});
        // JSON object names are strings, so the side number is converted before it becomes part of
        // the key. The value is the hero's id.
        for (const auto& hero : map["heroes"].GetObject())
            heroes[{id, std::atoi(hero.name.GetString())}] = hero.value.GetInt();
    }

    MapConfigInfo configs = manager->getMapConfigInfo();
    EXPECT_EQ(configs.count, campaign["mapConfigRows"].GetInt());
    std::set<std::pair<int, int>> present;
    for (int i = 0; i < configs.count; ++i) {
        const auto& c = configs.items[i];
        SCOPED_TRACE("map " + std::to_string(c.mapID) + " side " + std::to_string(c.userID));
        // Catches a repeated pair, which the set would otherwise swallow. Missing and surplus
        // pairs show only in the comparison of both sets after the loop.
        EXPECT_TRUE(present.insert({c.mapID, c.userID}).second) << "one row per map and side";
        EXPECT_EQ(c.mapModule, c.mapID / 15);
        EXPECT_EQ(manager->getTowerBaseInfo(c.tower.towerID).towerID, c.tower.towerID) << "the tower type has art";
        EXPECT_GT(c.tower.soldierInitial, 0);
        EXPECT_GT(c.tower.soldierTotal, 0);
        EXPECT_GT(c.tower.soldierRecruitSpeed, 0.0f);
        EXPECT_GT(c.tower.soldierDispatchSpeed, 0.0f);
        EXPECT_GE(c.tower.soldier.soldierID, 100);
        EXPECT_LE(c.tower.soldier.soldierID, 108);
        EXPECT_GT(c.tower.soldier.soldierSpeed, 0.0f);
        EXPECT_GT(c.tower.soldier.soldierBlood, 0);
        EXPECT_GT(c.tower.soldier.soldierAttack, 0);
        auto hero = heroes.find({c.mapID, c.userID});
        // A side the campaign gives no hero must hold heroID 0, not a missing value. The hero's
        // other fields are checked only for ids above 0, so a side without a hero may leave them
        // at 0.
        EXPECT_EQ(c.hero.heroID, hero == heroes.end() ? 0 : hero->second);
        if (c.hero.heroID > 0) {
            EXPECT_GE(c.hero.heroLevel, 1);
            EXPECT_LE(c.hero.heroLevel, 5);
            EXPECT_GT(c.hero.moveSpeed, 0.0f);
            EXPECT_GT(c.hero.bloodCount, 0);
            EXPECT_GT(c.hero.attackValue, 0);
            EXPECT_GT(c.hero.attackWaitTime, 0.0f);
            EXPECT_GT(c.hero.reliveWaitTime, 0.0f);
        }
    }
    EXPECT_EQ(present, expected);
    // The upgrade chain copies from these rows.
    for (int mapID : {9, 14, 19, 21})
        EXPECT_EQ(manager->getMapConfigBaseInfo(mapID, 1).mapID, mapID);
}

TEST_F(ContentTest, TasksOfAllNineTypesAndSevenLoginGiftDays) {
    TaskInfo tasks = manager->getTaskInfo();
    ASSERT_EQ(tasks.size(), 9u);
    int points = 0;
    for (const auto& [type, list] : tasks) {
        SCOPED_TRACE("task type " + std::to_string(type));
        EXPECT_FALSE(list.empty());
        for (const auto& [position, task] : list) {
            // The position is the key in the loaded list. Ids that run from 0 without gaps make
            // the position and the taskID interchangeable.
            EXPECT_EQ(task.taskID, position);
            EXPECT_GT(task.targetCount, 0);
            EXPECT_EQ(task.finishStatus, 0);
            EXPECT_EQ(task.currCount, 0);
            EXPECT_GE(task.rewardType, 0);
            EXPECT_LE(task.rewardType, 2);
            // Together the two conditions fix the reward types: 0 pays coins, 1 pays points and 2
            // pays both. A type 1 task may have 0 coins and a type 0 task 0 points.
            if (task.rewardType != 1) {
                EXPECT_GT(task.rewardCoins, 0);
            }
            if (task.rewardType != 0) {
                EXPECT_GT(task.rewardPoint, 0);
            }
            // Points in a row of type 0 are left out, because such a task does not pay them.
            points += task.rewardType != 0 ? task.rewardPoint : 0;
        }
    }
    ASSERT_EQ(tasks.at(2).size(), 45u);
    for (const auto& [position, task] : tasks.at(2))
        EXPECT_EQ(task.targetCondition, position) << "one task per map";
    EXPECT_GE(tasks.at(3).size(), 7u);
    ASSERT_EQ(tasks.at(8).size(), 3u);
    for (const auto& [position, task] : tasks.at(8))
        EXPECT_EQ(task.targetCondition, position) << "one task per module";
    // The sum has to reach the point count at which level 15 begins, not the one at which it ends.
    EXPECT_GE(points, manager->getAchieveBaseInfo(15).currAchievePoint) << "the tasks alone can reach the top level";

    LoginGiftInfo gifts = manager->getLoginGiftInfo();
    ASSERT_EQ(gifts.size(), 7u);
    for (const auto& [position, gift] : gifts) {
        EXPECT_EQ(gift.giftID, position);
        EXPECT_EQ(gift.rewardFinish, 0);
        LoginGiftRewardBaseInfo r = manager->getLoginGiftRewardBaseInfo(gift.rewardID);
        // Stops at a gift whose reward row is missing, since the checks below would then judge an
        // empty record.
        ASSERT_EQ(r.rewardID, gift.rewardID);
        // The four forms exclude one another. A reward of coins and points fails the first, as
        // rewardExp is not 0, and meets the second; coins together with a prop fit none and fail
        // the day.
        bool coinsOnly =
            r.rewardCoin > 0 && r.rewardExp + r.rewardProp1 + r.rewardProp2 + r.rewardProp3 + r.rewardProp4 == 0;
        bool coinsAndPoints =
            r.rewardCoin > 0 && r.rewardExp > 0 && r.rewardProp1 + r.rewardProp2 + r.rewardProp3 + r.rewardProp4 == 0;
        bool fireAndFreeze =
            r.rewardCoin + r.rewardExp + r.rewardProp3 + r.rewardProp4 == 0 && r.rewardProp1 > 0 && r.rewardProp2 > 0;
        bool allProps = r.rewardCoin + r.rewardExp == 0 && r.rewardProp1 > 0 && r.rewardProp2 > 0 &&
                        r.rewardProp3 > 0 && r.rewardProp4 > 0;
        EXPECT_TRUE(coinsOnly || coinsAndPoints || fireAndFreeze || allProps) << "day " << gift.giftID;
    }
}

TEST_F(ContentTest, CampaignRewardsPayForTheTowerLevels) {
    // Both totals are kept in a wider type than the fields they add up, so the sums have room
    // beyond the range of int.
    long long coins = 0;
    MapInfo maps = manager->getMapInfo();
    for (int i = 0; i < maps.count; ++i)
        coins += maps.items[i].rewardCoin3;
    for (const auto& [type, list] : manager->getTaskInfo()) {
        // Uses the same rule as the task test: type 1 pays no coins, so a number left in its coin
        // field must not count as income. Each task and each map's highest reward is counted once,
        // without replays.
        for (const auto& [position, task] : list)
            coins += task.rewardType != 1 ? task.rewardCoins : 0;
    }
    long long upgrades = 0;
    TowerLevelInfo levels = manager->getTowerLevelInfo();
    // The cost of the last level's row is included too, although no level follows it, so a
    // non-zero price there raises what the campaign must pay.
    for (int i = 0; i < levels.count; ++i)
        upgrades += levels.items[i].nextUpgradeCoin;
    EXPECT_GE(coins, upgrades);
}
