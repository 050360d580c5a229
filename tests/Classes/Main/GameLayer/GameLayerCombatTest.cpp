// Combat and capture, frame by frame: soldiers against soldiers, heroes and towers, heroes striking, captures
// (and a capture undone in the same pass), the clean-up of the dead, and the soldier whose walk ends in no contact.
#include "Battle/FourthTower.h"
#include "Battle/Hero.h"
#include "Battle/MeHero.h"
#include "Battle/MeTower.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/GameLayer/SoldierGrid.h"
#include "Main/GameLayer/TowerGrid.h"
#include "engine/ui/Widget.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class GameLayerCombatTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (HasFatalFailure()) return;
        // Computer sides that neither recruit nor send by themselves in the tests' time.
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 1000, 1000);
    }

    // Player tower 1 (main city) at x 160, then the towers of `sides` at x 460, 760, ..., in a row; only the
    // first tower of side 1 named in `mains` is a main city.
    static FixtureMap row(const std::vector<int>& sides, const std::vector<int>& mains = {}) {
        FixtureMap map = FixtureMap::line(sides);
        for (FixtureMap::Tower& t : map.towers)
            t.mainCity = t.id == 1 || std::find(mains.begin(), mains.end(), t.id) != mains.end();
        return map;
    }

    // A soldier of `side` sent from its tower `from` to tower `to` (the counts moved as a dispatch moves them),
    // standing still at `at`.
    Soldier* spawn(int side, int from, int to, Vec2 at) {
        GameLayer* b = battle();
        b->setCurrMoveSoldierCount(side, from, 1);
        b->onDispatchSoldier(side, from, side, to, 1);
        Soldier* soldier = b->getSoldiers().at(side).rbegin()->second;
        soldier->stopAllActions();
        soldier->setPosition(at);
        soldier->setOpacity(255);
        return soldier;
    }
    // The same, walking from its tower as a dispatch sends it.
    Soldier* send(int side, int from, int to) {
        GameLayer* b = battle();
        b->setCurrMoveSoldierCount(side, from, 1);
        b->onDispatchSoldier(side, from, side, to, 1);
        return b->getSoldiers().at(side).rbegin()->second;
    }
    void setGarrison(int side, int id, int garrison) {
        battle()->setCurrIdleSoldierCount(side, id, garrison - tower(side, id)->getCurrIdleSoldierCount());
    }
    bool onField(const engine::Node* node) const { return node && node->getParent() == battle()->getMapLayer(); }
};

} // namespace

TEST_F(GameLayerCombatTest, TwoSoldiersTradeBlowsInEachOthersTestsAndTheKillCountFollowsThePlayersOwn) {
    setUser("towerLevel", 6); // the player's soldiers: 3 blood, attack 1
    setSide(kMap, 1, 1, 5, 30, 1000, 1000, 1, 3);
    installMap(kMap, row({0, 1}, {2}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    Soldier* mine = spawn(0, 1, 2, Vec2(310, 360));
    Soldier* theirs = spawn(1, 2, 1, Vec2(315, 360));
    ASSERT_EQ(mine->getCurrBlood(), 3);
    ASSERT_EQ(theirs->getCurrBlood(), 3);
    const int kills = b->getKillSoldierCount();
    step();
    // Each loses 2: once in its own test, once in the other's.
    EXPECT_EQ(mine->getCurrBlood(), 1);
    EXPECT_EQ(theirs->getCurrBlood(), 1);
    EXPECT_EQ(b->getKillSoldierCount(), kills + 1);
    step();
    // The player's soldier, tested first, kills the other and dies from its answer.
    EXPECT_FALSE(mine->isActive());
    EXPECT_FALSE(theirs->isActive());
    EXPECT_EQ(b->getKillSoldierCount(), kills + 2);
    EXPECT_EQ(b->getCurrMoveSoldierCount(0, 1), 0) << "each counted off the way once";
    EXPECT_EQ(b->getCurrMoveSoldierCount(1, 2), 0);
    // They die 0.1 s later, and the clean-up takes them once their death has played.
    const int mineId = mine->getID();
    run(1.0f);
    EXPECT_FALSE(b->getSoldiers().at(0).count(mineId));
    EXPECT_TRUE(b->getDeadSoldiers().empty());
}

TEST_F(GameLayerCombatTest, ASoldierAtAnEnemyTowerKillsAsManyAsItsAttackAndTakesTheGarrisonsAnswer) {
    struct Case {
        int garrison;
        int defenderAttack;
        bool captured;
        int garrisonAfter; // of the tower standing there afterwards
    };
    // The soldier: 2 blood, attack 1. A garrison of 5 answers 5 and keeps 4; of 1 answers 1 (the soldier lives
    // but is spent) and keeps 0; of 0 falls.
    for (const Case& c : {Case{5, 1, false, 4}, Case{1, 1, false, 0}, Case{0, 1, true, 1}}) {
        setSide(kMap, 1, 1, 5, 30, 1000, 1000, c.defenderAttack);
        installMap(kMap, row({0, 1, 1}, {3}));
        ASSERT_NE(startBattle(kMap), nullptr);
        GameLayer* b = battle();
        setGarrison(1, 2, c.garrison);
        Tower* before = tower(1, 2);
        // The captured tower may be released: asked about only while it lives.
        engine::WeakRef<Tower> beforeAlive(before);
        Soldier* s = send(0, 1, 2);
        const int kills = b->getKillSoldierCount();
        for (int frame = 0; frame < 600 && s->isActive(); ++frame)
            step();
        EXPECT_FALSE(s->isActive()) << c.garrison;
        EXPECT_EQ(b->getKillSoldierCount(), kills + 1) << "a tower contact counts one";
        Tower* now = c.captured ? tower(0, 2) : tower(1, 2);
        ASSERT_NE(now, nullptr) << c.garrison;
        EXPECT_EQ(now->getCurrIdleSoldierCount(), c.garrisonAfter) << c.garrison;
        EXPECT_EQ(b->getCurrMoveSoldierCount(0, 1), 0) << c.garrison;
        if (!c.captured) {
            EXPECT_EQ(now, before);
            continue;
        }
        // The taker's class and hit box on the old place, with new badges, and the old tower gone.
        EXPECT_NE(dynamic_cast<MeTower*>(now), nullptr);
        EXPECT_FALSE(beforeAlive && onField(beforeAlive.get()) && beforeAlive->isVisible());
        EXPECT_EQ(tower(1, 2), nullptr) << "the captured tower left its side";
        const TowerConfigInfo record = now->getTowerConfigInfo();
        EXPECT_EQ(record.userId, 0);
        EXPECT_EQ(record.sideRect, b->getTowerConfigInfo(0).sideRect);
        EXPECT_EQ(record.position, nodePosition(2));
        EXPECT_EQ(b->getTowerSoldierNums().at(2)->getUserID(), 0);
        EXPECT_EQ(b->getTowerSoldierNums().at(2)->getCurrentSoldierCount(), 1);
        // Safe levels renewed: the new tower is next to the enemy's main city.
        EXPECT_EQ(now->getSafeLevel(), 2);
        EXPECT_EQ(tower(0, 1)->getSafeLevel(), 3);
        EXPECT_FALSE(b->isGameOver());
    }
}

TEST_F(GameLayerCombatTest, ASoldierStrikesTheFirstTowerOnItsWayAndJoinsAnOwnTowerWithoutDying) {
    installMap(kMap, row({0, 1, 1}, {3}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    // Sent past tower 2 to tower 3: it runs into 2 first.
    const int at2 = tower(1, 2)->getCurrIdleSoldierCount();
    const int at3 = tower(1, 3)->getCurrIdleSoldierCount();
    send(0, 1, 3);
    run(8.0f);
    EXPECT_EQ(tower(1, 2)->getCurrIdleSoldierCount(), at2 - 1);
    EXPECT_EQ(tower(1, 3)->getCurrIdleSoldierCount(), at3);

    // An own tower takes it into its garrison; it fades out without dying, and the player's kill count still
    // counts the contact.
    installMap(kMap, row({0, 0, 1}, {3}));
    ASSERT_NE(startBattle(kMap), nullptr);
    b = battle();
    Soldier* s = send(0, 1, 2);
    // No recruiting meanwhile: the player's side stands at its limit.
    b->setCurrTotalSoldierCountLimit(0, b->getCurrTotalSoldierCount(0) - b->getCurrTotalSoldierCountLimit(0));
    const int garrison = tower(0, 2)->getCurrIdleSoldierCount();
    const int kills = b->getKillSoldierCount();
    engine::WeakRef<Soldier> weak(s);
    run(6.0f);
    EXPECT_EQ(tower(0, 2)->getCurrIdleSoldierCount(), garrison + 1);
    EXPECT_EQ(b->getKillSoldierCount(), kills + 1);
    EXPECT_EQ(weak.get(), nullptr) << "spent at the tower and removed";
    EXPECT_EQ(b->getCurrMoveSoldierCount(0, 1), 0);
}

TEST_F(GameLayerCombatTest, ACaptureAndARecaptureInOnePassLeaveTheLastTakerOnTheField) {
    setSide(kMap, 1, 1, 5, 30, 1000, 1000, 2); // side 1's soldiers hit for 2
    installMap(kMap, row({0, 1, 1}, {3}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    setGarrison(1, 2, 0);
    Tower* first = tower(1, 2);
    const Vec2 at = nodePosition(2);
    // Both stand in tower 2's box: the player's soldier (tested first) takes it with a garrison of 1, then side
    // 1's soldier takes it back in the same pass.
    spawn(0, 1, 2, at + Vec2(-25, 0));
    spawn(1, 3, 2, at + Vec2(25, 0));
    step();
    Tower* back = tower(1, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, first);
    EXPECT_TRUE(back->isActive());
    run(1.0f); // the clean-up of both dead towers
    EXPECT_EQ(tower(1, 2), back) << "the clean-up of the first side-1 tower left the new one in its place";
    EXPECT_TRUE(onField(back));
    EXPECT_EQ(tower(0, 2), nullptr);
    EXPECT_TRUE(b->getDeadTowers().empty());
    EXPECT_EQ(b->getTowerSoldierNums().at(2)->getUserID(), 1);
    // Every tower on the field is in the battle's map, and the other way round.
    size_t standing = 0;
    for (engine::Node* child : b->getMapLayer()->getChildren())
        standing += dynamic_cast<Tower*>(child) != nullptr;
    size_t kept = 0;
    for (const auto& [side, towers] : b->getTowers())
        kept += towers.size();
    EXPECT_EQ(standing, kept);
}

TEST_F(GameLayerCombatTest, AHeroRevivedBeforeItsDeadOneIsRemovedKeepsItsPlace) {
    learnTalent(6, 100); // no wait for a revival
    setUser("heroID", 1);
    installMap(kMap, row({0, 1}, {2}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    ASSERT_FLOAT_EQ(b->getHeroReliveWaitTime(0), 0.0f);
    Hero* dead = b->getHeroes().at(0);
    dead->setCurrBlood(1);
    spawn(1, 2, 1, dead->getPosition());
    step();
    EXPECT_FALSE(dead->isActive());
    EXPECT_TRUE(b->isHeroDead(0));
    step(); // the wait of 0 s is over in the next frame
    Hero* revived = b->getHeroes().at(0);
    ASSERT_NE(revived, dead);
    EXPECT_FALSE(b->isHeroDead(0));
    engine::WeakRef<Hero> weakDead(dead);
    run(3.0f); // the dead hero's clip, blinking and removal
    EXPECT_EQ(weakDead.get(), nullptr) << "the dead hero is gone";
    ASSERT_TRUE(b->getHeroes().count(0)) << "the revived one still stands for the side";
    EXPECT_EQ(b->getHeroes().at(0), revived);
    EXPECT_TRUE(onField(revived));
}

TEST_F(GameLayerCombatTest, HeroDeathsDisableThePlayersButtonAndEveryDeadHeroComesBackAtItsMainCity) {
    setUser("heroID", 1);
    setSide(kMap, 1, 1, 5, 30, 1000, 1000, 1, 1, 60, 2);
    installMap(kMap, row({0, 1}, {2}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    Hero* mine = b->getHeroes().at(0);
    Hero* theirs = b->getHeroes().at(1);
    // A soldier strikes the player's hero down: the button is disabled and hero-move mode ends.
    mine->setCurrBlood(1);
    spawn(1, 2, 1, mine->getPosition());
    step();
    EXPECT_TRUE(b->isHeroDead(0));
    auto* button = dynamic_cast<engine::ui::Widget*>(seekNodeByName(b, "HeroIconButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(b->isHeroMoveMode());
    // The player's hero, striking, kills the enemy hero in a hero-against-hero contact.
    theirs->setCurrBlood(1);
    theirs->setPosition(nodePosition(2));
    Hero* striker = b->getHeroes().at(0);
    EXPECT_EQ(striker, mine) << "no revival before the wait";
    // The wait for side 1's hero comes from its side's row (10 s); the player's is 20 s.
    EXPECT_FLOAT_EQ(b->getHeroReliveWaitTime(1), 10.0f);
    int attack = 0, dealt = 0;
    Hero* other = MeHero::create(HeroConfigInfo{1, 1, 0, 0, {120, 80}, {20, 20}}, b);
    ASSERT_NE(other, nullptr);
    b->getMapLayer()->addChild(other);
    other->setPosition(theirs->getPosition());
    other->setAttack(true);
    EXPECT_TRUE(b->isCollisionHeroWithHero(other, 1, attack, dealt));
    EXPECT_FALSE(other->isAttack()) << "one blow";
    EXPECT_TRUE(b->isHeroDead(1));
    engine::WeakRef<Hero> weakTheirs(theirs);
    run(10.5f);
    ASSERT_TRUE(b->getHeroes().count(1));
    Hero* back = b->getHeroes().at(1);
    EXPECT_EQ(weakTheirs.get(), nullptr) << "the dead one is gone";
    EXPECT_TRUE(back->isActive());
    EXPECT_EQ(back->getPosition(), nodePosition(2)) << "at its main city";
    EXPECT_FALSE(b->isHeroDead(1));
}

TEST_F(GameLayerCombatTest, SkillAFightsWithTheWholeReachAndSkillBOfHeroTwoTakesNoDamage) {
    setUser("heroID", 2);
    installMap(kMap, row({0, 1}, {2}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    Hero* hero = b->getHeroes().at(0);
    const Vec2 at = hero->getPosition() + Vec2(0, 100); // clear of the tower's box
    hero->setPosition(at);
    // A soldier 50 units aside: outside the 20 x 20 body, inside the 120 x 80 reach.
    Soldier* near = spawn(1, 2, 1, at + Vec2(50, 0));
    int attack = 0, dealt = 0;
    EXPECT_FALSE(b->isCollisionSoldierWithHero(near, 0, attack, dealt)) << "standing, only the body is struck";
    hero->setStatus(HeroStatus::SkillA);
    const int skillA = int(hero->getCurrHeroInfo().skills[0].skillValidValue);
    const int blood = hero->getCurrBlood();
    EXPECT_TRUE(b->isCollisionSoldierWithHero(near, 0, attack, dealt));
    EXPECT_EQ(attack, skillA) << "the soldier takes the skill's value";
    EXPECT_EQ(hero->getCurrBlood(), blood - near->getCurrSoldierInfo().soldierAttack);
    // Skill B of hero 2: no damage, and the contact still counts.
    hero->setSkillAttack2(true);
    EXPECT_TRUE(b->isCollisionSoldierWithHero(near, 0, attack, dealt));
    EXPECT_EQ(hero->getCurrBlood(), blood - near->getCurrSoldierInfo().soldierAttack);
}

TEST_F(GameLayerCombatTest, AStrikingHeroHitsOneTargetPerBlowAndTakesTowersWithItsDamage) {
    setUser("heroID", 1);
    installMap(kMap, row({0, 1, 1}, {3}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    Hero* hero = b->getHeroes().at(0);
    hero->setStatus(HeroStatus::Injury); // no clip of its own meanwhile
    hero->setPosition(nodePosition(2) + Vec2(-60, 0));
    setGarrison(1, 2, 3);
    const int damage = hero->getCurrHeroInfo().attackValue; // 4 at level 1
    ASSERT_GT(damage, 3);
    int attack = 0, dealt = 0;
    EXPECT_FALSE(b->isCollisionHeroWithTower(hero, 1, attack, dealt)) << "no blow without the attack flag";
    hero->setAttack(true);
    const int kills = b->getKillSoldierCount();
    b->collisionHero(0);
    EXPECT_FALSE(hero->isAttack());
    // The garrison of 3 falls to a blow of 4: the hero's side takes the tower, the kills count the garrison.
    EXPECT_NE(tower(0, 2), nullptr);
    EXPECT_EQ(b->getKillSoldierCount(), kills + 3);
    EXPECT_EQ(b->getHeroKillSoldierCount(), 3);
}

TEST_F(GameLayerCombatTest, AWalkThatEndsWithoutMeetingItsTowerIsAnArrival) {
    installMap(kMap, row({0, 1, 1}, {3}));
    // Side 1's hit boxes hold nothing of the road: a soldier reaching the node meets no box.
    std::string text = FixtureMap(row({0, 1, 1}, {3})).text();
    text = std::regex_replace(text,
                              std::regex("(name=\"ai_tower\">\\s*<object [^>]*) x=\"\\d+\" y=\"\\d+\" "
                                         "width=\"\\d+\" height=\"\\d+\""),
                              "$1 x=\"0\" y=\"0\" width=\"4\" height=\"4\"");
    ASSERT_NE(text.find("width=\"4\""), std::string::npos);
    {
        const std::string path = resources + GameLayer::getTiledMapFileName(kMap);
        std::remove(path.c_str());
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    const int garrison = tower(1, 2)->getCurrIdleSoldierCount();
    engine::WeakRef<Soldier> s(send(0, 1, 2));
    run(8.0f);
    EXPECT_EQ(s.get(), nullptr) << "not left standing at the node";
    EXPECT_EQ(tower(1, 2)->getCurrIdleSoldierCount(), garrison - 1) << "it struck the tower it reached";
    EXPECT_EQ(b->getCurrMoveSoldierCount(0, 1), 0);
}

TEST_F(GameLayerCombatTest, ASideWithoutAStartingTowerTakesTheCapturedTowersRecordAsItsOwn) {
    installMap(kMap, row({0, 1, 1}, {3}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    // A tower of side 3, which the map does not start with, placed beside tower 2.
    TowerConfigInfo record = b->getTowerConfigInfo(1);
    record.id = 9;
    record.userId = 3;
    record.rect.origin = record.rect.origin + Vec2(0, 200);
    record.position = record.position + Vec2(0, 200);
    b->readTowerConfigInfo(record);
    b->addTower(record);
    ASSERT_NE(tower(3, 9), nullptr);
    setGarrison(1, 2, 0);
    b->setCurrMoveSoldierCount(3, 9, 1);
    b->addSoldier(3, 9, 1, 2);
    Soldier* s = b->getSoldiers().at(3).rbegin()->second;
    s->stopAllActions();
    s->setPosition(nodePosition(2));
    step();
    Tower* taken = tower(3, 2);
    ASSERT_NE(taken, nullptr) << "side 3 holds tower 2, never the player";
    EXPECT_EQ(tower(0, 2), nullptr);
    EXPECT_NE(dynamic_cast<FourthTower*>(taken), nullptr);
    const TowerConfigInfo info = taken->getTowerConfigInfo();
    EXPECT_EQ(info.userId, 3);
    EXPECT_EQ(info.position, nodePosition(2));
    EXPECT_EQ(info.rect.origin, b->getTowerConfigInfo(1).rect.origin);
    TowerConfigInfo side3;
    side3.userId = 3;
    side3.rect = info.rect;
    b->readTowerConfigInfo(side3);
    EXPECT_EQ(info.sideRect, side3.sideRect) << "side 3's hit box";
}

TEST_F(GameLayerCombatTest, TheTowerGridFindsEveryTowerAndMeetsWhatAWalkOverTheTowersMeets) {
    installMap(kMap, row({0, 1, 3}, {2}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    TowerGrid grid;
    const engine::Vec2 reach(10, 10);
    grid.build(b->getTowers(), reach);
    ASSERT_TRUE(grid.hasCells());
    size_t towers = 0;
    for (const auto& [side, byId] : b->getTowers()) {
        for (const auto& [id, tower] : byId) {
            const TowerGrid::Box* box = grid.find(side, id);
            ASSERT_NE(box, nullptr) << "side " << side << ", tower " << id;
            EXPECT_EQ(box->tower, tower);
            EXPECT_EQ(box->box, tower->getInjuryRect());
            ++towers;
        }
    }
    EXPECT_GT(towers, 2u);
    for (auto [side, id] : {std::pair(2, 1), std::pair(0, -1), std::pair(0, 5000), std::pair(9, 1), std::pair(-1, 1)})
        EXPECT_EQ(grid.find(side, id), nullptr) << "side " << side << ", tower " << id;
    // A soldier's box centred anywhere, within the grid or far beyond it: the towers of near() that it meets are
    // those a walk over every tower meets.
    for (float x = -300; x < 1400; x += 17) {
        for (float y = -300; y < 1000; y += 13) {
            const engine::Rect body(x - reach.x, y - reach.y, 2 * reach.x, 2 * reach.y);
            std::vector<const Tower*> walked, near;
            for (const auto& [side, byId] : b->getTowers())
                for (const auto& [id, tower] : byId)
                    if (body.intersectsRect(tower->getInjuryRect())) walked.push_back(tower);
            for (int index : grid.near(engine::Vec2(x, y)))
                if (body.intersectsRect(grid.boxes()[size_t(index)].box))
                    near.push_back(grid.boxes()[size_t(index)].tower);
            EXPECT_EQ(near, walked) << "at " << x << "," << y;
        }
    }
}

TEST_F(GameLayerCombatTest, TheCollisionPassAnswersAsAWalkOverEverySoldierWould) {
    // Soldiers of three sides scattered over the field, some inactive: the grid's first soldier meeting a box is
    // the lowest id of the side that a plain walk would find.
    installMap(kMap, row({0, 1, 3}, {2}));
    ASSERT_NE(startBattle(kMap), nullptr);
    GameLayer* b = battle();
    std::vector<Soldier*> all;
    for (int i = 0; i < 60; ++i) {
        const int side = i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 3);
        const int from = side == 0 ? 1 : (side == 1 ? 2 : 3);
        const int to = side == 0 ? 2 : 1;
        Soldier* s = spawn(side, from, to, Vec2(200 + float(i * 37 % 500), 250 + float(i * 53 % 220)));
        if (i % 7 == 0) s->setActive(false);
        all.push_back(s);
    }
    SoldierGrid grid;
    grid.build(b->getSoldierRoster());
    // The sides around a soldier's cell hold every side in the cells of its own box.
    for (const SoldierGrid::Entry& entry : grid.entries()) {
        const unsigned near = grid.sidesNear(grid.rangeOf(entry.box));
        EXPECT_EQ(near & ~grid.sidesAround(entry), 0u) << "soldier " << entry.id;
        EXPECT_NE(near & (1u << unsigned(entry.side)), 0u) << "soldier " << entry.id << " is near itself";
    }
    for (int side : {0, 1, 3}) {
        for (float x = 180; x < 720; x += 23) {
            for (float y = 230; y < 480; y += 19) {
                const engine::Rect box(x, y, 20, 20);
                Soldier* walked = nullptr;
                for (const auto& [id, s] : b->getSoldiers().at(side)) {
                    if (s->isActive() && s->getAttackRect().intersectsRect(box)) {
                        walked = s;
                        break;
                    }
                }
                EXPECT_EQ(grid.findFirst(side, box, [](Soldier* s) { return s->isActive(); }), walked)
                    << "side " << side << " at " << x << "," << y;
            }
        }
    }
}
