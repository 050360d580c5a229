// The tower upgrade screen headless: its three states, the upgrade with exactly the coins and one short, the
// guards of the handler itself, the tasks and events of an upgrade, the bars and the visit counter.
#include "Main/TowerLayer/TowerLayer.h"

#include "Classes/Main/ScreenTestSupport.h"
#include "Main/ScreenHeader/Milestones.h"
#include "Main/TaskLayer/TaskRules.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

using progress_test::ScreenTest;

namespace {

class TowerLayerTest : public ScreenTest {
protected:
    TowerLayer* open() { return run<TowerLayer>(TowerLayer::createScene()); }
    void setLevel(int level, int achieveLevel, int coins) {
        manager->setUserInfo(0, "towerLevel", level);
        manager->setUserInfo(0, "towerID", manager->getTowerLevelBaseInfo(level).towerID);
        manager->setUserInfo(0, "achieveLevel", achieveLevel);
        manager->setUserInfo(0, "currCoins", coins);
    }
    // What the upgrade part shows: M top-level sign, L the requirement, B the button, F its flash.
    std::string upgradePart() {
        std::string out;
        if (shown(find("MaxLevel"))) out += "M";
        if (shown(find("UnockDesc")) && shown(find("LockBg"))) out += "L";
        auto* upgrade = find<engine::ui::Button>("ButtonUpgrade");
        if (shown(upgrade) && upgrade->isTouchEnabled() && shown(find("UpgradeCoinNum"))) out += "B";
        if (find("TowerInfoBg")->getChildByName(TowerLayer::kButtonFlashName)) out += "F";
        return out;
    }
    static void upgrade() {
        screen<TowerLayer>()->onTouchButtonUpgrade(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    }
};

} // namespace

TEST_F(TowerLayerTest, TheUpgradePartShowsTopLevelRequirementOrButton) {
    struct Case {
        int level, achieveLevel;
        const char* part;
    };
    const Case cases[] = {
        {30, 15, "M"},
        {10, 5, "L"}, // level 10 needs rank 6 for its next step
        {10, 6, "BF"},
        {1, 1, "BF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setLevel(c.level, c.achieveLevel, 0);
        open();
        EXPECT_EQ(upgradePart(), c.part) << "the coins do not enter the state";
        EXPECT_EQ(find<engine::ui::GlyphText>("LevelNum")->getString(), std::to_string(c.level));
        director().reset();
    }
    // At the top level both bars of each pair show level 30: full.
    setLevel(30, 15, 0);
    open();
    for (const char* bar : {"PopulationBar1", "PopulationBar2", "RecruitSoldierSpeedBar1", "DispatchSoldierSpeedBar2"})
        EXPECT_FLOAT_EQ(find<engine::ui::LoadingBar>(bar)->getPercent(), 100.0f) << bar;
    EXPECT_EQ(find<engine::ui::GlyphText>("PopulationBarNum")->getString(), "80/80");
}

TEST_F(TowerLayerTest, AnUpgradeWithExactlyThePriceStoresOnlyWhatItChanges) {
    setLevel(5, 3, 260); // level 5's step costs 260 and needs rank 3
    manager->setUserInfo(0, "maxMapID", 7);
    manager->setUserInfo(0, "heroID", 2);
    manager->setUserInfo(0, "achievePoint", 150);
    setTask(TaskType::TowerLevel, 0, 5, FinishStatus::Received);
    TowerLayer* layer = open();
    // Something else changes the record while the screen is up: the upgrade keeps it.
    manager->setUserInfo(0, "currMapID", 6);
    effects();
    hostCalls();
    tap(find("ButtonUpgrade"));
    UserInfo after = user();
    EXPECT_EQ(after.currCoins, 0);
    EXPECT_EQ(after.towerLevel, 6);
    EXPECT_EQ(after.towerID, manager->getTowerLevelBaseInfo(6).towerID);
    EXPECT_EQ(after.maxMapID, 7);
    EXPECT_EQ(after.currMapID, 6);
    EXPECT_EQ(after.heroID, 2);
    EXPECT_EQ(after.achievePoint, 150);
    EXPECT_EQ(storedInt("SELECT towerLevel FROM UserInfo"), 6);
    EXPECT_EQ(storedInt("SELECT currMapID FROM UserInfo"), 6);
    EXPECT_EQ(effects(),
              (std::vector<GameSound::Id>{GameSound::CLICK_CUSTOM_BUTTON, GameSound::UPGRADE_TOWER_SUCCESS}));
    std::vector<std::string> calls = hostCalls();
    EXPECT_EQ(events(calls, "TowerEvent"), std::vector<std::string>{"TowerLevel_06_Upgrade"});
    EXPECT_EQ(task(TaskType::TowerLevel, 0).currCount, 5) << "a received task keeps its count";
    EXPECT_EQ(task(TaskType::TowerLevel, 1).currCount, 6);
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kUseCoinCount, 0), 260);
    EXPECT_EQ(find<engine::ui::GlyphText>("LevelNum", layer)->getString(), "6");
    EXPECT_EQ(upgradePart(), "L") << "level 6's step needs rank 4";
}

TEST_F(TowerLayerTest, ShortCoinsOpenTheShopAndAHandlerOutOfStateDoesNothing) {
    setLevel(5, 3, 259);
    open();
    effects();
    tap(find("ButtonUpgrade"));
    step();
    EXPECT_EQ(sceneTag(), kShopTag);
    EXPECT_EQ(effects(),
              (std::vector<GameSound::Id>{GameSound::CLICK_CUSTOM_BUTTON, GameSound::UPGRADE_TOWER_FAILURE}));
    EXPECT_EQ(user().towerLevel, 5);
    EXPECT_EQ(user().currCoins, 259);
    director().reset();

    // At the top level or below the rank, a call of the handler itself changes nothing either.
    for (auto [level, rank] : {std::pair{30, 15}, {10, 5}}) {
        setLevel(level, rank, 100000);
        open();
        upgrade();
        EXPECT_EQ(user().towerLevel, level);
        EXPECT_EQ(user().currCoins, 100000);
        EXPECT_NE(user().towerID, 0);
        director().reset();
    }
}

TEST_F(TowerLayerTest, EveryEntryCountsAVisitAndBackLeadsHome) {
    open();
    director().reset();
    open();
    EXPECT_EQ(GameDataManager::getInstance()->getIntegerForKey(Milestones::kEnterTowerLayerCount, 0), 2);
    pressBack();
    step();
    EXPECT_EQ(sceneTag(), 2);
}

namespace {
// Tower level 30 with a capacity of 0 and intervals of 10 s: the bars' scales are 0.
class FlatTopLevelTest : public TowerLayerTest {
    std::string extraSql() const override {
        return "UPDATE TowerLevel SET soldierTotal = 0, soldierRecruitSpeed = 10, soldierDispatchSpeed = 10 "
               "WHERE towerLevel = 30;";
    }
};
} // namespace

TEST_F(FlatTopLevelTest, BarsAgainstAnEmptyScaleAreFull) {
    open();
    for (const char* bar :
         {"PopulationBar1", "PopulationBar2", "RecruitSoldierSpeedBar1", "DispatchSoldierSpeedBar1"}) {
        const float percent = find<engine::ui::LoadingBar>(bar)->getPercent();
        EXPECT_FLOAT_EQ(percent, 100.0f) << bar;
    }
}
