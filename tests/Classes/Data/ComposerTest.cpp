// The Curr records composed from several tables, and tables whose keys are not unique.
#include "DataTestSupport.h"

using namespace data_test;

namespace {
// Checks how the manager joins type rows and level rows into one record, and which row a reader or
// setter picks when a key is missing or occurs more than once. Tests on this fixture use a manager
// that is already loaded and compare composed records with the base rows they came from. Tests on
// the plain fixture prepare a player database first, set the version code and then call loadAll,
// because they need rows the shipped tables do not hold. Writes are checked twice, in the
// manager's memory and by SQL on the stored table.
class ComposerTest : public LoadedDataTest {};

// Flattens the record into one string, so a single comparison covers all the fields listed and a
// failure prints them together. std::to_string writes a float with six decimals, which is why an
// unset speed reads 0.000000 in the expectations.
std::string describe(const CurrSoldierInfo& s) {
    return std::to_string(s.soldierID) + "|" + s.soldierName + "|" + s.soldierDesc + "|" +
           std::to_string(s.soldierLevel) + "|" + std::to_string(s.soldierBlood) + "|" +
           std::to_string(s.soldierAttack) + "|" + std::to_string(s.soldierSpeed);
}

// The order is id, type, name, description, level, value, wait time. Empty texts leave bars side
// by side: skill 99 at level 2 without any row gives 99|0|||2|0.000000|0.000000.
std::string describe(const CurrSkillInfo& s) {
    return std::to_string(s.skillID) + "|" + std::to_string(s.skillType) + "|" + s.skillName + "|" + s.skillDesc + "|" +
           std::to_string(s.skillLevel) + "|" + std::to_string(s.skillValidValue) + "|" +
           std::to_string(s.skillWaitTime);
}
} // namespace

// The shipped tables: tower 1 has levels 1-10 with soldier 100, tower 2 levels 11-20 with soldier 101.
TEST_F(ComposerTest, TowerTakesItsTextsFromTheTypeAndEverythingElseFromTheLevelRow) {
    // Level 15 lies in tower 2's range, so asking for it with tower 1 shows the source of each
    // field: id 1 and the name come from the type row, while soldier 101 comes from level row 15.
    // A matching pair could not tell the two apart.
    CurrTowerInfo other = manager->getCurrTowerInfo(1, 15);
    TowerLevelBaseInfo row15 = manager->getTowerLevelBaseInfo(15);
    EXPECT_EQ(other.towerID, 1);
    EXPECT_EQ(other.towerName, "Watchtower");
    EXPECT_EQ(other.towerLevel, 15);
    EXPECT_EQ(other.soldierTotal, row15.soldierTotal);
    EXPECT_EQ(other.soldierRecruitSpeed, row15.soldierRecruitSpeed);
    EXPECT_EQ(describe(other.soldier), describe(manager->getCurrSoldierInfo(row15.soldierID, row15.soldierLevel)));
    EXPECT_EQ(other.soldier.soldierID, 101);

    // Level 0 has no row. The type's id and name survive, the numbers stay 0, and the nested
    // soldier equals a freshly constructed one because no level row names a soldier to look up.
    CurrTowerInfo noLevel = manager->getCurrTowerInfo(2, 0);
    EXPECT_EQ(noLevel.towerID, 2);
    EXPECT_EQ(noLevel.towerName, "Stone Keep");
    EXPECT_EQ(noLevel.towerLevel + noLevel.soldierTotal + noLevel.soldierInitial + noLevel.nextUpgradeCoin, 0);
    EXPECT_EQ(describe(noLevel.soldier), describe(CurrSoldierInfo()));

    // With the type row missing, the id becomes 0 instead of the 99 asked for, yet the level row
    // is still applied. The two lookups are independent, so a caller must not take filled numbers
    // as proof that the tower exists.
    CurrTowerInfo noType = manager->getCurrTowerInfo(99, 3);
    EXPECT_EQ(noType.towerID, 0);
    EXPECT_EQ(noType.towerName, "");
    EXPECT_EQ(noType.soldierTotal, manager->getTowerLevelBaseInfo(3).soldierTotal);
}

TEST_F(ComposerTest, SoldierTakesItsKindFromTheLevelRowFoundByLevelAlone) {
    // Level 25 belongs to kind 102; asked with kind 100 it keeps 100's texts and takes 102 and row 25's values.
    CurrSoldierInfo mixed = manager->getCurrSoldierInfo(100, 25);
    // The level row is looked up without a kind, so its own soldierID overrides the one passed in:
    // 100 goes in and 102 comes out.
    SoldierLevelBaseInfo row = manager->getSoldierLevelBaseInfo(25);
    EXPECT_EQ(mixed.soldierID, 102);
    EXPECT_EQ(mixed.soldierName, "Militia");
    EXPECT_EQ(mixed.soldierLevel, 25);
    EXPECT_EQ(mixed.soldierBlood, row.soldierBlood);
    EXPECT_EQ(mixed.soldierSpeed, row.soldierSpeed);

    // Nothing overrides the kind when the level row is missing, so 101 and its texts stay and the
    // four numbers are 0.
    CurrSoldierInfo noLevel = manager->getCurrSoldierInfo(101, 0);
    EXPECT_EQ(describe(noLevel), "101|Guard|Steady soldiers in mail.|0|0|0|0.000000");

    // Here only the texts are lost: level row 3 supplies soldierID 100 although kind 99 was asked
    // for and does not exist.
    CurrSoldierInfo noKind = manager->getCurrSoldierInfo(99, 3);
    EXPECT_EQ(noKind.soldierID, 100);
    EXPECT_EQ(noKind.soldierName, "");
    EXPECT_EQ(noKind.soldierBlood, manager->getSoldierLevelBaseInfo(3).soldierBlood);
}

TEST_F(ComposerTest, HeroSkillsStandAtTheHerosLevelOnlyWhenTheLevelRowExists) {
    // Hero 2's two skills are 3 and 4, and both are composed at the hero's own level, 4, not at a
    // level stored with the skill.
    CurrHeroInfo full = manager->getCurrHeroInfo(2, 4);
    HeroLevelBaseInfo row = manager->getHeroLevelBaseInfo(2, 4);
    EXPECT_EQ(full.heroID, 2);
    EXPECT_EQ(full.heroName, "Brakka");
    EXPECT_EQ(full.bloodCount, row.bloodCount);
    EXPECT_EQ(full.attackWaitTime, row.attackWaitTime);
    EXPECT_EQ(full.nextUpgradeExp, row.nextUpgradeExp);
    EXPECT_EQ(describe(full.skills[0]), describe(manager->getCurrSkillInfo(3, 4)));
    EXPECT_EQ(describe(full.skills[1]), describe(manager->getCurrSkillInfo(4, 4)));
    EXPECT_GT(full.skills[1].skillValidValue, 0.0f);

    // The hero keeps the level asked for, 9, even without a row for it, but its skills are not
    // composed then. Skill 5 therefore shows level 0 and empty texts, not level 9.
    CurrHeroInfo noLevel = manager->getCurrHeroInfo(3, 9);
    EXPECT_EQ(noLevel.heroID, 3);
    EXPECT_EQ(noLevel.heroLevel, 9);
    EXPECT_EQ(noLevel.heroName, "Vesna");
    EXPECT_EQ(noLevel.bloodCount + noLevel.attackValue, 0);
    EXPECT_EQ(describe(noLevel.skills[0]), "5|0|||0|0.000000|0.000000") << "only the skill id, at level 0";

    // A lookup that finds no hero yields id 0, while a record that was only constructed holds -1,
    // so the two states can be told apart.
    CurrHeroInfo noHero = manager->getCurrHeroInfo(0, 1);
    EXPECT_EQ(noHero.heroID, 0);
    EXPECT_EQ(noHero.heroLevel, 1);
    EXPECT_EQ(noHero.moveSpeed, 0.0f);
    EXPECT_EQ(describe(noHero.skills[1]), describe(CurrSkillInfo()));
    EXPECT_EQ(CurrHeroInfo().heroID, -1);
}

TEST_F(ComposerTest, SkillCarriesItsArgumentsWhateverRowIsMissing) {
    EXPECT_EQ(describe(manager->getCurrSkillInfo(99, 2)), "99|0|||2|0.000000|0.000000");
    // The skill's texts need only its type row. Level 7 is echoed from the argument, so a non-zero
    // skillLevel does not mean that a level row was found; the value and the wait time of 0 show
    // it was not.
    CurrSkillInfo noLevel = manager->getCurrSkillInfo(1, 7);
    EXPECT_EQ(noLevel.skillName, "Sweeping Blade");
    EXPECT_EQ(noLevel.skillLevel, 7);
    EXPECT_EQ(noLevel.skillValidValue + noLevel.skillWaitTime, 0.0f);
}

TEST_F(DataTest, DuplicateKeysActOnTheFirstRowAndTheLastPlayerRowIsLoaded) {
    buildFromContent(playerDatabase(), {fixture("duplicates.sql")});
    GameDataManager::getInstance()->setVersionCode(153051);
    auto* manager = loadAll();

    EXPECT_EQ(manager->getGoodsBaseInfo(1).goodsName, "first");
    EXPECT_EQ(manager->getSkillLevelBaseInfo(2, 1).skillValidValue, 10.0f);
    EXPECT_EQ(manager->getCurrSkillInfo(2, 1).skillDesc, "first");
    EXPECT_EQ(manager->getCurrSkillInfo(2, 1).skillValidValue, 10.0f);
    EXPECT_EQ(manager->getCurrSoldierInfo(5, 4).soldierBlood, 3);
    // The fractions 42.5 and 1.75 are exact in binary floating point, so plain equality is enough
    // here.
    MapConfigBaseInfo config = manager->getMapConfigBaseInfo(3, 1);
    EXPECT_EQ(config.tower.soldier.soldierSpeed, 42.5f);
    EXPECT_EQ(config.hero.moveSpeed, 1.75f);
    EXPECT_EQ(config.hero.heroID, 0) << "a row with heroID 0 loads 0, not -1";
    EXPECT_EQ(config.tower.towerName + config.hero.heroName, "");

    // Setters follow the same first-match rule as the readers. Were they to touch all duplicates,
    // the second goods entry would show 4 and the second skill entry 6.5 instead of 9.
    manager->setGoodsBaseInfo(1, "buyTimes", 4);
    manager->setSkillLevelBaseInfo(2, 1, "skillWaitTime", 6.5f);
    GoodsInfo goods = manager->getGoodsInfo();
    EXPECT_EQ(goods.items[0].buyTimes, 4);
    EXPECT_EQ(goods.items[1].buyTimes, 0) << "only the first entry changes in memory";
    EXPECT_EQ(manager->getSkillLevelInfo().items[1].skillWaitTime, 9.0f);

    // Of the two player rows, the one of userID 0 is the player's: read, and the only one written.
    EXPECT_EQ(manager->getUserInfo().userID, 0);
    EXPECT_EQ(manager->getUserInfo().currCoins, 100);
    manager->setUserInfo(0, "currCoins", 55);
    EXPECT_EQ(manager->getUserInfo().maxMapID, 1);
    EXPECT_EQ(manager->getUserInfo().currCoins, 55);
    EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo WHERE userID = 0;"), 55);
    EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo WHERE userID = 7;"), 900);
}

// An old player table without a key may hold several rows: the player is the row with the lowest userID (the
// first in table order of several with the same one), read and written alone by the field and record setters,
// whatever the order of the rows; every other row stays as it was.
TEST_F(DataTest, ThePlayerIsTheRowWithTheLowestUserIDAndNoOtherRowIsEverWritten) {
    installShipped();
    // Row ids follow the order of insertion, so in the first case userID 0 sits at rowid 2. A NULL
    // userID ranks after any number here, although SQLite sorts NULL first in ascending order: of
    // (NULL, 300) and (3, 400) the second row is the player's. Alone, the NULL row still counts as
    // the player.
    const struct {
        const char* name;
        const char* rows; // userID, currCoins
        int playerRowID;  // the row that is the player's, by its place in the table (rowid)
        int coins;
    } cases[] = {
        {"the player's row last", "(7, 900), (0, 100)", 2, 100},
        {"the player's row first", "(0, 100), (7, 900)", 1, 100},
        {"two rows with userID 0", "(0, 100), (0, 200)", 1, 100},
        {"a row without a userID", "(NULL, 300), (3, 400)", 2, 400},
        {"only a row without a userID", "(NULL, 300)", 1, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new manager as well as a new file, or values held from the previous
        // case would mix with this one's rows.
        resetSingletons();
        std::filesystem::remove(playerDatabase());
        buildFromContent(playerDatabase(), {});
        // The table is recreated without a primary key, since a key on userID would refuse the two
        // rows with userID 0. The temporary connection closes at the end of the statement, before
        // the manager loads the file.
        SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE)
            .exec(std::string("DROP TABLE UserInfo; CREATE TABLE UserInfo (userID INTEGER, maxMapID INTEGER, "
                              "currMapID INTEGER, currCoins INTEGER, achievePoint INTEGER, achieveLevel INTEGER, "
                              "towerID INTEGER, towerLevel INTEGER, heroID INTEGER, heroLevel INTEGER); "
                              "INSERT INTO UserInfo (userID, currCoins) VALUES ") +
                  c.rows +
                  "; UPDATE UserInfo SET maxMapID = 1, currMapID = 1, achieveLevel = 1, towerID = 1, "
                  "towerLevel = 1, heroID = 0, heroLevel = 1;");
        // Writes each row as rowid:coins/maxMapID and a space, such as "1:900/1 2:100/1 ". It
        // opens its own connection on each call, so it shows what is stored, not what the manager
        // remembers.
        auto rows = [&] {
            std::string out;
            SQLite::Database db(playerDatabase());
            SQLite::Statement query(db, "SELECT rowid, currCoins, maxMapID FROM UserInfo ORDER BY rowid;");
            while (query.executeStep())
                out += query.getColumn(0).getString() + ":" + query.getColumn(1).getString() + "/" +
                       query.getColumn(2).getString() + " ";
            return out;
        };
        // Taken before loading, so a row changed by loadAll itself would also show up in the final
        // comparison.
        const std::string before = rows();
        GameDataManager::getInstance()->setVersionCode(153051);
        auto* manager = loadAll();
        ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        EXPECT_EQ(manager->getUserInfo().currCoins, c.coins);

        // The field setter goes first, then the record setter writes back a copy read afterwards.
        // The copy already carries the 55 coins, so both changes must end up in the same row.
        manager->setUserInfo(0, "currCoins", 55);
        UserInfo record = manager->getUserInfo();
        record.maxMapID = 4;
        manager->setUserInfo(record);
        EXPECT_EQ(manager->getUserInfo().currCoins, 55);
        EXPECT_EQ(manager->getUserInfo().maxMapID, 4);
        std::string expected = before;
        const std::string player = std::to_string(c.playerRowID) + ":" + std::to_string(c.coins) + "/1 ";
        // Without this stop, a piece that is not found would make replace throw on npos. In the
        // first case "2:100/1 " becomes "2:55/4 " and the text of the other row stays untouched.
        ASSERT_NE(expected.find(player), std::string::npos) << before;
        expected.replace(expected.find(player), player.size(), std::to_string(c.playerRowID) + ":55/4 ");
        EXPECT_EQ(rows(), expected);
    }
}

TEST_F(DataTest, TasksAreFoundByTheirIdWhenATableBreaksTheZeroToNRule) {
    installShipped();
    buildFromContent(playerDatabase(), {fixture("task_ids_gap.sql")});
    GameDataManager::getInstance()->setVersionCode(153051);
    // Must exist before loadAll, because the message about the taskIDs is written while the tables
    // load.
    DebugCapture debug;
    auto* manager = loadAll();
    EXPECT_TRUE(debug.has("Error: the taskIDs of TaskList1 do not run 0 to 2; tasks are looked up by taskID"));

    manager->setTaskBaseInfo(1, 2, "currCount", 7);
    EXPECT_EQ(manager->getTaskBaseInfo(1, 2).currCount, 7);
    EXPECT_EQ(manager->getTaskTypeInfo(1).at(1).currCount, 7) << "the task at position 1 has taskID 2";
    EXPECT_EQ(queryInt("SELECT currCount FROM TaskList1 WHERE taskID = 2;"), 7);
    EXPECT_EQ(queryInt("SELECT sum(currCount) FROM TaskList1;"), 7) << "no other row was written";
    // Empties the capture so that the next check can only be met by a message from the call that
    // follows. No task has ID 1 here, though a task stands at position 1, so a lookup by position
    // would wrongly succeed.
    debug.clear();
    manager->setTaskBaseInfo(1, 1, "currCount", 3);
    EXPECT_TRUE(debug.has("Error: This is not exist 'nTaskType=1' and 'nTaskID=1' in the TaskList table"));
}
