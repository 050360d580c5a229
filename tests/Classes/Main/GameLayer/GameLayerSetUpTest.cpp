// The battle layer built from the shipped database and a map file: HUD, records, road graph, towers, badges and
// heroes as set-up leaves them.
#include "Main/GameLayer/GameLayer.h"

#include "Battle/Hero.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Battle/TowerStarNum.h"
#include "Data/GameDataBaseManager.h"
#include "engine/base/Log.h"
#include "engine/files/FileSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using testing_support::BattleTest;

// Nothing is added to the base fixture; the class gives the suite its name. The tests write
// records and map files first and call startBattle last, because set-up reads them once and later
// changes need a new battle.
class GameLayerSetUpTest : public BattleTest {};

TEST_F(GameLayerSetUpTest, TheShippedMapFiveStandsWithItsTowersBadgesAndGarrisons) {
    GameLayer* layer = startBattle(5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getMapID(), 5);
    EXPECT_FALSE(layer->isGameInit());
    EXPECT_TRUE(layer->isEnterFinished());
    size_t towers = 0;
    // The configuration list drives the checks: each entry must have led to a tower under its
    // owner and id. Badges and stars are keyed by tower id alone, so the owner plays no part in
    // those lookups.
    for (const TowerConfigInfo& info : layer->getTowerConfigInfos()) {
        Tower* t = layer->getTower(info.userId, info.id);
        ASSERT_NE(t, nullptr) << info.id;
        ++towers;
        // The tower stands at the rectangle's origin, not at its middle.
        EXPECT_EQ(t->getPosition(), info.rect.origin);
        EXPECT_EQ(t->getLocalZOrder(), info.orderId);
        EXPECT_EQ(layer->getTowerSoldierNums().at(info.id)->getCurrentSoldierCount(), t->getCurrIdleSoldierCount());
        EXPECT_GT(t->getCurrIdleSoldierCount(), 0) << info.id;
        EXPECT_EQ(layer->getTowerStarNums().at(info.id)->getStarNum(), info.starNum);
    }
    EXPECT_EQ(towers, layer->getTowerConfigInfos().size());
    // Guards against an empty list, with which the loop and the count above would pass without
    // checking a tower.
    EXPECT_GT(towers, 2u);
}

namespace {

constexpr int kMap = testing_support::kFixtureMap;

// The result is null both when no node has the name and when the node is of another kind, so one
// null check covers name and type.
template <class T> T* hud(GameLayer* layer, const char* name) { return dynamic_cast<T*>(seekNodeByName(layer, name)); }

} // namespace

TEST_F(GameLayerSetUpTest, EveryNodeOfTheLayoutIsBoundWithItsKindAndItsStartingLook) {
    installMap(kMap, testing_support::FixtureMap::line({0, 1}));
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    GameLayer* layer = startBattle(kMap);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(hud<engine::ui::ImageView>(layer, "MaskBg")->isVisible());
    // Compares the pointers, so the layer must have kept the node of the layout itself and not
    // made one of its own.
    EXPECT_EQ(layer->getMapLayer(), hud<engine::ui::Layout>(layer, "MapLayer"));
    EXPECT_EQ(layer->getTiledMap()->getParent(), layer->getMapLayer());
    EXPECT_EQ(layer->getMapLayerSize(), engine::Size(1280, 720));
    for (const char* name : {"UserInfoLayer", "PropLayer"})
        EXPECT_NE(hud<engine::ui::Layout>(layer, name), nullptr) << name;
    // The names are grouped by the node type they must have; a node replaced by another kind in
    // the layout fails here although its name is still found.
    for (const char* name : {"BloodBarBg", "ExpBarBg", "HeroIcon", "HeroLevelBg", "SoldierNumBg"})
        EXPECT_NE(hud<engine::Sprite>(layer, name), nullptr) << name;
    for (const char* name : {"BloodBar", "ExpBar"})
        EXPECT_NE(hud<engine::ui::LoadingBar>(layer, name), nullptr) << name;
    EXPECT_FALSE(hud<engine::Sprite>(layer, "HeroIconShade")->isVisible());
    EXPECT_FALSE(hud<engine::ui::GlyphText>(layer, "AtlasLabelShadeTimer")->isVisible());
    EXPECT_TRUE(hud<engine::ui::Button>(layer, "PasueButton")->isTouchEnabled());
    auto* luckBox = hud<engine::ui::Button>(layer, "Button_LuckBox");
    ASSERT_NE(luckBox, nullptr);
    EXPECT_FALSE(luckBox->isVisible());
    EXPECT_FALSE(luckBox->isEnabled());
    // Disabled but still bright: the two states are set separately, so disabling the box must not
    // give it the dark look.
    EXPECT_TRUE(luckBox->isBright());
    EXPECT_NE(seekNodeByName(layer, "Node_LuckBox"), nullptr);
    // Each prop's nodes share a name stem and end in the prop id, 0 to 3.
    for (int n = 0; n < 4; ++n) {
        const std::string k = std::to_string(n);
        EXPECT_FALSE(hud<engine::ui::LoadingBar>(layer, ("PropIconBar_" + k).c_str())->isVisible()) << n;
        EXPECT_NE(hud<engine::ui::GlyphText>(layer, ("PropCount_" + k).c_str()), nullptr) << n;
        // The prop buttons and icons are direct children of the panel (their boxes are converted through it).
        EXPECT_EQ(seekNodeByName(layer, ("PropIcon_" + k).c_str())->getParent(),
                  seekNodeByName(layer, "UserInfoLayer"));
    }
    EXPECT_EQ(seekNodeByName(layer, "HeroIcon")->getParent(), seekNodeByName(layer, "UserInfoLayer"));
    EXPECT_EQ(seekNodeByName(layer, "HeroIconButton")->getParent(), seekNodeByName(layer, "UserInfoLayer"));
    // The text is "current/limit" for side 0. Both numbers come from the layer, so the check
    // follows the records and fixes only the format.
    EXPECT_EQ(layer->getSoldierNumText(), std::to_string(layer->getCurrTotalSoldierCount(0)) + "/" +
                                              std::to_string(layer->getCurrTotalSoldierCountLimit(0)));
}

TEST_F(GameLayerSetUpTest, APlayerWithoutABattleHeroHasADarkButtonAndNoHero) {
    installMap(kMap, testing_support::FixtureMap::line({0, 1}));
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    // Hero id 0 stands for no battle hero.
    setUser("heroID", 0);
    GameLayer* layer = startBattle(kMap);
    ASSERT_NE(layer, nullptr);
    auto* button = hud<engine::ui::Button>(layer, "HeroIconButton");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_FALSE(button->isBright());
    // The id is padded to two digits in the frame name: 0 gives "00" here and 2 gives "02" below.
    EXPECT_EQ(hud<engine::Sprite>(layer, "HeroIcon")->getSpriteFrameName(), "gamelayer_heroicon_00.png");
    EXPECT_FALSE(hud<engine::Sprite>(layer, "HeroLevelBg")->isVisible());
    EXPECT_FALSE(hud<engine::ui::GlyphText>(layer, "HeroLevelNum")->isVisible());
    EXPECT_EQ(layer->getHeroes().count(0), 0u);
    EXPECT_FALSE(layer->hasHero(0));

    setUser("heroID", 2);
    setUser("heroLevel", 3);
    // The first layer's nodes belong to the battle before, so the button is looked up again from
    // here on and the old pointer is not used.
    layer = startBattle(kMap);
    EXPECT_TRUE(hud<engine::ui::Button>(layer, "HeroIconButton")->isEnabled());
    EXPECT_EQ(hud<engine::Sprite>(layer, "HeroIcon")->getSpriteFrameName(), "gamelayer_heroicon_02.png");
    EXPECT_EQ(hud<engine::ui::GlyphText>(layer, "HeroLevelNum")->getString(), "3");
    EXPECT_TRUE(hud<engine::Sprite>(layer, "HeroLevelBg")->isVisible());
    // Asserted and not merely expected, because at(0) on the next line throws without an entry.
    ASSERT_EQ(layer->getHeroes().count(0), 1u);
    EXPECT_EQ(layer->getHeroes().at(0)->getID(), 2);
    EXPECT_EQ(layer->getHeroLevel(0), 3);
}

TEST_F(GameLayerSetUpTest, PropButtonsShowCountsAndOfferToBuyWhatThePlayerHasNone) {
    installMap(kMap, testing_support::FixtureMap::line({0, 1}));
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    // Only prop 2 gets a stock; the other three are expected to start from a count of 0.
    GameDataBaseManager::getInstance()->setPropBaseInfo(2, "currCount", 3);
    GameLayer* layer = startBattle(kMap);
    ASSERT_NE(layer, nullptr);
    for (int id = 0; id < 4; ++id) {
        const std::string k = std::to_string(id);
        const bool owned = id == 2;
        EXPECT_EQ(hud<engine::ui::GlyphText>(layer, ("PropCount_" + k).c_str())->getString(), owned ? "3" : "0");
        EXPECT_EQ(hud<engine::Sprite>(layer, ("PropCountBg_" + k).c_str())->isVisible(), owned) << id;
        EXPECT_EQ(hud<engine::ui::GlyphText>(layer, ("PropCount_" + k).c_str())->isVisible(), owned)
            << id << ": no stray 0 beside the plus";
        // Prop 2 gives "gamelayer_propicon2_normal.png" and prop 0
        // "gamelayer_propicon0_disable.png".
        EXPECT_EQ(hud<engine::Sprite>(layer, ("PropIcon_" + k).c_str())->getSpriteFrameName(),
                  "gamelayer_propicon" + k + (owned ? "_normal.png" : "_disable.png"));
        auto* buy = hud<engine::ui::Button>(layer, ("BuyPropButton_" + k).c_str());
        // The buy button is the exact opposite of the count badge: it is seen and can be touched
        // only where the player owns none.
        EXPECT_EQ(buy->isVisible(), !owned) << id;
        EXPECT_EQ(buy->isTouchEnabled(), !owned) << id;
        // An owned prop is ready at once, so a battle starts with no cooldown running.
        EXPECT_EQ(layer->isPropReady(0, id), owned) << id;
    }
}

TEST_F(GameLayerSetUpTest, TalentsShortenTheRevivalWaitAndThePropCooldownsDownToZero) {
    installMap(kMap, testing_support::FixtureMap::line({0, 1}));
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    setUser("heroID", 1);
    // The values are percentages taken off the wait: 100 leaves nothing of the revival time, and
    // 40 leaves a factor of 1 - 0.4 = 0.6, so a prop wait of 10 seconds would become 6.
    learnTalent(6, 100);
    learnTalent(11, 40);
    GameLayer* layer = startBattle(kMap);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getHeroReliveWaitTime(0), 0.0f);
    const PropInfo props = GameDataBaseManager::getInstance()->getPropInfo();
    for (int id = 0; id < 4; ++id) {
        EXPECT_FLOAT_EQ(layer->getPropWaitTime(0, id), props.items[id].waitTime * 0.6f) << id;
        // Side 1 reads the same prop table, which shows that the cut is applied per side and not
        // written into the shared values.
        EXPECT_FLOAT_EQ(layer->getPropWaitTime(1, id), props.items[id].waitTime) << "the computer sides' are whole";
    }
    // Beyond 100 the plain formula turns negative, 1 - 1.5 = -0.5, so the wait has to be held at
    // zero.
    learnTalent(11, 150);
    layer = startBattle(kMap);
    EXPECT_FLOAT_EQ(layer->getPropWaitTime(0, 3), 0.0f);
}

TEST_F(GameLayerSetUpTest, TowersAreMadeSideBySideInTheOrderOfEachSidesFirstTower) {
    testing_support::FixtureMap map;
    map.nodes = {{1, 200, 300, "2"}, {2, 500, 300, "3"}, {3, 800, 300, "4"}, {4, 1100, 300, ""}};
    // In the file the sides alternate: tower 1 is side 1's, 2 is side 0's, 3 is side 1's and 4 is
    // side 0's. Neither plain file order nor ascending side numbers would give the expected
    // result.
    map.towers = {{1, 1, 0, true}, {2, 0, 0, true}, {3, 1}, {4, 0}};
    installMap(kMap, map);
    setSide(kMap, 1, 1, 5, 30, 100, 100);
    GameLayer* layer = startBattle(kMap);
    ASSERT_NE(layer, nullptr);
    // Side 1 comes first because its tower is the first in the file.
    EXPECT_EQ(layer->getUserIDs(), (std::vector<int>{1, 0}));
    // Each side holds two of the four towers, so the count is that of one side and not of the map.
    EXPECT_EQ(layer->getInitTowerCount(), 2);
    // Made (and so added) in the order 1, 3, then 2, 4.
    EXPECT_LT(tower(1, 1)->getOrderOfArrival(), tower(1, 3)->getOrderOfArrival());
    EXPECT_LT(tower(1, 3)->getOrderOfArrival(), tower(0, 2)->getOrderOfArrival());
    EXPECT_LT(tower(0, 2)->getOrderOfArrival(), tower(0, 4)->getOrderOfArrival());
}

TEST_F(GameLayerSetUpTest, ALayoutWithoutARequiredNodeMakesNoBattleAndSaysWhichNode) {
    namespace fs = std::filesystem;
    // The test's own copy of the layout without "SoldierNum".
    const fs::path layout = fs::path(resources) / "GameScene.csb";
    std::string text = engine::FileSystem::getInstance().getStringFromFile(layout.string());
    // The quotes are part of the search, so longer names such as SoldierNumBg do not match.
    const size_t at = text.find("\"SoldierNum\"");
    ASSERT_NE(at, std::string::npos);
    // 12 is the length of the quoted name, ten letters and two quotes. Renaming the node keeps the
    // layout readable, so the missing name is the only thing wrong with it.
    text.replace(at, 12, "\"SoldierNumX\"");
    // Removed first so that the write makes a new file, rather than writing through to another one
    // if this path is a link.
    fs::remove(layout);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // layer reads it.
    std::ofstream(layout) << text;
    std::vector<std::string> log;
    // The sink holds a reference to the local log, so the previous sink must be put back before
    // the log goes out of scope.
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(GameLayer::create(), nullptr);
    engine::setLogSink(previous);
    bool named = false;
    for (const std::string& line : log)
        named =
            named || (line.find("GameScene.csb") != std::string::npos && line.find("SoldierNum") != std::string::npos);
    EXPECT_TRUE(named) << "the message names the file and the node";
    // The scene is made all the same (empty), so the caller has something to run.
    engine::Scene* scene = GameLayer::createScene();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A battle ends when a main city falls: a map file that is missing, holds no tower or no main city would give a
// battle that never ends, so its battle is not made and a warning names the file.
TEST_F(GameLayerSetUpTest, AMapWhoseBattleCouldNeverEndIsRefusedNamingTheFile) {
    namespace fs = std::filesystem;
    using testing_support::FixtureMap;
    // Roads and towers stay as they are and only the main city marks are cleared, so nothing else
    // can be the cause of the refusal.
    FixtureMap noMainCity = FixtureMap::line({0, 1});
    for (FixtureMap::Tower& tower : noMainCity.towers)
        tower.mainCity = false;
    FixtureMap noTowers = FixtureMap::line({0, 1});
    noTowers.towers.clear();
    // Each case pairs a way to spoil the map with the words the warning must contain for it.
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* says;
    } cases[] = {
        {"missing", [&] { fs::remove(fs::path(resources) / GameLayer::getTiledMapFileName(kMap)); }, "cannot be read"},
        {"no towers", [&] { installMap(kMap, noTowers); }, "has no towers"},
        {"no main city", [&] { installMap(kMap, noMainCity); }, "has no main city"},
    };
    // The cases share one map id. The first leaves no file there, and the next two write their
    // own, so each starts from what its own prepare step made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        std::vector<std::string> log;
        engine::LogSink previous = engine::setLogSink([&](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(startBattle(kMap), nullptr);
        engine::setLogSink(previous);
        const std::string file = (fs::path(resources) / GameLayer::getTiledMapFileName(kMap)).string();
        // One log line must hold the path, the reason and the consequence together; pieces spread
        // over several lines do not count.
        bool named = false;
        for (const std::string& line : log)
            named = named || (line.find(file) != std::string::npos && line.find(c.says) != std::string::npos &&
                              line.find("could never end") != std::string::npos);
        EXPECT_TRUE(named) << ::testing::PrintToString(log);
        // The same reason can be asked for without starting a battle.
        EXPECT_NE(GameLayer::whyBattleCannotEnd(kMap).find(c.says), std::string::npos);
    }
    // A good map under the same id gives an empty reason and a battle, so an earlier refusal is
    // not remembered.
    installMap(kMap, FixtureMap::line({0, 1}));
    EXPECT_EQ(GameLayer::whyBattleCannotEnd(kMap), "");
    EXPECT_NE(startBattle(kMap), nullptr);
}
