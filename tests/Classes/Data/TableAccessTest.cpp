// The getters and setters of every table on a real player database built from the shipped content.
#include "DataTestSupport.h"

#include <climits>
#include <functional>

using namespace data_test;

namespace {
// Adds nothing to LoadedDataTest; it only gives these tests a suite name. They work through the
// inherited manager pointer, and two of them replace the instance behind it: the restart test then
// reads through a local pointer, while the loader test assigns manager again for each case. A new
// test that releases the instance must do one or the other before it touches a record again.
class TableAccessTest : public LoadedDataTest {};

using Call = std::function<void(GameDataBaseManager&)>;
} // namespace

// Looks up keys that the loaded tables do not hold and compares each answer with a
// default-constructed record. Both sides are rendered through the same layout, so a difference
// appears as two readable, unequal strings. Two-part keys can miss in either half: task (2, 45)
// names a list that exists and an ID it lacks, while task (9, 0) names an absent list, so its
// answer is rendered with the layout of list 0.
TEST_F(TableAccessTest, GettersAnswerDefaultRecordsForAbsentKeys) {
    // The pairs hold finished strings, not records, so every getter listed here has already run by
    // the time the first comparison is made.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {render(TableLayouts::goods(), manager->getGoodsBaseInfo(99)), render(TableLayouts::goods(), GoodsBaseInfo())},
        {render(TableLayouts::prop(), manager->getPropBaseInfo(4)), render(TableLayouts::prop(), PropBaseInfo())},
        {render(TableLayouts::task(2), manager->getTaskBaseInfo(2, 45)), render(TableLayouts::task(2), TaskBaseInfo())},
        {render(TableLayouts::task(0), manager->getTaskBaseInfo(9, 0)), render(TableLayouts::task(0), TaskBaseInfo())},
        {render(TableLayouts::achieve(), manager->getAchieveBaseInfo(16)),
         render(TableLayouts::achieve(), AchieveBaseInfo())},
        {render(TableLayouts::talent(), manager->getTalentBaseInfo(17)),
         render(TableLayouts::talent(), TalentBaseInfo())},
        {render(TableLayouts::skill(), manager->getSkillBaseInfo(7)), render(TableLayouts::skill(), SkillBaseInfo())},
        {render(TableLayouts::skillLevel(), manager->getSkillLevelBaseInfo(1, 6)),
         render(TableLayouts::skillLevel(), SkillLevelBaseInfo())},
        {render(TableLayouts::soldier(), manager->getSoldierBaseInfo(1)),
         render(TableLayouts::soldier(), SoldierBaseInfo())},
        {render(TableLayouts::soldierLevel(), manager->getSoldierLevelBaseInfo(31)),
         render(TableLayouts::soldierLevel(), SoldierLevelBaseInfo())},
        {render(TableLayouts::hero(), manager->getHeroBaseInfo(9)), render(TableLayouts::hero(), HeroBaseInfo())},
        {render(TableLayouts::heroLevel(), manager->getHeroLevelBaseInfo(1, 9)),
         render(TableLayouts::heroLevel(), HeroLevelBaseInfo())},
        {render(TableLayouts::tower(), manager->getTowerBaseInfo(9)), render(TableLayouts::tower(), TowerBaseInfo())},
        {render(TableLayouts::towerLevel(), manager->getTowerLevelBaseInfo(0)),
         render(TableLayouts::towerLevel(), TowerLevelBaseInfo())},
        {render(TableLayouts::mapConfig(), manager->getMapConfigBaseInfo(0, 0)),
         render(TableLayouts::mapConfig(), MapConfigBaseInfo())},
        {renderMap(manager->getMapBaseInfo(45)), renderMap(MapBaseInfo())},
        {render(TableLayouts::loginGift(), manager->getLoginGiftBaseInfo(7)),
         render(TableLayouts::loginGift(), LoginGiftBaseInfo())},
        {render(TableLayouts::loginGiftReward(), manager->getLoginGiftRewardBaseInfo(0)),
         render(TableLayouts::loginGiftReward(), LoginGiftRewardBaseInfo())},
    };
    // The index is the only label a failure carries. It counts from zero in table order, so "case
    // 2" is the lookup of task (2, 45).
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
    // The rendered comparison would pass with any default, because both sides come from the same
    // constructor. This line pins the value itself: an absent map configuration answers with
    // heroID -1.
    EXPECT_EQ(manager->getMapConfigBaseInfo(0, 0).hero.heroID, -1);
    // The whole-list getter answers an absent type with an empty list. 9 lies above the types in
    // use and -1 below them, so both ends of the range check are exercised.
    EXPECT_TRUE(manager->getTaskTypeInfo(9).empty());
    EXPECT_TRUE(manager->getTaskTypeInfo(-1).empty());
    // Checked on its own, so the empty reward list is guaranteed whatever renderMap chooses to
    // print.
    EXPECT_TRUE(manager->getMapBaseInfo(45).rewards.empty());
}

// Every refusal: the exact message, and nothing else reaches the hook (no statement runs) or changes in memory.
TEST_F(TableAccessTest, RefusedSettersEmitTheirMessageAndChangeNothing) {
    // One refusal: a call that is stored now and run later inside its own capture, and the full
    // text it must emit. The text is compared exactly, including quotes and the case of letters.
    struct Case {
        Call call;
        std::string message;
    };
    // The C++ type of the value picks the setter overload, and there is no widening: the int 5 is
    // refused for goodsPrice because that column is a float, just as 1.5f is refused for
    // currCoins. Each table is tried with some of three faults: a field that cannot be set, a
    // value of the wrong type, and a key with no row. Wording differs between tables; the key
    // column of Goods, Prop, the task lists and LoginGift gets "It is not exist the field", while
    // an unknown field elsewhere gets "This is not exist".
    const Case cases[] = {
        // player table
        {[](auto& m) { m.setUserInfo(0, "userID", 5); }, "Error: This is not exist 'userID' in the UserInfo table"},
        {[](auto& m) { m.setUserInfo(0, "currCoins", 1.5f); },
         "Error: The type of the field \"currCoins\" in the UserInfo table is \"int\""},
        {[](auto& m) { m.setUserInfo(0, "coins", std::string("1")); },
         "Error: This is not exist 'coins' in the UserInfo table"},
        // goods and props
        {[](auto& m) { m.setGoodsBaseInfo(0, "goodsID", 1); },
         "Error: It is not exist the field \"goodsID\" in the Goods table"},
        {[](auto& m) { m.setGoodsBaseInfo(0, "goodsPrice", 5); },
         "Error: The type of the field \"goodsPrice\" in the Goods table is \"float\""},
        {[](auto& m) { m.setGoodsBaseInfo(0, "goodsName", 5.0f); },
         "Error: The type of the field \"goodsName\" in the Goods table is \"string\""},
        {[](auto& m) { m.setGoodsBaseInfo(7, "buyTimes", 1); },
         "Error: This is not exist 'goodsID=7' in the Goods table"},
        {[](auto& m) { m.setPropBaseInfo(1, "currCount", 3.0f); },
         "Error: The type of the field \"currCount\" in the Prop table is \"int\""},
        {[](auto& m) { m.setPropBaseInfo(1, "propID", 3); },
         "Error: It is not exist the field \"propID\" in the Prop table"},
        {[](auto& m) { m.setPropBaseInfo(8, "currCount", 3); },
         "Error: This is not exist 'propID=8' in the Prop table"},
        // tasks and achievements
        {[](auto& m) { m.setTaskBaseInfo(0, 0, "taskID", 1); },
         "Error: It is not exist the field \"taskID\" in the TaskList0 table"},
        {[](auto& m) { m.setTaskBaseInfo(0, 0, "finishStatus", 2.0f); },
         "Error: The type of the field \"finishStatus\" in the TaskList0 table is \"int\""},
        {[](auto& m) { m.setTaskBaseInfo(4, 0, "taskName", 2); },
         "Error: The type of the field \"taskName\" in the TaskList4 table is \"string\""},
        {[](auto& m) { m.setTaskBaseInfo(4, 0, "name", std::string("x")); },
         "Error: This is not exist 'name' in the TaskList4 table"},
        {[](auto& m) { m.setTaskBaseInfo(12, 0, "finishStatus", 1); },
         "Error: This is not exist 'nTaskType=12' in the TaskList table"},
        {[](auto& m) { m.setTaskBaseInfo(2, 45, "finishStatus", 1); },
         "Error: This is not exist 'nTaskType=2' and 'nTaskID=45' in the TaskList table"},
        {[](auto& m) {
             // The record overload takes its key from the record's own taskID, while the list
             // number stays a separate argument. It must refuse with the same text as the field
             // setter above. Both numbers are named because list 2 exists and only the ID misses;
             // for the absent list 12 the message stops at the type.
             TaskBaseInfo past;
             past.taskID = 45;
             m.setTaskBaseInfo(2, past);
         },
         "Error: This is not exist 'nTaskType=2' and 'nTaskID=45' in the TaskList table"},
        {[](auto& m) { m.setAchieveBaseInfo(1, "achieveID", 2); },
         "Error: This is not exist 'achieveID' in the Achieve table"},
        {[](auto& m) { m.setAchieveBaseInfo(1, "achieveName", 2); },
         "Error: The type of the field \"achieveName\" in the Achieve table is \"string\""},
        {[](auto& m) { m.setAchieveBaseInfo(16, "achieveName", std::string("x")); },
         "Error: This is not exist 'achieveID=16' in the Achieve table"},
        // talents and skills
        {[](auto& m) { m.setTalentBaseInfo(1, "learnCondition", std::string("300")); },
         "Error: The type of the field \"learnCondition\" in the Talent table is \"int\""},
        {[](auto& m) { m.setTalentBaseInfo(1, "talentID", 5); },
         "Error: This is not exist 'talentID' in the Talent table"},
        {[](auto& m) { m.setTalentBaseInfo(17, "learnState", 1); },
         "Error: This is not exist 'talentID=17' in the Talent table"},
        {[](auto& m) { m.setSkillBaseInfo(1, "skillName", 1); },
         "Error: The type of the field \"skillName\" in the Skill table is \"string\""},
        {[](auto& m) { m.setSkillBaseInfo(9, "skillType", 1); },
         "Error: This is not exist 'skillID=9' in the Skill table"},
        {[](auto& m) { m.setSkillLevelBaseInfo(1, 1, "skillWaitTime", 3); },
         "Error: The type of the field \"skillWaitTime\" in the SkillLevel table is \"float\""},
        {[](auto& m) { m.setSkillLevelBaseInfo(1, 1, "skillLevel", 3.0f); },
         "Error: This is not exist 'skillLevel' in the SkillLevel table"},
        {[](auto& m) { m.setSkillLevelBaseInfo(1, 9, "skillWaitTime", 3.0f); },
         "Error: This is not exist 'skillID=1, skillLevel=9' in the SkillLevel table"},
        // soldiers and heroes
        {[](auto& m) { m.setSoldierBaseInfo(100, "soldierName", 1); },
         "Error: The type of the field \"soldierName\" in the Soldier table is \"string\""},
        {[](auto& m) { m.setSoldierBaseInfo(100, "soldierID", std::string("x")); },
         "Error: This is not exist 'soldierID' in the Soldier table"},
        {[](auto& m) { m.setSoldierBaseInfo(5, "soldierName", std::string("x")); },
         "Error: This is not exist 'soldierID=5' in the Soldier table"},
        {[](auto& m) { m.setSoldierLevelBaseInfo(3, "soldierLevel", 4); },
         "Error: This is not exist 'soldierLevel' in the SoldierLevel table"},
        {[](auto& m) { m.setSoldierLevelBaseInfo(3, "soldierSpeed", 4); },
         "Error: The type of the field \"soldierSpeed\" in the SoldierLevel table is \"float\""},
        {[](auto& m) { m.setSoldierLevelBaseInfo(40, "soldierBlood", 4); },
         "Error: This is not exist 'soldierLevel=40' in the SoldierLevel table"},
        {[](auto& m) {
             // The record carries a soldierID as well as a level, so this refusal names both. The
             // field setter finds its row by level alone, and its message for the same level 40
             // names only that.
             SoldierLevelBaseInfo row;
             row.soldierID = 101;
             row.soldierLevel = 40;
             m.setSoldierLevelBaseInfo(row);
         },
         "Error: This is not exist 'soldierID=101, soldierLevel=40' in the SoldierLevel table"},
        {[](auto& m) { m.setHeroBaseInfo(1, "heroSkill", 2); },
         "Error: This is not exist 'heroSkill' in the Hero table"},
        {[](auto& m) { m.setHeroBaseInfo(1, "heroName", 1); },
         "Error: The type of the field \"heroName\" in the Hero table is \"string\""},
        {[](auto& m) { m.setHeroBaseInfo(1, "unlockStatus", 1.0f); },
         "Error: The type of the field \"unlockStatus\" in the Hero table is \"int\""},
        {[](auto& m) { m.setHeroBaseInfo(8, "unlockStatus", 1); },
         "Error: This is not exist 'heroID=8' in the Hero table"},
        {[](auto& m) {
             // The key is spelled "heroid" here but "heroID" by the field setter for the same
             // table. The comparison is case-sensitive, so each spelling is fixed separately.
             HeroBaseInfo hero;
             hero.heroID = 8;
             m.setHeroBaseInfo(hero);
         },
         "Error: This is not exist 'heroid=8' in the Hero table"},
        {[](auto& m) { m.setHeroLevelBaseInfo(1, 1, "moveSpeed", 2); },
         "Error: The type of the field \"moveSpeed\" in the HeroLevel table is \"float\""},
        {[](auto& m) { m.setHeroLevelBaseInfo(1, 9, "moveSpeed", 2.0f); },
         "Error: This is not exist 'heroid=1, heroLevel=9' in the HeroLevel table"},
        {[](auto& m) {
             // For hero levels the spelling is the other way round: the record setter writes
             // "heroID" and the field setter "heroid".
             HeroLevelBaseInfo row;
             row.heroID = 1;
             row.heroLevel = 9;
             m.setHeroLevelBaseInfo(row);
         },
         "Error: This is not exist 'heroID=1, heroLevel=9' in the HeroLevel table"},
        // towers and map configurations
        {[](auto& m) { m.setTowerBaseInfo(1, "towerName", 3); },
         "Error: The type of the field \"towerName\" in the Tower table is \"string\""},
        {[](auto& m) { m.setTowerLevelBaseInfo(1, "towerLevel", 5); },
         "Error: This is not exist 'towerLevel' in the TowerLevel table"},
        {[](auto& m) { m.setTowerLevelBaseInfo(1, "soldierTotal", std::string("5")); },
         "Error: The type of the field \"soldierTotal\" in the TowerLevel table is \"int\""},
        {[](auto& m) {
             // Only the key is filled in; the other fields keep their defaults, since the missing
             // row alone must cause the refusal.
             TowerLevelBaseInfo row;
             row.towerLevel = 31;
             m.setTowerLevelBaseInfo(row);
         },
         "Error: This is not exist 'towerLevel=31' in the TowerLevel table"},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 1, "moveSpeed", 1.5f); },
         "Error: This is not exist 'moveSpeed' in the MapConfig table"},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 1, "userID", 2); },
         "Error: This is not exist 'userID' in the MapConfig table"},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 1, "soldierSpeed", 40); },
         "Error: The type of the field \"soldierSpeed\" in the MapConfig table is \"float\""},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 1, "towerLevel", std::string("3")); },
         "Error: The type of the field \"towerLevel\" in the MapConfig table is \"int\""},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 3, "towerLevel", 3); },
         "Error: This is not exist 'mapID=4, userID=3' in the MapConfig table"},
        // login gifts
        {[](auto& m) { m.setLoginGiftBaseInfo(3, "giftID", 4); },
         "Error: It is not exist the field \"giftID\" in the LoginGift table"},
        {[](auto& m) { m.setLoginGiftBaseInfo(9, "rewardFinish", 1); },
         "Error: This is not exist 'giftID=9' in the LoginGift table"},
        {[](auto& m) { m.setLoginGiftRewardBaseInfo(1, "rewardCoin", 2.5f); },
         "Error: The type of the field \"rewardCoin\" in the LoginGiftReward table is \"int\""},
    };
    // One digest covers the whole run. If the final comparison fails, some refused call has
    // altered memory, but the digest does not tell which one; running the cases singly would.
    const std::string before = digest(*manager);
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of earlier calls out of this one's result.
        DebugCapture debug;
        c.call(*manager);
        std::vector<std::string> lines = debug.lines();
        // The task functions write their own log line first.
        if (!lines.empty() && lines.front().rfind("====>>>>", 0) == 0) lines.erase(lines.begin());
        // Comparing with a one-element list also proves that no statement ran: an UPDATE would
        // reach the same hook as a second line and make the lists differ.
        EXPECT_EQ(lines, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(digest(*manager), before);
}

// Each accepted write: the statement handed to the hook, the value in memory and the value in the file.
TEST_F(TableAccessTest, AcceptedSettersWriteMemoryAndFileWithTheStatedStatement) {
    // One accepted write, checked in three places: the statement text, the record in memory and
    // the column in the file. All three are needed, since a setter could update one and leave
    // another behind.
    struct Case {
        Call call;
        // The whole statement as the hook sees it, holding the value after clamping and formatting
        // rather than the one passed in. Coins of -50 must appear as 0, and 2.5f as 2.50.
        std::string statement;
        // Returns double so that int and float fields can share one column of the table. The
        // lambda also records which member a column belongs to: heroSkillB is heroSkill[1], and
        // heroSpeed of MapConfig is hero.moveSpeed.
        std::function<double(GameDataBaseManager&)> memory;
        // Written without the closing semicolon, which the loop appends. A query containing "*
        // 1000" is also a marker that sends the file check down its own branch.
        std::string fileQuery;
        // The value expected in memory. For a float field with no exact binary form it must be a
        // float literal: 4.99f widens to about 4.98999977, which EXPECT_DOUBLE_EQ would not accept
        // as 4.99.
        double expected;
    };
    // The lower bound depends on the field. Coins, towerID, currCount and waitTime stop at 0,
    // whereas achieveLevel and towerLevel stop at 1, so an achieveLevel of 0 is stored as 1.
    // showSwitch has no such bound and keeps -1. An out-of-range number is therefore corrected and
    // written, not refused like a wrong type. Some identifying columns can be set when they are
    // not the key of the row: soldierID in SoldierLevel and towerID in TowerLevel are accepted
    // because those rows are found by level.
    const Case cases[] = {
        {[](auto& m) { m.setUserInfo(0, "currCoins", -50); }, "UPDATE UserInfo SET currCoins = 0 WHERE userID = 0;",
         [](auto& m) { return m.getUserInfo().currCoins; }, "SELECT currCoins FROM UserInfo", 0},
        {[](auto& m) { m.setUserInfo(0, "achieveLevel", 0); }, "UPDATE UserInfo SET achieveLevel = 1 WHERE userID = 0;",
         [](auto& m) { return m.getUserInfo().achieveLevel; }, "SELECT achieveLevel FROM UserInfo", 1},
        {[](auto& m) { m.setUserInfo(0, "towerLevel", -3); }, "UPDATE UserInfo SET towerLevel = 1 WHERE userID = 0;",
         [](auto& m) { return m.getUserInfo().towerLevel; }, "SELECT towerLevel FROM UserInfo", 1},
        {[](auto& m) { m.setUserInfo(0, "towerID", -1); }, "UPDATE UserInfo SET towerID = 0 WHERE userID = 0;",
         [](auto& m) { return m.getUserInfo().towerID; }, "SELECT towerID FROM UserInfo", 0},
        {[](auto& m) { m.setGoodsBaseInfo(2, "goodsPrice", 4.99f); },
         "UPDATE Goods SET goodsPrice = 4.99 WHERE goodsID = 2;",
         [](auto& m) { return m.getGoodsBaseInfo(2).goodsPrice; }, "SELECT goodsPrice FROM Goods WHERE goodsID = 2",
         4.99f},
        {[](auto& m) { m.setGoodsBaseInfo(3, "buyTimes", 1); }, "UPDATE Goods SET buyTimes = 1 WHERE goodsID = 3;",
         [](auto& m) { return m.getGoodsBaseInfo(3).buyTimes; }, "SELECT buyTimes FROM Goods WHERE goodsID = 3", 1},
        {[](auto& m) { m.setPropBaseInfo(1, "currCount", -1); }, "UPDATE Prop SET currCount = 0 WHERE propID = 1;",
         [](auto& m) { return m.getPropBaseInfo(1).currCount; }, "SELECT currCount FROM Prop WHERE propID = 1", 0},
        {[](auto& m) { m.setPropBaseInfo(1, "waitTime", -2.5f); }, "UPDATE Prop SET waitTime = 0.00 WHERE propID = 1;",
         [](auto& m) { return m.getPropBaseInfo(1).waitTime; }, "SELECT waitTime FROM Prop WHERE propID = 1", 0},
        {[](auto& m) { m.setPropBaseInfo(1, "showSwitch", -1); }, "UPDATE Prop SET showSwitch = -1 WHERE propID = 1;",
         [](auto& m) { return m.getPropBaseInfo(1).showSwitch; }, "SELECT showSwitch FROM Prop WHERE propID = 1", -1},
        {[](auto& m) { m.setTaskBaseInfo(3, 1, "currCount", 2); },
         "UPDATE TaskList3 SET currCount = 2 WHERE taskID = 1;",
         [](auto& m) { return m.getTaskBaseInfo(3, 1).currCount; }, "SELECT currCount FROM TaskList3 WHERE taskID = 1",
         2},
        {[](auto& m) { m.setTalentBaseInfo(5, "learnCondition", 300); },
         "UPDATE Talent SET learnCondition = 300 WHERE talentID = 5;",
         [](auto& m) { return m.getTalentBaseInfo(5).learnCondition; },
         "SELECT learnCondition FROM Talent WHERE talentID = 5", 300},
        {[](auto& m) { m.setSkillLevelBaseInfo(3, 2, "skillWaitTime", 2.5f); },
         "UPDATE SkillLevel SET skillWaitTime = 2.50 WHERE skillID = 3 AND skillLevel = 2;",
         [](auto& m) { return m.getSkillLevelBaseInfo(3, 2).skillWaitTime; },
         "SELECT skillWaitTime FROM SkillLevel WHERE skillID = 3 AND skillLevel = 2", 2.5},
        {[](auto& m) { m.setSoldierLevelBaseInfo(3, "soldierID", 102); },
         "UPDATE SoldierLevel SET soldierID = 102 WHERE soldierLevel = 3;",
         [](auto& m) { return m.getSoldierLevelBaseInfo(3).soldierID; },
         "SELECT soldierID FROM SoldierLevel WHERE soldierLevel = 3", 102},
        {[](auto& m) { m.setHeroBaseInfo(2, "unlockStatus", 1); }, "UPDATE Hero SET unlockStatus = 1 WHERE heroID = 2;",
         [](auto& m) { return m.getHeroBaseInfo(2).unlockStatus; }, "SELECT unlockStatus FROM Hero WHERE heroID = 2",
         1},
        {[](auto& m) { m.setHeroBaseInfo(2, "heroSkillB", 6); }, "UPDATE Hero SET heroSkillB = 6 WHERE heroID = 2;",
         [](auto& m) { return m.getHeroBaseInfo(2).heroSkill[1]; }, "SELECT heroSkillB FROM Hero WHERE heroID = 2", 6},
        {[](auto& m) { m.setHeroLevelBaseInfo(3, 2, "moveSpeed", 1.25f); },
         "UPDATE HeroLevel SET moveSpeed = 1.25 WHERE heroID = 3 AND heroLevel = 2;",
         [](auto& m) { return m.getHeroLevelBaseInfo(3, 2).moveSpeed; },
         "SELECT moveSpeed FROM HeroLevel WHERE heroID = 3 AND heroLevel = 2", 1.25},
        // Reals go into the file with two decimals, while memory keeps the value until the next start.
        {[](auto& m) { m.setTowerLevelBaseInfo(4, "soldierDispatchSpeed", 1.257f); },
         "UPDATE TowerLevel SET soldierDispatchSpeed = 1.26 WHERE towerLevel = 4;",
         [](auto& m) { return m.getTowerLevelBaseInfo(4).soldierDispatchSpeed; },
         "SELECT soldierDispatchSpeed * 1000 FROM TowerLevel WHERE towerLevel = 4", 1.257f},
        {[](auto& m) { m.setTowerLevelBaseInfo(4, "towerID", 2); },
         "UPDATE TowerLevel SET towerID = 2 WHERE towerLevel = 4;",
         [](auto& m) { return m.getTowerLevelBaseInfo(4).towerID; },
         "SELECT towerID FROM TowerLevel WHERE towerLevel = 4", 2},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 1, "heroSpeed", 1.5f); },
         "UPDATE MapConfig SET heroSpeed = 1.50 WHERE mapID = 4 AND userID = 1;",
         [](auto& m) { return m.getMapConfigBaseInfo(4, 1).hero.moveSpeed; },
         "SELECT heroSpeed FROM MapConfig WHERE mapID = 4 AND userID = 1", 1.5},
        {[](auto& m) { m.setMapConfigBaseInfo(4, 1, "towerLevel", 3); },
         "UPDATE MapConfig SET towerLevel = 3 WHERE mapID = 4 AND userID = 1;",
         [](auto& m) { return m.getMapConfigBaseInfo(4, 1).tower.towerLevel; },
         "SELECT towerLevel FROM MapConfig WHERE mapID = 4 AND userID = 1", 3},
        {[](auto& m) { m.setMapBaseInfo(1, "mapStatus", 1); }, "UPDATE Map SET mapStatus = 1 WHERE mapID = 1;",
         [](auto& m) { return m.getMapBaseInfo(1).mapStatus; }, "SELECT mapStatus FROM Map WHERE mapID = 1", 1},
        {[](auto& m) { m.setLoginGiftBaseInfo(3, "rewardFinish", 1); },
         "UPDATE LoginGift SET rewardFinish = 1 WHERE giftID = 3;",
         [](auto& m) { return m.getLoginGiftBaseInfo(3).rewardFinish; },
         "SELECT rewardFinish FROM LoginGift WHERE giftID = 3", 1},
        {[](auto& m) { m.setLoginGiftRewardBaseInfo(2, "rewardExp", 15); },
         "UPDATE LoginGiftReward SET rewardExp = 15 WHERE rewardID = 2;",
         [](auto& m) { return m.getLoginGiftRewardBaseInfo(2).rewardExp; },
         "SELECT rewardExp FROM LoginGiftReward WHERE rewardID = 2", 15},
    };
    // All cases share one manager and one file, so their writes pile up. That is harmless while no
    // two cases set the same field of the same row and each one reads its value back at once; a
    // new case should keep to that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        DebugCapture debug;
        c.call(*manager);
        // Copied before the memory check, because reading a task record back logs a line of its
        // own. Taken later, the list for the TaskList3 case would hold that extra line.
        std::vector<std::string> lines = debug.lines();
        // Only the task setter writes this prefix. rfind with position 0 matches at the very start
        // of the line, so a statement that merely contained the arrows would stay in the list.
        if (!lines.empty() && lines.front().rfind("====>>>>", 0) == 0) lines.erase(lines.begin());
        EXPECT_EQ(lines, std::vector<std::string>{c.statement});
        EXPECT_DOUBLE_EQ(c.memory(*manager), c.expected);
        double stored = queryReal(c.fileQuery + ";");
        // Here the file and memory differ on purpose, so expected cannot serve for both. 1.257f
        // stays in memory while 1.26 is stored, and the scaled query returns 1260 where an
        // unrounded value would give about 1257.
        if (c.fileQuery.find("* 1000") != std::string::npos) {
            EXPECT_DOUBLE_EQ(stored, 1260.0);
        } else {
            // The file holds the decimal value 4.99 while expected holds the widened float, about
            // 2.3e-7 less. The tolerance of 1e-6 absorbs that gap yet is far below the 0.01 step
            // of the stored reals.
            EXPECT_NEAR(stored, c.expected, 1e-6);
        }
    }
}

// The text holds what would change a statement if it were pasted in unescaped: a quote that ends
// the literal, a semicolon that ends the statement and a comment mark that hides the rest,
// including the WHERE clause. It must come back unchanged from memory and from the file, without
// doubled quotes.
TEST_F(TableAccessTest, TextsWithQuotesAreStoredAsGiven) {
    const std::string text = "Rock 'n' roll; DROP TABLE Talent; --";
    manager->setTalentBaseInfo(4, "talentName", text);
    manager->setSkillBaseInfo(2, "skillDesc", text);
    manager->setTowerBaseInfo(1, "towerName", text);
    EXPECT_EQ(manager->getTalentBaseInfo(4).talentName, text);
    // This query runs after all three writes, so it also shows that the Talent table is still
    // there.
    EXPECT_EQ(queryText("SELECT talentName FROM Talent WHERE talentID = 4;"), text);
    EXPECT_EQ(queryText("SELECT skillDesc FROM Skill WHERE skillID = 2;"), text);
    EXPECT_EQ(queryText("SELECT towerName FROM Tower WHERE towerID = 1;"), text);
    // If the comment mark had cut off the WHERE clause, every tower would now carry the new name.
    EXPECT_EQ(queryText("SELECT towerName FROM Tower WHERE towerID = 2;"), "Stone Keep")
        << "only the first row changes";
}

// Changes one row in each of five tables through whole records, checks three of the statements,
// then drops the instance and loads the file again. The second load is what proves the rows were
// stored, since the first instance would answer from its own memory.
TEST_F(TableAccessTest, RecordSettersReplaceTheRowAndSurviveARestart) {
    // A record setter writes every column, so each record starts as a copy of the current row.
    // Starting from a default record would overwrite the columns this test does not mention.
    GoodsBaseInfo goods = manager->getGoodsBaseInfo(1);
    goods.goodsName = "renamed";
    goods.goodsPrice = 3.333f;
    goods.coinCount = 3210;
    PropBaseInfo prop = manager->getPropBaseInfo(2);
    // Record setters apply the same bounds as field setters: -4 becomes 0 and the radius of -1
    // becomes 0.00, while showSwitch keeps its -1.
    prop.currCount = -4;
    prop.validRadius = -1.0f;
    prop.showSwitch = -1;
    MapConfigBaseInfo config = manager->getMapConfigBaseInfo(24, 3);
    config.tower.soldierTotal = 55;
    config.hero.attackWaitTime = 1.5f;
    TaskBaseInfo task = manager->getTaskBaseInfo(8, 2);
    task.taskDesc = "It's done";
    task.finishStatus = 2;
    HeroBaseInfo hero = manager->getHeroBaseInfo(3);
    // The record holds both skills in one array, so a single call replaces the pair; the field
    // setter reaches them one column at a time.
    hero.heroSkill = {5, 4};

    // Opened after the records have been read, so the log line of getTaskBaseInfo is not among the
    // captured lines.
    DebugCapture debug;
    manager->setGoodsBaseInfo(goods);
    manager->setPropBaseInfo(prop);
    manager->setMapConfigBaseInfo(config);
    manager->setTaskBaseInfo(8, task);
    manager->setHeroBaseInfo(hero);
    // Asking for exactly one line with this beginning catches a statement that is missing and one
    // that is sent twice. The price 3.333 is already cut to 3.33 here.
    EXPECT_EQ(debug
                  .starting("REPLACE INTO Goods (goodsID, goodsType, goodsName, goodsDesc, goodsPrice, coinCount, "
                            "addRate, buyTimes, showSwitch) VALUES (1, 0, 'renamed', 'A purse of 3000 coins.', 3.33, "
                            "3210, 0.10, 0, 1);")
                  .size(),
              1u);
    EXPECT_EQ(debug
                  .starting("REPLACE INTO Prop (propID, propType, propName, propDesc, salePrice, currCount, "
                            "upperLimit, validValue, validRadius, validTime, waitTime, showSwitch) VALUES (2, 2, "
                            "'Lightning', 'Strikes every tower of the side it falls on.', 150, 0, 9, 12.00, 0.00, "
                            "0.00, 25.00, -1);")
                  .size(),
              1u);
    // The task statement has its own form: no space before the column list, and quotes even around
    // the numeric ID. The quote in "It's done" is doubled for SQL. The expected text stops after
    // the description, so the remaining values are left to the checks made after the reload.
    EXPECT_EQ(debug
                  .starting("REPLACE INTO TaskList8(taskID, taskName, taskDesc, currCount, targetCount, "
                            "targetCondition, rewardType, rewardPoint, rewardCoins, finishStatus, showSwitch) "
                            "VALUES('2', 'Chapter 3', 'It''s done', ")
                  .size(),
              1u);
    // The clamped count is in memory straight away, not only after a reload, so the running game
    // and the file agree.
    EXPECT_EQ(manager->getPropBaseInfo(2).currCount, 0);

    // The fixture's manager was obtained before this release, so from here on records are read
    // through the pointer that loadAll returns.
    GameDataBaseManager::releaseInstance();
    // REPLACE removes a row only when the new one conflicts with its key. A count of six would
    // mean the renamed goods had been added beside the old row.
    EXPECT_EQ(queryInt("SELECT count(*) FROM Goods;"), 5) << "REPLACE replaced the row";
    auto* reloaded = loadAll();
    EXPECT_EQ(reloaded->getGoodsBaseInfo(1).goodsName, "renamed");
    // The third decimal of 3.333 was lost when the row was written, so the reloaded price is 3.33.
    EXPECT_EQ(reloaded->getGoodsBaseInfo(1).goodsPrice, 3.33f);
    EXPECT_EQ(reloaded->getGoodsBaseInfo(1).coinCount, 3210);
    EXPECT_EQ(reloaded->getPropBaseInfo(2).currCount, 0);
    EXPECT_EQ(reloaded->getPropBaseInfo(2).validRadius, 0.0f);
    EXPECT_EQ(reloaded->getPropBaseInfo(2).showSwitch, -1);
    EXPECT_EQ(reloaded->getMapConfigBaseInfo(24, 3).tower.soldierTotal, 55);
    EXPECT_EQ(reloaded->getMapConfigBaseInfo(24, 3).hero.attackWaitTime, 1.5f);
    EXPECT_EQ(reloaded->getTaskBaseInfo(8, 2).taskDesc, "It's done");
    EXPECT_EQ(reloaded->getTaskBaseInfo(8, 2).finishStatus, 2);
    EXPECT_EQ(reloaded->getHeroBaseInfo(3).heroSkill, (std::array<int, 2>{5, 4}));
}

// The player table holds a single row with userID 0, and the setter protects that. The record asks
// for userID 5, but the statement must carry 0; otherwise REPLACE would find no conflict and
// insert a second player. Coins of -10 become 0 and the achieveLevel of 0 becomes 1, while the
// valid heroLevel of 4 passes through unchanged.
TEST_F(TableAccessTest, PlayerRecordSetterClampsKeepsTheHeroLevelAndNeverAddsARow) {
    UserInfo record = manager->getUserInfo();
    record.userID = 5;
    record.currCoins = -10;
    record.achieveLevel = 0;
    record.heroID = 2;
    record.heroLevel = 4;
    DebugCapture debug;
    manager->setUserInfo(record);
    EXPECT_TRUE(
        debug.has("REPLACE INTO UserInfo (userID, maxMapID, currMapID, currCoins, achievePoint, achieveLevel, "
                  "towerID, towerLevel, heroID, heroLevel) VALUES (0, 0, 0, 0, 0, 1, 1, 1, 2, 4);"));
    EXPECT_EQ(queryInt("SELECT count(*) FROM UserInfo;"), 1);
    EXPECT_EQ(queryInt("SELECT heroLevel FROM UserInfo WHERE userID = 0;"), 4);
    EXPECT_EQ(manager->getUserInfo().userID, 0);

    // The same record is sent again with only the hero level changed. Like the other levels it
    // starts at 1, so 0 is raised both in memory and in the file.
    record.heroLevel = 0;
    manager->setUserInfo(record);
    EXPECT_EQ(manager->getUserInfo().heroLevel, 1);
    EXPECT_EQ(queryInt("SELECT heroLevel FROM UserInfo WHERE userID = 0;"), 1);
}

// Puts out-of-range values into the file directly, past the setters, and checks that loading
// applies the same bounds. Without this, a value no setter would accept could still enter memory
// through the file.
TEST_F(TableAccessTest, LoadersKeepWhatTheyReadAsTheSettersKeepWhatTheyWrite) {
    struct Case {
        const char* sql;
        std::function<int(GameDataBaseManager&)> read;
        int loaded;
    };
    // SQLite integers have 64 bits, so a column can hold more than an int. Plain narrowing would
    // turn 5000000000 into 705032704; the loader must stop at INT_MAX instead. Narrowing
    // 3000000000 would even give a negative number, which the lower bound would then turn into 0.
    // A NULL towerLevel loads as the lowest level, 1.
    const Case cases[] = {
        {"UPDATE UserInfo SET currCoins = 5000000000;", [](auto& m) { return m.getUserInfo().currCoins; }, INT_MAX},
        {"UPDATE UserInfo SET currCoins = -50;", [](auto& m) { return m.getUserInfo().currCoins; }, 0},
        {"UPDATE UserInfo SET currCoins = -5000000000;", [](auto& m) { return m.getUserInfo().currCoins; }, 0},
        {"UPDATE UserInfo SET achieveLevel = 0;", [](auto& m) { return m.getUserInfo().achieveLevel; }, 1},
        {"UPDATE UserInfo SET towerLevel = NULL;", [](auto& m) { return m.getUserInfo().towerLevel; }, 1},
        {"UPDATE UserInfo SET maxMapID = -3;", [](auto& m) { return m.getUserInfo().maxMapID; }, 0},
        {"UPDATE Prop SET currCount = -2 WHERE propID = 1;", [](auto& m) { return m.getPropBaseInfo(1).currCount; }, 0},
        {"UPDATE Goods SET coinCount = 3000000000 WHERE goodsID = 0;",
         [](auto& m) { return m.getGoodsBaseInfo(0).coinCount; }, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case starts from a newly built database, so the UPDATE of one case cannot affect
        // the value read in the next.
        buildFromContent(playerDatabase(), {});
        // The connection is a temporary that closes at the end of this statement, so the change is
        // committed and the handle gone before loadAll reads the file.
        SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE).exec(c.sql);
        // The order matters: the reset drops the instances that hold the old data, the version
        // code is then set on the new GameDataManager, and only after that are the tables loaded.
        // The manager pointer must be assigned again because the one from the previous round
        // belongs to a dropped instance.
        resetSingletons();
        GameDataManager::getInstance()->setVersionCode(153051);
        manager = loadAll();
        // Stops the whole test, since a value read after a failed load would say nothing about the
        // bounds and might match by chance.
        ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
        EXPECT_EQ(c.read(*manager), c.loaded);
    }
}

// The count is held between 0 and a capacity of 4: 7 is cut to 4 and -1 raised to 0, while 4
// itself is allowed.
TEST_F(TableAccessTest, PropCountIsKeptWithinTheCapacity) {
    DebugCapture debug;
    // The first element names std::pair so that the type of the list can be deduced; the bare
    // braces after it then take the same type.
    for (auto [given, kept] : {std::pair{2, 2}, {7, 4}, {-1, 0}, {4, 4}}) {
        manager->setPropBaseInfoCount(given);
        EXPECT_EQ(manager->getPropInfo().count, kept) << given;
    }
    // The message gives both the rejected number and the one kept, so the log shows what happened
    // to the value.
    EXPECT_TRUE(debug.has("Error: setPropBaseInfoCount(7) is outside 0 to 4; 4 is kept"));
}

// The four calls produce six lines: one for each getter and two for each setter, the log line
// followed by its outcome. The results of the getters are dropped because only their logging
// matters here. Type 9 has no list and type 12 is refused, yet both calls are logged.
TEST_F(TableAccessTest, TaskFunctionsWriteTheirLogLineFirst) {
    DebugCapture debug;
    manager->getTaskTypeInfo(9);
    manager->getTaskBaseInfo(3, 1);
    manager->setTaskBaseInfo(12, 0, "finishStatus", 1);
    manager->setTaskBaseInfo(1, 0, "taskName", std::string("x"));
    // An assertion that ends the test, because indexing past the end of a shorter list would be
    // undefined behaviour.
    ASSERT_GE(debug.lines().size(), 6u);
    // The escaped bytes belong to the expected text. A hex escape runs on for as long as hex
    // digits follow, so this literal works because the next letter is n; a name starting with a to
    // f would need the string split there.
    EXPECT_EQ(debug.lines()[0], "====>>>>getTaskTypeInfo\xef\xbc\x8cnTaskType=9");
    EXPECT_EQ(debug.lines()[1], "====>>>>getTaskBaseInfo\xef\xbc\x8cnTaskType=3, nTaskID=1");
    EXPECT_EQ(debug.lines()[2],
              "====>>>>setTaskBaseInfo\xef\xbc\x8cnTaskType=12, nTaskID=0, strFieldName=finishStatus, nFieldValue=1");
    // Index 3 is passed over: it holds the refusal of type 12, whose text is checked with the
    // other refusals. The string overload labels its value strFieldValue, where the int overload
    // above writes nFieldValue.
    EXPECT_EQ(debug.lines()[4],
              "====>>>>setTaskBaseInfo\xef\xbc\x8cnTaskType=1, nTaskID=0, strFieldName=taskName, strFieldValue=x");
    EXPECT_EQ(debug.lines()[5], "UPDATE TaskList1 SET taskName = 'x' WHERE taskID = 0;");
}
