// Changes stored whole: one transaction of the game database for every setter and settings write inside a
// change, memory put back when it is not stored, effects after the storing, and the settings journal that carries
// a change's settings over a crash between the two files.
#include "DataTestSupport.h"

#include "Data/GameDataChange.h"

using namespace data_test;

namespace {

class GameDataChangeTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        installShipped();
        // A trigger that refuses one value, so that a statement fails in the middle of a change.
        buildFromContent(playerDatabase(), {});
        SQLite::Database(playerDatabase(), SQLite::OPEN_READWRITE)
            .exec(
                "CREATE TRIGGER refuse BEFORE UPDATE OF currCount ON Prop WHEN NEW.currCount = 99 "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        GameDataManager::getInstance()->setVersionCode(153051);
        manager = loadAll();
        ASSERT_FALSE(manager->isLoadFailed()) << manager->getLoadError();
    }

    // What a change may touch, in memory, in the file and in the settings file.
    std::string state() {
        std::string out = "memory " + std::to_string(manager->getUserInfo().currCoins) + "/" +
                          std::to_string(manager->getPropBaseInfo(1).currCount) + "/" +
                          std::to_string(manager->getTalentBaseInfo(3).learnState) + "/" +
                          std::to_string(GameDataManager::getInstance()->getCurrVideoTime()) + "/" +
                          std::to_string(GameDataManager::getInstance()->getIntegerForKey("UseCoinCount", 0));
        out += " file " + std::to_string(queryInt("SELECT currCoins FROM UserInfo;")) + "/" +
               std::to_string(queryInt("SELECT currCount FROM Prop WHERE propID = 1;")) + "/" +
               std::to_string(queryInt("SELECT learnState FROM Talent WHERE talentID = 3;"));
        return out + " settings " + settingsFile();
    }
    std::string settingsFile() { return readText(engine::SettingsStore::getInstance().filePath()); }

    // A purchase of the shape every flow has: coins, a row of another table, a settings value, a report.
    void purchase(int propCount, std::vector<std::string>& reports) {
        manager->setUserInfo(0, "currCoins", manager->getUserInfo().currCoins - 100);
        manager->setPropBaseInfo(1, "currCount", propCount);
        manager->setTalentBaseInfo(3, "learnState", 1);
        GameDataManager::getInstance()->setCurrVideoTime(2);
        GameDataManager::getInstance()->setIntegerForKey("UseCoinCount", 100);
        GameDataChange::whenStored([this, &reports] {
            // By now the file holds the change.
            reports.push_back("reported at " + std::to_string(queryInt("SELECT currCoins FROM UserInfo;")));
        });
    }

    GameDataBaseManager* manager = nullptr;
};

} // namespace

TEST_F(GameDataChangeTest, AChangeIsStoredWholeAndWhatWaitsForItRunsAfter) {
    const int coins = manager->getUserInfo().currCoins;
    std::vector<std::string> reports;
    {
        GameDataChange change;
        EXPECT_TRUE(GameDataChange::isOpen());
        purchase(3, reports);
        EXPECT_EQ(manager->getUserInfo().currCoins, coins - 100) << "the change reads its own writes";
        EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo;"), coins) << "nothing is in the file before the commit";
        EXPECT_EQ(settingsFile().find("UseCoinCount"), std::string::npos) << "nor in the settings file";
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(change.commit());
    }
    EXPECT_FALSE(GameDataChange::isOpen());
    EXPECT_EQ(reports, std::vector<std::string>{"reported at " + std::to_string(coins - 100)});
    EXPECT_EQ(queryInt("SELECT currCount FROM Prop WHERE propID = 1;"), 3);
    EXPECT_EQ(queryInt("SELECT learnState FROM Talent WHERE talentID = 3;"), 1);
    EXPECT_NE(settingsFile().find("key=\"UseCoinCount\" type=\"int\" value=\"100\""), std::string::npos);
    EXPECT_NE(settingsFile().find("key=\"currvideotime\" type=\"int\" value=\"2\""), std::string::npos);

    // Outside a change a report runs at once.
    GameDataChange::whenStored([&reports] { reports.push_back("at once"); });
    EXPECT_EQ(reports.back(), "at once");
}

// A change that is not stored leaves memory, the file and the settings as they were, however far it got: a
// failing statement loses it (the ones after it are not run, so none is stored on its own), and so does a change
// never committed.
TEST_F(GameDataChangeTest, AChangeThatIsNotStoredLeavesEverythingAsItWas) {
    const std::string before = state();
    DebugCapture debug;
    for (bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "a statement fails" : "never committed");
        std::vector<std::string> reports;
        {
            GameDataChange change;
            purchase(failing ? 99 : 3, reports);
            if (failing) {
                EXPECT_FALSE(change.commit());
            }
        }
        EXPECT_FALSE(GameDataChange::isOpen());
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(reports.empty()) << "nothing is reported of a change not stored";
    }
    EXPECT_FALSE(
        debug.starting("Error: not run, an earlier statement of its transaction failed: UPDATE Talent").empty());

    // The next change is not touched by the lost ones.
    std::vector<std::string> reports;
    GameDataChange change;
    purchase(4, reports);
    EXPECT_TRUE(change.commit());
    EXPECT_EQ(queryInt("SELECT currCount FROM Prop WHERE propID = 1;"), 4);
}

// Inner changes join the outermost: nothing is stored before it commits, and an inner one that fails or is left
// uncommitted loses the whole.
TEST_F(GameDataChangeTest, NestedChangesAreStoredWithTheOutermostOnly) {
    const std::string before = state();
    const int coins = manager->getUserInfo().currCoins;
    {
        GameDataChange outer;
        {
            GameDataChange inner;
            manager->setUserInfo(0, "currCoins", coins + 1);
            EXPECT_TRUE(inner.commit()) << "whole so far";
        }
        EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo;"), coins) << "an inner commit stores nothing";
        manager->setPropBaseInfo(1, "currCount", 2);
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(queryInt("SELECT currCoins FROM UserInfo;"), coins + 1);
    EXPECT_EQ(queryInt("SELECT currCount FROM Prop WHERE propID = 1;"), 2);

    const std::string stored = state();
    {
        GameDataChange outer;
        manager->setUserInfo(0, "currCoins", coins + 50);
        {
            GameDataChange inner;
            manager->setTalentBaseInfo(3, "learnState", 1);
        } // left uncommitted
        manager->setPropBaseInfo(1, "currCount", 3);
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(state(), stored);
    EXPECT_NE(stored, before);
}

// Another program holding the file keeps the commit from taking it: the change is lost as a whole, memory is put
// back, and the player is told as of any failed write.
TEST_F(GameDataChangeTest, ACommitThatCannotTakeTheFileLosesTheChange) {
    const std::string before = state();
    WarningCapture warnings;
    std::vector<std::string> reports;
    {
        SQLite::Database reader(playerDatabase());
        reader.exec("BEGIN;");
        reader.execAndGet("SELECT count(*) FROM UserInfo;"); // a read lock held till the end of the block
        GameDataChange change;
        purchase(3, reports);
        EXPECT_FALSE(change.commit());
    }
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(warnings.contains("a change to the saved game " + playerDatabase() + " could not be written"))
        << warnings.text();
}

// The settings of a change go into the database with it and to the settings file after it: a crash between the
// two leaves them in the database's journal, and the next start copies them over, unless the settings file has
// them already or a new day has given the day's values anew since.
TEST_F(GameDataChangeTest, TheSettingsOfAStoredChangeReachTheSettingsFileAfterACrashBetweenTheTwo) {
    const std::string settingsPath = engine::SettingsStore::getInstance().filePath();
    const std::string beforeChange = settingsFile();
    std::vector<std::string> reports;
    {
        GameDataChange change;
        purchase(3, reports);
        ASSERT_TRUE(change.commit());
    }
    const std::string afterChange = settingsFile();
    auto cutShort = [&] {
        // As if the game had been killed after the database's commit, before the settings file was written.
        resetSingletons();
        std::ofstream(settingsPath) << beforeChange;
    };

    cutShort();
    GameDataBaseManager* next = loadAll();
    ASSERT_FALSE(next->isLoadFailed()) << next->getLoadError();
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey("UseCoinCount", 0), 100);
    EXPECT_EQ(GameDataManager::getInstance()->getCurrVideoTime(), 2) << "the same day: the videos spent stay spent";
    EXPECT_NE(settingsFile().find("key=\"UseCoinCount\" type=\"int\" value=\"100\""), std::string::npos)
        << "and they are saved";

    // Copied once: a later value of the settings file is not overwritten by the journal at later starts.
    GameDataManager::getInstance()->setIntegerForKey("UseCoinCount", 150);
    resetSingletons();
    loadAll();
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey("UseCoinCount", 0), 150);

    // On a new day the day's free videos are given anew; the journal's count of that day does not take them.
    LoginTime tomorrow = GameDataManager::now();
    tomorrow.day += 1;
    GameDataManager::setClock(tomorrow);
    cutShort();
    loadAll();
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey("UseCoinCount", 0), 100);
    EXPECT_EQ(GameDataManager::getInstance()->getCurrVideoTime(), 5);
    GameDataManager::setClock(GameDataManager::Clock());
    EXPECT_NE(afterChange, beforeChange);
}
