// The end of a battle: the decision when a main city falls, the unlock of the next map, the result step 0.2 s
// later on the paused battle, the stars, task rows and totals as the database holds them afterwards, the rate
// prompt or the result screen, and the one-time map-entry events.
#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Classes/SDK/Bridge/HostForTest.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/files/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "support/BattleTest.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

class GameLayerEndTest : public BattleTest {
protected:
    // Player towers 1 (main city, 2 stars) and 2 (1 star), side 1's main city 3 (none): 1 - 2 - 3.
    GameLayer* start(int mapId) {
        setSide(mapId, 1, 1, 5, 30, 1000, 1000);
        FixtureMap map = FixtureMap::line({0, 0, 1});
        map.towers[0].stars = 2;
        map.towers[1].stars = 1;
        map.towers[1].mainCity = false;
        map.towers[2].stars = 0;
        installMap(mapId, map);
        return startBattle(mapId);
    }
    Soldier* spawn(int side, int from, int to, Vec2 at) {
        battle()->setCurrMoveSoldierCount(side, from, 1);
        battle()->onDispatchSoldier(side, from, side, to, 1);
        Soldier* soldier = battle()->getSoldiers().at(side).rbegin()->second;
        soldier->stopAllActions();
        soldier->setPosition(at);
        return soldier;
    }
    // A main city falls in the next frame: the enemy's to the player (`win`), else the player's to side 1.
    void decide(bool win) {
        GameLayer* b = battle();
        const int fallen = win ? 3 : 1;
        const int side = win ? 1 : 0;
        Tower* t = tower(side, fallen);
        // A hero standing at the city would take the blow first.
        if (b->getHeroes().count(side)) b->getHeroes().at(side)->setPosition(Vec2(640, 650));
        b->setCurrIdleSoldierCount(side, fallen, -t->getCurrIdleSoldierCount());
        spawn(win ? 0 : 1, win ? 2 : 3, fallen, nodePosition(fallen));
        step();
        ASSERT_TRUE(b->isGameOver());
        ASSERT_EQ(b->getWinUserID(), win ? 0 : 1);
    }
    // The player's kills: soldiers that run into an own tower count one each.
    void makeKills(int n) {
        for (int i = 0; i < n; ++i)
            spawn(0, 1, 2, nodePosition(2) + Vec2(float(i % 5) * 4 - 8, float(i / 5) * 4 - 10));
        step();
    }
    // A column of the player's database file, read afresh.
    static int stored(const std::string& query) {
        SQLite::Database db(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db");
        return db.execAndGet(query).getInt();
    }
    static std::vector<std::pair<int, int>> rows(int type) {
        std::vector<std::pair<int, int>> out;
        SQLite::Database db(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db");
        SQLite::Statement q(db,
                            "SELECT currCount, finishStatus FROM TaskList" + std::to_string(type) + " ORDER BY taskID");
        while (q.executeStep())
            out.emplace_back(q.getColumn(0).getInt(), q.getColumn(1).getInt());
        return out;
    }
    static std::vector<std::string> events(const std::string& method) {
        std::vector<std::string> found;
        for (const std::string& call : testing_support::takeHostCalls())
            if (call.rfind(method + "(", 0) == 0) found.push_back(call.substr(call.find(' ') + 1));
        return found;
    }
    bool hasPopup(int tag) const { return battle()->getChildByTag(tag) != nullptr; }
};

} // namespace

// A result whose last write is refused is not stored at all: no map unlocked, no stars, no task counted, no coins;
// the result screen still follows, showing no coins granted.
TEST_F(GameLayerEndTest, AResultThatCannotBeStoredLeavesNothingOfItOnDisk) {
    OSTROVEL_START_HOST();
    setUser("maxMapID", 5);
    ASSERT_NE(start(5), nullptr);
    GameLayer* b = battle();
    makeKills(3);
    auto content = [] {
        std::string out;
        SQLite::Database db(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db");
        for (const char* sql : {"SELECT group_concat(maxMapID || '/' || currCoins) FROM UserInfo",
                                "SELECT group_concat(mapStatus || '/' || mapStar) FROM Map",
                                "SELECT group_concat(currCount || '/' || finishStatus) FROM TaskList2",
                                "SELECT group_concat(currCount || '/' || finishStatus) FROM TaskList6",
                                "SELECT group_concat(currCount || '/' || finishStatus) FROM TaskList7"})
            out += db.execAndGet(sql).getString() + "\n";
        return out;
    };
    const std::string before = content();
    SQLite::Database(engine::FileSystem::getInstance().getWritablePath() + "KelvarinDB.db", SQLite::OPEN_READWRITE)
        .exec(
            "CREATE TRIGGER refuse BEFORE UPDATE OF currCoins ON UserInfo BEGIN SELECT RAISE(ABORT, 'refused'); "
            "END;");
    decide(true);
    step(14);
    ASSERT_TRUE(b->isResultDone());
    EXPECT_EQ(content(), before);
    EXPECT_EQ(GameDataBaseManager::getInstance()->getUserInfo().maxMapID, 5) << "memory follows the file";
    step(30);
    engine::Node* result = b->getChildByTag(GameLayer::kResultLayerTag);
    ASSERT_NE(result, nullptr);
    auto* coins = dynamic_cast<engine::ui::GlyphText*>(seekNodeByName(result, "AtlasLabel_CoinNum"));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "0");
}

TEST_F(GameLayerEndTest, AWinOnTheHighestMapUnlocksTheNextAndItsResultFollowsTheRatePrompt) {
    OSTROVEL_START_HOST();
    setUser("heroID", 1);
    setUser("maxMapID", 7);
    ASSERT_NE(start(7), nullptr);
    GameLayer* b = battle();
    makeKills(4);
    testing_support::takeHostCalls();
    const int coins = stored("SELECT currCoins FROM UserInfo");
    decide(true);
    EXPECT_TRUE(b->isPause()) << "the decided battle stands still";
    // The result step waits 0.2 s on the paused battle, and runs; the whole result is stored there, in one change.
    step(6);
    EXPECT_FALSE(b->isResultDone());
    EXPECT_EQ(stored("SELECT maxMapID FROM UserInfo"), 7) << "nothing of the result is stored before it";
    step(8);
    ASSERT_TRUE(b->isResultDone());
    EXPECT_EQ(stored("SELECT maxMapID FROM UserInfo"), 8);
    EXPECT_EQ(stored("SELECT mapStatus FROM Map WHERE mapID = 8"), 1);
    EXPECT_EQ(stored("SELECT mapStar FROM Map WHERE mapID = 7"), 3);
    EXPECT_EQ(stored("SELECT currCoins FROM UserInfo"), coins + stored("SELECT rewardCoin3 FROM Map WHERE mapID = 7"))
        << "the star coins with it, before the rate prompt";
    // Stars: the player's standing towers (2 + 1, and the taken main city's none); one tower gained.
    EXPECT_EQ(b->getStarNum(), 3);
    EXPECT_EQ(b->getGainTowerCount(), 1);
    EXPECT_EQ(rows(TaskType::MapLevel).at(7), std::make_pair(3, int(FinishStatus::Finished)));
    EXPECT_EQ(rows(TaskType::Hero).at(HeroTask::HeroWins).first, 1) << "won with a hero";
    EXPECT_EQ(rows(TaskType::DestroyTower).at(0).first, 1);
    EXPECT_EQ(rows(TaskType::KillSoldier).at(0).first, b->getKillSoldierCount());
    EXPECT_GE(b->getKillSoldierCount(), 5);
    const std::vector<std::string> tasks = events("uploadUMengEvent");
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), "TaskEvent,Task_02_07_Finish"), tasks.end());
    // Map 7 while not rated: the rate prompt first, the result screen 0.2 s after it closes.
    EXPECT_TRUE(hasPopup(GameLayer::kRateLayerTag));
    EXPECT_FALSE(hasPopup(GameLayer::kResultLayerTag));
    b->callbackCloseRateLayer(nullptr);
    step(6);
    EXPECT_FALSE(hasPopup(GameLayer::kResultLayerTag));
    step(8);
    EXPECT_TRUE(hasPopup(GameLayer::kResultLayerTag));
}

TEST_F(GameLayerEndTest, WinsUnlockOnlyFromTheHighestMapAndPromptOnlyOnTheirMaps) {
    struct Case {
        int map;
        int maxMapID;
        bool rated;
        int maxAfter;
        int popup; // 1 the rate prompt, 2 the result screen
    };
    const Case cases[] = {
        {43, 43, false, 44, 1}, // the last map but one still unlocks the last; (43 - 4) is a multiple of 3
        {44, 44, false, 44, 2}, // the last map unlocks nothing; (44 - 4) is no multiple of 3
        {3, 10, false, 10, 2},  // an older map: no unlock; maps below 4 never prompt
        {10, 10, false, 11, 1}, {10, 10, true, 11, 2}, // rated already
    };
    for (const Case& c : cases) {
        GameDataManager::getInstance()->setBoolForKey("isRated", c.rated);
        setUser("maxMapID", c.maxMapID);
        ASSERT_NE(start(c.map), nullptr);
        decide(true);
        step(14);
        EXPECT_EQ(stored("SELECT maxMapID FROM UserInfo"), c.maxAfter) << c.map;
        if (c.maxAfter > c.maxMapID) {
            EXPECT_EQ(stored("SELECT mapStatus FROM Map WHERE mapID = " + std::to_string(c.maxAfter)), 1) << c.map;
        }
        EXPECT_EQ(battle()->getResultPopup(), c.popup) << c.map;
    }
    // Map 44 was the last of module 2: its module task is done.
    EXPECT_EQ(rows(TaskType::MapModule).at(2), std::make_pair(1, int(FinishStatus::Finished)));
    EXPECT_EQ(rows(TaskType::MapModule).at(0).first, 0);
}

TEST_F(GameLayerEndTest, ALossWritesOnlyTheKillTotals) {
    setUser("heroID", 2);
    ASSERT_NE(start(12), nullptr);
    GameLayer* b = battle();
    makeKills(6);
    b->updateHeroKillSoldiers(b->getHeroes().at(0), 2);
    decide(false);
    step(14);
    ASSERT_TRUE(b->isResultDone());
    EXPECT_EQ(b->getStarNum(), 0);
    EXPECT_EQ(b->getGainTowerCount(), 0);
    EXPECT_EQ(stored("SELECT maxMapID FROM UserInfo"), 0);
    EXPECT_EQ(rows(TaskType::MapLevel).at(12).first, 0);
    EXPECT_EQ(rows(TaskType::Hero).at(HeroTask::HeroWins).first, 0);
    EXPECT_EQ(rows(TaskType::DestroyTower).at(0).first, 0);
    EXPECT_EQ(rows(TaskType::KillSoldier).at(0).first, 6);
    EXPECT_EQ(rows(TaskType::Hero).at(HeroTask::HeroKills).first, 2);
    EXPECT_EQ(rows(TaskType::Hero).at(HeroTask::HeroKillsMore).first, 2);
    EXPECT_EQ(b->getResultPopup(), 2) << "the result screen after a loss";
}

TEST_F(GameLayerEndTest, RunningTotalsGoIntoEveryUnfinishedRowAndHoldAtTheIntMaximum) {
    OSTROVEL_START_HOST();
    // Four soldier-kill rows with targets 200, 1000, 3000 and 8000, all at 180.
    for (int id = 0; id < 4; ++id)
        GameDataBaseManager::getInstance()->setTaskBaseInfo(TaskType::KillSoldier, id, "currCount", 180);
    ASSERT_NE(start(12), nullptr);
    makeKills(30);
    testing_support::takeHostCalls();
    decide(false);
    step(14);
    using Rows = std::vector<std::pair<int, int>>;
    EXPECT_EQ(rows(TaskType::KillSoldier), (Rows{{210, 1}, {210, 0}, {210, 0}, {210, 0}}));
    const std::vector<std::string> tasks = events("uploadUMengEvent");
    EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "TaskEvent,Task_07_00_Finish"), 1);

    // Totals near the int maximum stop there instead of wrapping below 0.
    for (int id = 1; id < 4; ++id)
        GameDataBaseManager::getInstance()->setTaskBaseInfo(TaskType::KillSoldier, id, "currCount", INT_MAX - 10);
    ASSERT_NE(start(12), nullptr);
    makeKills(30);
    decide(false);
    step(14);
    EXPECT_EQ(rows(TaskType::KillSoldier).at(1).first, INT_MAX);
    EXPECT_EQ(rows(TaskType::KillSoldier).at(0).first, 210) << "a finished row keeps its count";
    // The battle's own counters hold too.
    setUser("heroID", 1);
    ASSERT_NE(start(12), nullptr);
    GameLayer* b = battle();
    Hero* hero = b->getHeroes().at(0);
    b->updateHeroKillSoldiers(hero, INT_MAX);
    b->updateHeroKillSoldiers(hero, INT_MAX);
    EXPECT_EQ(b->getHeroKillSoldierCount(), INT_MAX);
    EXPECT_GT(b->getHeroExp(), 0);
}

TEST_F(GameLayerEndTest, TheDecidedBattleTakesNoMoreOrdersFromItsHud) {
    ASSERT_NE(start(12), nullptr);
    GameLayer* b = battle();
    decide(true);
    for (const char* name : {"PasueButton", "Button_LuckBox", "HeroIconButton", "BuyPropButton_0", "BuyPropButton_3"}) {
        auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(b, name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isTouchEnabled()) << name;
    }
    // Nor from a drag.
    EXPECT_FALSE(b->beginTowerDrag(nodePosition(1)));
    EXPECT_FALSE(b->dispatchByDrag(nodePosition(2)));
}

TEST_F(GameLayerEndTest, EachMapEntryEventIsSentOncePerInstallation) {
    OSTROVEL_START_HOST();
    struct Case {
        int map;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{4, {"d7lt2y"}}, {4, {}}, {5, {}}, {0, {"e5vp0k"}}, {39, {"b5ry1h"}}};
    for (const Case& c : cases) {
        testing_support::takeHostCalls();
        ASSERT_NE(start(c.map), nullptr);
        EXPECT_EQ(events("uploadAdjustEvent"), c.sent) << c.map;
    }
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("UploadEnterGameLayerMapID_001", false));
    EXPECT_TRUE(GameDataManager::getInstance()->getBoolForKey("UploadEnterGameLayerMapID_004", false));
    EXPECT_FALSE(GameDataManager::getInstance()->getBoolForKey("UploadEnterGameLayerMapID_009", false));
}
