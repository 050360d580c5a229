// What the four props do to towers, stage by stage and frame by frame with the real effect files: which towers a
// cast takes, when the soldiers die, how long a tower stays frozen or sped up, the effect table, the pause, and a
// tower captured while a prop acts on it (no later stage may come: run these under the sanitizers).
#include "Battle/TowerSoldierNum.h"
#include "Classes/Main/GameLayer/PropsTestSupport.h"
#include "Main/GameLayer/PropEffect.h"
#include "engine/base/Ref.h"
#include "engine/studio/NodeTreeReader.h"
#include "engine/studio/Timeline.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::FixtureMap;
using testing_support::PropsTest;
using Stage = PropEffect::Stage;

constexpr int kFire = 0, kLightning = 2;

namespace {

class GameLayerPropEffectsTest : public PropsTest {
protected:
    // The towers of `sides` in a row 300 apart (ids 1, 2, ...); side 1 starts with 20 soldiers in each tower and
    // neither recruits nor sends for a long while. The player owns `stock` of every prop.
    GameLayer* start(const std::vector<int>& sides, int stock = 3) {
        installMap(kMap, FixtureMap::line(sides));
        setSide(kMap, 1, 1, 20, 40, 100, 100);
        setStocks(stock, stock, stock, stock);
        return startBattle(kMap);
    }
    // The player's cast of a prop centred on a map point (picked up, carried there, released).
    bool cast(int propID, const Vec2& mapPoint) {
        if (!battle()->isSelectedProp(iconAt(propID))) return false;
        battle()->dragSelectedProp(windowOf(mapPoint) - iconAt(propID));
        return battle()->releaseSelectedProp();
    }
    engine::Node* map() const { return battle()->getMapLayer(); }
    engine::Node* propLayer() const { return hud("PropLayer"); }
    int idle(int side, int id) const { return tower(side, id)->getCurrIdleSoldierCount(); }
    // The effect table's node of a prop for (caster, tower side, tower id), or null.
    engine::Node* tableNode(int propID, int caster, int side, int id) const {
        auto& table = battle()->getPropEffectNodes(propID);
        auto c = table.find(caster);
        if (c == table.end()) return nullptr;
        auto s = c->second.find(side);
        if (s == c->second.end()) return nullptr;
        auto t = s->second.find(id);
        return t == s->second.end() ? nullptr : t->second;
    }
    static void expectPlays(engine::Node* node, Stage stage) {
        ASSERT_NE(node, nullptr);
        engine::studio::Timeline* timeline = PropEffect::timelineOf(node);
        ASSERT_NE(timeline, nullptr) << PropEffect::infoOf(stage).file;
        EXPECT_EQ(timeline->getStartFrame(), 0);
        EXPECT_EQ(timeline->getEndFrame(), PropEffect::infoOf(stage).lastFrame);
        EXPECT_EQ(timeline->getLastFrame(), PropEffect::infoOf(stage).lastFrame) << PropEffect::infoOf(stage).file;
    }
};

} // namespace

TEST_F(GameLayerPropEffectsTest, EachStagesFileEndsAtItsLastFrameAndDrawsFromThePropSheet) {
    const std::pair<Stage, int> stages[] = {
        {Stage::FIRE_FLY, 9},        {Stage::FIRE_EXPLOSION, 41},   {Stage::ICE, 53}, {Stage::ICE_THAW, 25},
        {Stage::LIGHTNING_FLASH, 7}, {Stage::LIGHTNING_STRIKE, 25}, {Stage::HORN, 33}};
    ASSERT_NE(start({0, 1}), nullptr);
    for (const auto& [stage, last] : stages) {
        const PropEffect::StageInfo& info = PropEffect::infoOf(stage);
        SCOPED_TRACE(info.file);
        EXPECT_EQ(info.lastFrame, last);
        engine::studio::NodeTreeDocument document;
        std::string error;
        ASSERT_TRUE(engine::studio::NodeTreeReader::readFile(
            engine::FileSystem::getInstance().fullPathForFilename(info.file), document, &error))
            << error;
        EXPECT_EQ(document.timeline.lastFrame, last);
        // Made on the battle's map node, the tree finds all its pictures (no stand-in) and carries its key.
        engine::Node* node = PropEffect::create(stage, map(), Vec2(100, 100), PropEffect::packKey(1, 0, 7));
        expectPlays(node, stage);
        EXPECT_EQ(node->getUserData(), (1 << 16) | 7);
        EXPECT_EQ(node->getLocalZOrder(), 1000);
        node->removeFromParent();
    }
}

TEST_F(GameLayerPropEffectsTest, TheKeyPacksCasterSideAndTowerIntoAByteEachAndRefusesWhatDoesNotFit) {
    struct Case {
        int caster, side, tower, key;
    };
    const Case cases[] = {{0, 1, 0, 0x000100}, {1, 0, 255, 0x0100FF}, {3, 2, 17, 0x030211},
                          {0, 1, 256, -1},     {-1, 0, 3, -1},        {0, 300, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.caster << " " << c.side << " " << c.tower);
        const int key = PropEffect::packKey(c.caster, c.side, c.tower);
        EXPECT_EQ(key, c.key);
        if (key < 0) continue;
        EXPECT_EQ(PropEffect::casterOf(key), c.caster);
        EXPECT_EQ(PropEffect::sideOf(key), c.side);
        EXPECT_EQ(PropEffect::towerOf(key), c.tower);
    }
    // A tower whose id does not fit (the maps never hold one) is passed over by every prop.
    FixtureMap line = FixtureMap::line({0, 1});
    line.nodes.push_back({300, 760, 360, "2"});
    line.nodes[1].links = "1|300";
    line.towers.push_back({300, 1});
    installMap(kMap, line);
    setSide(kMap, 1, 1, 20, 40, 100, 100);
    setStocks(1, 1, 1, 1);
    ASSERT_NE(startBattle(kMap), nullptr);
    ASSERT_NE(tower(1, 300), nullptr);
    EXPECT_FALSE(cast(0, towerAt(1, 300)));
    EXPECT_FALSE(tower(1, 300)->isPropAttacked(0));
    EXPECT_EQ(storedStock(0), 1);
    EXPECT_TRUE(cast(2, towerAt(1, 2))); // lightning strikes the side's other tower only
    EXPECT_FALSE(tower(1, 300)->isPropAttacked(2));
    EXPECT_TRUE(tower(1, 2)->isPropAttacked(2));
}

TEST_F(GameLayerPropEffectsTest, FireBurnsTheFirstTowerInTheAreaWhenItsFlightLandsAndBurnsUntilItsExplosionEnds) {
    struct Case {
        int talent12; // 0: not learned
        int kills;
    };
    for (const Case& c : {Case{0, 8}, Case{3, 11}}) {
        SCOPED_TRACE(c.talent12);
        if (c.talent12) learnTalent(12, c.talent12);
        // A neutral tower (id 5) and a tower of side 1 (id 7) both in the area: side 1 comes first.
        FixtureMap field;
        field.nodes = {{1, 160, 360, "5"}, {5, 600, 360, "1|7"}, {7, 640, 360, "5|8"}, {8, 1000, 360, "7"}};
        field.towers = {{1, 0, 1, true}, {5, 2}, {7, 1, 1, true}, {8, 1}};
        installMap(kMap, field);
        setSide(kMap, 1, 1, 20, 40, 100, 100);
        setSide(kMap, 2, 1, 20, 30, 100, 100);
        setStocks(1, 0, 0, 0);
        ASSERT_NE(startBattle(kMap), nullptr);
        const int neutral = idle(2, 5);
        const int sounds = played("FireAttack");
        ASSERT_TRUE(cast(0, Vec2(620, 360)));
        EXPECT_EQ(played("FireAttack"), sounds + 1);
        EXPECT_TRUE(tower(1, 7)->isPropAttacked(0));
        EXPECT_FALSE(tower(2, 5)->isPropAttacked(0));
        engine::Node* flight = tableNode(0, 0, 1, 7);
        expectPlays(flight, Stage::FIRE_FLY);
        EXPECT_EQ(flight->getParent(), map());
        EXPECT_EQ(flight->getPosition(), towerAt(1, 7));
        EXPECT_EQ(battle()->getPropEffectPoints(0).at(0).at(1).at(7), towerAt(1, 7));
        // The soldiers die at the flight's last frame, the 10th from the cast.
        EXPECT_EQ(stepsUntil([&] { return idle(1, 7) != 20; }), 10);
        EXPECT_EQ(idle(1, 7), 20 - c.kills);
        EXPECT_EQ(battle()->getIdleSoldierCounts().at(1).at(7), 20 - c.kills);
        EXPECT_EQ(battle()->getTowerSoldierNums().at(7)->getCurrentSoldierCount(), 20 - c.kills);
        EXPECT_EQ(idle(2, 5), neutral);
        EXPECT_TRUE(effects(map(), "effect_prop_fire_fly").empty());
        engine::Node* explosion = tableNode(0, 0, 1, 7);
        expectPlays(explosion, Stage::FIRE_EXPLOSION);
        EXPECT_EQ(explosion->getPosition(), towerAt(1, 7));
        // Burning until the explosion's end: another fire over it finds nothing.
        EXPECT_FALSE(battle()->showPropAttackEffect1(3, windowOf(towerAt(1, 7)), 10, 10));
        EXPECT_EQ(stepsUntil([&] { return !tower(1, 7)->isPropAttacked(0); }), 42);
        EXPECT_TRUE(effects(map(), "effect_prop_fire_exp").empty());
        EXPECT_EQ(tableNode(0, 0, 1, 7), nullptr);
        EXPECT_TRUE(battle()->showPropAttackEffect1(3, windowOf(towerAt(1, 7)), 10, 10));
        sql("UPDATE Talent SET learnState = 0 WHERE talentID = 12;");
    }
}

TEST_F(GameLayerPropEffectsTest, ComputerFreezeStopsThePlayersTowerForItsTimeOfUnpausedBattleThenThaws) {
    ASSERT_NE(start({0, 1}), nullptr);
    Tower* frozen = tower(0, 1);
    ASSERT_TRUE(battle()->addPropAttackEffect(1, 1));
    EXPECT_EQ(played("FreezeAttack"), 1);
    EXPECT_FALSE(frozen->isRecruitSoldierEnabled());
    EXPECT_FALSE(frozen->isDispatchSoldierEnabled());
    engine::Node* ice = tableNode(1, 1, 0, 1);
    expectPlays(ice, Stage::ICE);
    EXPECT_TRUE(battle()->isPropCoolDown(1, 1));
    EXPECT_EQ(storedStock(1), 3); // the computer spends nothing
    // Its recruit timer stands while frozen; the ice holds its last frame.
    const float timer = frozen->getRecruitTimer();
    run(2.0f);
    EXPECT_FLOAT_EQ(frozen->getRecruitTimer(), timer);
    EXPECT_EQ(PropEffect::timelineOf(ice)->getCurrentFrame(), 53);
    // A second of pause does not count.
    battle()->setPause(true);
    run(1.0f);
    battle()->setPause(false);
    // The thaw comes 5 s of running battle after the cast.
    EXPECT_EQ(stepsUntil([&] { return played("FreezeAttackEnd") > 0; }), 180);
    EXPECT_TRUE(effects(map(), "effect_prop_ice").empty());
    engine::Node* thaw = tableNode(1, 1, 0, 1);
    expectPlays(thaw, Stage::ICE_THAW);
    EXPECT_EQ(thaw->getPosition(), towerAt(0, 1));
    EXPECT_FALSE(frozen->isRecruitSoldierEnabled());
    // Free again at the thaw's last frame.
    EXPECT_EQ(stepsUntil([&] { return frozen->isRecruitSoldierEnabled(); }), 26);
    EXPECT_TRUE(frozen->isDispatchSoldierEnabled());
    EXPECT_FALSE(frozen->isPropAttacked(1));
    EXPECT_EQ(tableNode(1, 1, 0, 1), nullptr);
    step(2);
    EXPECT_GT(frozen->getRecruitTimer(), timer);
}

TEST_F(GameLayerPropEffectsTest, TalentsThirteenToFifteenLengthenThePlayersFreezeAndHornAndAddToItsLightning) {
    learnTalent(13, 50);
    learnTalent(14, 2);
    learnTalent(15, 25);
    ASSERT_NE(start({0, 0, 1}), nullptr);
    ASSERT_TRUE(cast(1, towerAt(1, 3)));
    ASSERT_TRUE(cast(3, towerAt(0, 1)));
    ASSERT_TRUE(cast(2, towerAt(1, 3)));
    // The computer side's casts read no talent: its freeze on the player's tower lasts the plain 5 s.
    ASSERT_TRUE(battle()->addPropAttackEffect(1, 1));
    step();
    EXPECT_EQ(idle(1, 3), 20 - 12 - 2) << "lightning's 12 soldiers and 2 more";
    // Thaws after 5 s (the computer's) and 5 s x 1.5 (the player's); the horn ends after 8 s x 1.25.
    EXPECT_EQ(stepsUntil([&] { return played("FreezeAttackEnd") == 1; }), 300 - 1);
    EXPECT_EQ(stepsUntil([&] { return played("FreezeAttackEnd") == 2; }), 450 - 300);
    EXPECT_EQ(stepsUntil([&] { return !tower(0, 1)->isPropAttacked(3); }), 600 - 450);
    EXPECT_FLOAT_EQ(tower(0, 2)->getRecruitSpeedFactor(), 1.0f);
}

TEST_F(GameLayerPropEffectsTest, LightningStrikesEveryTowerOfTheSideItFallsOnATenthOfASecondApart) {
    ASSERT_NE(start({0, 1, 1, 1}), nullptr);
    const int own = idle(0, 1);
    ASSERT_TRUE(cast(2, towerAt(1, 3)));
    // Every flash and its sound at the cast, one per struck tower, over the window's middle.
    EXPECT_EQ(played("ThunderAttack"), 3);
    const auto flashes = effects(propLayer(), "effect_prop_lightning_01");
    ASSERT_EQ(flashes.size(), 3u);
    for (engine::Node* flash : flashes) {
        EXPECT_EQ(flash->getPosition(), Vec2(640, 360));
        EXPECT_EQ(flash->getLocalZOrder(), 1000);
    }
    for (int id : {2, 3, 4}) {
        EXPECT_TRUE(tower(1, id)->isPropAttacked(2)) << id;
        expectPlays(tableNode(2, 0, 1, id), Stage::LIGHTNING_FLASH);
    }
    // The strikes in id order, 0, 0.1 and 0.2 s after the cast (at the first step, the 6th and the 12th), 12
    // soldiers each; each removes its flash.
    std::vector<int> at;
    for (int frame = 1; frame <= 30; ++frame) {
        step();
        for (int id : {2, 3, 4})
            if (idle(1, id) == 8 && int(at.size()) < id - 1) at.push_back(frame);
    }
    EXPECT_EQ(at, (std::vector<int>{1, 6, 12}));
    EXPECT_EQ(played("ThunderAttackEnd"), 3);
    EXPECT_TRUE(effects(propLayer(), "effect_prop_lightning_01").empty());
    EXPECT_EQ(idle(0, 1), own);
    expectPlays(tableNode(2, 0, 1, 4), Stage::LIGHTNING_STRIKE);
    // The last strike ends 26 frames after it came.
    EXPECT_EQ(stepsUntil([&] { return !tower(1, 4)->isPropAttacked(2); }), 12 + 26 - 30);
    EXPECT_FALSE(tower(1, 2)->isPropAttacked(2));
}

TEST_F(GameLayerPropEffectsTest, APausedBattleHoldsTheFlashesWaitsAndEveryStageUntilItResumes) {
    ASSERT_NE(start({0, 0, 1, 1}), nullptr);
    ASSERT_TRUE(cast(2, towerAt(1, 3)));
    ASSERT_TRUE(cast(3, towerAt(0, 1)));
    battle()->setPause(true);
    run(1.0f);
    EXPECT_EQ(played("ThunderAttackEnd"), 0);
    EXPECT_EQ(idle(1, 3), 20);
    EXPECT_EQ(effects(propLayer(), "effect_prop_lightning_01").size(), 2u);
    engine::Node* horn = tableNode(3, 0, 0, 1);
    ASSERT_NE(horn, nullptr);
    const int hornFrame = PropEffect::timelineOf(horn)->getCurrentFrame();
    run(0.5f);
    EXPECT_EQ(PropEffect::timelineOf(horn)->getCurrentFrame(), hornFrame);
    battle()->setPause(false);
    step(8);
    EXPECT_EQ(played("ThunderAttackEnd"), 2);
    EXPECT_EQ(idle(1, 3), 8);
    // The horn's 8 s count only the running battle: 8 s minus the 10 frames it ran before and after the pause.
    EXPECT_EQ(stepsUntil([&] { return !tower(0, 1)->isPropAttacked(3); }, 600), 480 - 8);
}

TEST_F(GameLayerPropEffectsTest, TheHornNeedsAnOwnTowerInTheAreaAndSpeedsUpEveryOwnTowerForItsTime) {
    ASSERT_NE(start({0, 0, 1, 1}), nullptr);
    EXPECT_FALSE(cast(3, towerAt(1, 3)));
    EXPECT_EQ(storedStock(3), 3);
    EXPECT_TRUE(battle()->isPropReady(0, 3));
    ASSERT_TRUE(cast(3, towerAt(0, 2)));
    EXPECT_EQ(played("ClarionAttack"), 2);
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(tower(0, id)->getRecruitSpeedFactor(), 0.5f);
        EXPECT_FLOAT_EQ(tower(0, id)->getDispatchSpeedFactor(), 0.5f);
        engine::Node* horn = tableNode(3, 0, 0, id);
        expectPlays(horn, Stage::HORN);
        EXPECT_EQ(horn->getPosition(), towerAt(0, id));
    }
    EXPECT_FLOAT_EQ(tower(1, 3)->getRecruitSpeedFactor(), 1.0f);
    // The waves go round and round: past its last frame the clip starts again.
    step(40);
    EXPECT_TRUE(PropEffect::timelineOf(tableNode(3, 0, 0, 1))->isPlaying());
    EXPECT_LT(PropEffect::timelineOf(tableNode(3, 0, 0, 1))->getCurrentFrame(), 33);
    EXPECT_EQ(stepsUntil([&] { return !tower(0, 1)->isPropAttacked(3); }, 600), 480 - 40);
    for (int id : {1, 2}) {
        EXPECT_FLOAT_EQ(tower(0, id)->getRecruitSpeedFactor(), 1.0f);
        EXPECT_FALSE(tower(0, id)->isPropAttacked(3));
        EXPECT_EQ(tableNode(3, 0, 0, id), nullptr);
    }
    EXPECT_TRUE(effects(map(), "effect_prop_horn").empty());
}

TEST_F(GameLayerPropEffectsTest, ATowerCapturedUnderAPropTakesItsPendingStagesWithIt) {
    struct Case {
        const char* name;
        int prop;
        int caster; // 0: the player casts over tower (1, 2); 1: the computer aims at the player's tower 1
        int framesBefore;
        const char* laterSound; // a sound that must never come
    };
    const Case cases[] = {
        {"fire in flight", 0, 0, 5, nullptr},
        {"freeze, ice standing", 1, 1, 60, "FreezeAttackEnd"},
        {"freeze, thawing", 1, 1, 305, nullptr},
        {"lightning before its strike", 2, 0, 0, "ThunderAttackEnd"},
        {"horn", 3, 1, 60, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start({0, 1}), nullptr);
        const int side = c.caster == 0 ? 1 : 0;
        const int id = c.caster == 0 ? 2 : 1;
        if (c.prop == 3) {
            ASSERT_TRUE(battle()->addPropAttackEffect(1, 3)); // the computer's horn over its own tower
        } else if (c.caster == 0) {
            ASSERT_TRUE(cast(c.prop, towerAt(1, 2)));
        } else {
            ASSERT_TRUE(battle()->addPropAttackEffect(1, c.prop));
        }
        const int hornSide = c.prop == 3 ? 1 : side, hornId = c.prop == 3 ? 2 : id;
        Tower* taken = tower(hornSide, hornId);
        const int garrison = taken->getCurrIdleSoldierCount();
        step(c.framesBefore);
        engine::Node* node = tableNode(c.prop, c.caster, hornSide, hornId);
        ASSERT_NE(node, nullptr);
        engine::WeakRef<engine::Node> pending(node);
        const int sounds = c.laterSound ? played(c.laterSound) : 0;
        // The capture's tear-down hands every effect node of the tower back to the battle.
        taken->setAttackedBySoldier(c.caster == 0 ? 0 : 1);
        EXPECT_EQ(tableNode(c.prop, c.caster, hornSide, hornId), nullptr);
        step();
        EXPECT_FALSE(pending.get()) << "the stage's node is gone with its actions";
        run(12.0f);
        if (c.laterSound) {
            EXPECT_EQ(played(c.laterSound), sounds);
        }
        if (c.prop == kFire || c.prop == kLightning) {
            EXPECT_EQ(taken->getCurrIdleSoldierCount(), garrison);
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(taken->isPropAttacked(k)) << k;
        for (const char* stage : {"effect_prop_fire_exp", "effect_prop_ice", "effect_prop_ice_exp",
                                  "effect_prop_lightning_02", "effect_prop_horn"})
            EXPECT_TRUE(effects(map(), stage).empty()) << stage;
        EXPECT_TRUE(effects(propLayer(), "effect_prop_lightning_01").empty());
    }
}

TEST_F(GameLayerPropEffectsTest, ASecondStagePlaysWhereItsTowerStoodAlthoughTheCastersNextCastEmptiedThePositions) {
    ASSERT_NE(start({0, 0, 1}), nullptr);
    // The computer's first fire on the player's weaker tower 2, its second on tower 1 before the first lands.
    battle()->setCurrIdleSoldierCount(0, 1, 5);
    ASSERT_TRUE(battle()->addPropAttackEffect(1, 0));
    ASSERT_TRUE(tower(0, 2)->isPropAttacked(0));
    step(3);
    battle()->setCurrIdleSoldierCount(0, 1, -10);
    ASSERT_TRUE(battle()->addPropAttackEffect(1, 0));
    ASSERT_TRUE(tower(0, 1)->isPropAttacked(0));
    EXPECT_EQ(battle()->getPropEffectPoints(0).at(1).at(0).count(2), 0u);
    step(12);
    std::vector<Vec2> at;
    for (engine::Node* explosion : effects(map(), "effect_prop_fire_exp"))
        at.push_back(explosion->getPosition());
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NE(std::find(at.begin(), at.end(), towerAt(0, 2)), at.end());
    EXPECT_NE(std::find(at.begin(), at.end(), towerAt(0, 1)), at.end());
}

TEST_F(GameLayerPropEffectsTest, APropKillsAtMostTheIdleSoldiersATowerHas) {
    ASSERT_NE(start({0, 1}), nullptr);
    struct Case {
        int idle, kills, left;
    };
    const Case cases[] = {{20, 8, 12}, {5, 8, 0}, {0, 8, 0}, {8, 8, 0}, {6, -3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idle << " - " << c.kills);
        battle()->setCurrIdleSoldierCount(1, 2, c.idle - idle(1, 2));
        battle()->setCurrTowerIdleSoldier(1, 2, c.kills);
        EXPECT_EQ(idle(1, 2), c.left);
        EXPECT_EQ(battle()->getIdleSoldierCounts().at(1).at(2), c.left);
    }
    battle()->setCurrTowerIdleSoldier(1, 9, 3); // no such tower: nothing
    battle()->setCurrTowerIdleSoldier(3, 1, 3);
}
