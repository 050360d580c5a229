// The battle's frame and its hero rules: what a paused or decided battle does not do, revivals and their
// countdown, the choice of a hero's next action, kill credit, experience and levels, and the HUD bars and
// cooldowns that never divide by zero.
#include "Battle/Hero.h"
#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "Main/GameLayer/GameLayer.h"
#include "Main/TaskLayer/TaskRules.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphText.h"
#include "engine/ui/LoadingBar.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

using engine::Vec2;
using testing_support::BattleTest;
using testing_support::FixtureMap;

namespace {

constexpr int kMap = testing_support::kFixtureMap;

class GameLayerFrameTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (HasFatalFailure()) return;
        for (int side = 1; side < 4; ++side)
            setSide(kMap, side, 1, 5, 30, 1000, 1000);
    }
    // The player's main city 1 and side 1's main city 2, 300 apart; a side-1 hero when `enemyHero` > 0.
    GameLayer* start(int heroKind, int enemyHero = 0) {
        if (enemyHero) setSide(kMap, 1, 1, 5, 30, 1000, 1000, 1, 1, 60, enemyHero);
        setUser("heroID", heroKind);
        installMap(kMap, FixtureMap::line({0, 1}));
        return startBattle(kMap);
    }
    Hero* hero(int side = 0) const { return battle()->getHeroes().at(side); }
    Soldier* spawn(int side, int from, int to, Vec2 at) {
        battle()->setCurrMoveSoldierCount(side, from, 1);
        battle()->onDispatchSoldier(side, from, side, to, 1);
        Soldier* soldier = battle()->getSoldiers().at(side).rbegin()->second;
        soldier->stopAllActions();
        soldier->setPosition(at);
        return soldier;
    }
    template <class T> T* hud(const char* name) const { return dynamic_cast<T*>(seekNodeByName(battle(), name)); }
    // Strikes the player's hero down with one soldier of side 1.
    void killPlayersHero() {
        hero()->setCurrBlood(1);
        spawn(1, 2, 1, hero()->getPosition());
        step();
    }
};

} // namespace

TEST_F(GameLayerFrameTest, APausedOrDecidedBattleRunsNoClockNoRevivalAndNoCombat) {
    learnTalent(6, 50); // a 10 s wait
    ASSERT_NE(start(1), nullptr);
    GameLayer* b = battle();
    killPlayersHero();
    ASSERT_TRUE(b->isHeroDead(0));
    run(1.0f);
    const float clock = b->getGameTime();
    const float waited = b->getHeroReliveElapsed(0);
    EXPECT_NEAR(waited, 1.0f, 0.05f);
    b->setPause(true);
    Soldier* s = spawn(1, 2, 1, b->getTowerConfigInfos().at(0).position);
    run(3.0f);
    EXPECT_FLOAT_EQ(b->getGameTime(), clock);
    EXPECT_FLOAT_EQ(b->getHeroReliveElapsed(0), waited);
    EXPECT_TRUE(s->isActive()) << "no collision pass";
    b->setPause(false);
    step();
    EXPECT_GT(b->getGameTime(), clock);
    EXPECT_GT(b->getHeroReliveElapsed(0), waited);
    // Once the battle is decided the frame does nothing either.
    b->setResultInfo(1);
    const float decided = b->getGameTime();
    b->setPause(false);
    run(1.0f);
    EXPECT_FLOAT_EQ(b->getGameTime(), decided);
}

TEST_F(GameLayerFrameTest, TheCountdownShowsTheWholeSecondsLeftAndTheHeroReturnsAtItsEnd) {
    learnTalent(6, 50); // 20 s at level 1, halved
    ASSERT_NE(start(1), nullptr);
    GameLayer* b = battle();
    ASSERT_FLOAT_EQ(b->getHeroReliveWaitTime(0), 10.0f);
    killPlayersHero();
    auto* timer = hud<engine::ui::GlyphText>("AtlasLabelShadeTimer");
    auto* shade = hud<engine::Node>("HeroIconShade");
    auto* button = hud<engine::ui::Button>("HeroIconButton");
    step();
    EXPECT_EQ(timer->getString(), "9") << "9.98 s left";
    EXPECT_TRUE(timer->isVisible());
    EXPECT_TRUE(shade->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isTouchEnabled());
    run(5.0f);
    EXPECT_EQ(timer->getString(), "4");
    for (int frame = 0; frame < 600 && b->isHeroDead(0); ++frame)
        step();
    EXPECT_FALSE(b->isHeroDead(0));
    EXPECT_NEAR(b->getGameTime(), 10.0f + 1.0f / 30, 0.05f);
    EXPECT_EQ(timer->getString(), "0");
    EXPECT_FALSE(timer->isVisible());
    EXPECT_FALSE(shade->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(hero()->isActive());
    EXPECT_EQ(hero()->getPosition(), b->getTowerConfigInfos().at(0).position);
}

TEST_F(GameLayerFrameTest, AHeroInReachUsesWhatIsReadyByItsKindAndBlood) {
    struct Case {
        int kind;
        int blood;
        bool skillA, skillB, attack;
        HeroStatus expected;
    };
    const Case cases[] = {
        {1, 37, true, true, true, HeroStatus::SkillA}, // skill B waits for the last drop of blood
        {1, 1, true, true, true, HeroStatus::SkillB},
        {2, 1, false, true, true, HeroStatus::SkillB},
        {2, 5, false, true, true, HeroStatus::Attack},
        {3, 40, true, true, true, HeroStatus::SkillB}, // hero 3 whatever its blood
        {3, 40, true, false, true, HeroStatus::SkillA},
        {1, 30, false, false, false, HeroStatus::Stand},
    };
    for (const Case& c : cases) {
        ASSERT_NE(start(c.kind), nullptr);
        Hero* h = hero();
        const Vec2 at = h->getPosition() + Vec2(0, 150); // off the towers
        h->setPosition(at);
        h->setStatus(HeroStatus::Injury);
        h->setCurrBlood(c.blood);
        h->setSkillActionReady(0, c.skillA);
        h->setSkillActionReady(1, c.skillB);
        h->setAttackActionReady(c.attack);
        spawn(1, 2, 1, at + Vec2(40, 10));
        battle()->updateHeroAction(0);
        EXPECT_EQ(h->getStatus(), c.expected) << "kind " << c.kind << ", blood " << c.blood;
        // The chosen one's ready flag is spent.
        if (c.expected == HeroStatus::SkillA) {
            EXPECT_FALSE(h->isSkillActionReady(0));
        }
        if (c.expected == HeroStatus::SkillB) {
            EXPECT_FALSE(h->isSkillActionReady(1));
        }
        if (c.expected == HeroStatus::Attack) {
            EXPECT_FALSE(h->isAttackActionReady());
        }
        EXPECT_EQ(h->getDirection(), HeroDirection::UpRight) << "turned to the soldier";
    }
}

TEST_F(GameLayerFrameTest, AWalkingHeroStrikesOnlyWhatLiesAheadAndThenStops) {
    ASSERT_NE(start(1), nullptr);
    GameLayer* b = battle();
    Hero* h = hero();
    const Vec2 at = h->getPosition() + Vec2(0, 150);
    h->setPosition(at);
    h->setMove(true);
    h->setDirection(HeroDirection::DownRight);
    Soldier* behind = spawn(1, 2, 1, at + Vec2(-40, -10));
    EXPECT_FALSE(b->isExistSoldierInAttackRect(h)) << "behind a hero walking down to the right";
    EXPECT_EQ(h->getDirection(), HeroDirection::DownRight) << "a walker is not turned";
    behind->setPosition(at + Vec2(40, -10));
    EXPECT_TRUE(b->isExistSoldierInAttackRect(h));
    // The walk stops for the fight.
    std::vector<RoadNode*> path;
    std::vector<RoadNode*> ends;
    b->findRoadNode(b->getTowerConfigInfos().at(1).position, ends);
    h->setPosition(b->getTowerConfigInfos().at(0).position + Vec2(100, 0));
    h->startMoveAction(ends, b->getTowerConfigInfos().at(1).position);
    ASSERT_TRUE(h->isMoveAction());
    h->setDirection(HeroDirection::DownRight);
    behind->setPosition(h->getPosition() + Vec2(40, -10));
    h->setAttackActionReady(true);
    b->updateHeroAction(0);
    EXPECT_FALSE(h->isMoveAction());
    EXPECT_EQ(h->getStatus(), HeroStatus::Attack);
}

TEST_F(GameLayerFrameTest, AHeroOffTheRoadsIsSkippedAndTheHeroesAfterItStillAct) {
    ASSERT_NE(start(1, 2), nullptr);
    GameLayer* b = battle();
    Hero* mine = hero(0);
    Hero* theirs = hero(1);
    // The player's hero stands off every road with a walk left to do.
    mine->setPosition(Vec2(300, 650));
    mine->setEndPoint(b->getTowerConfigInfos().at(1).position);
    mine->setArriveEndPoint(false);
    // The enemy hero has a player's soldier in reach and its attack ready.
    theirs->setStatus(HeroStatus::Stand);
    theirs->setAttackActionReady(true);
    spawn(0, 1, 2, theirs->getPosition() + Vec2(-40, 0));
    b->updateHeroAction(0);
    EXPECT_FALSE(mine->isMoveAction());
    EXPECT_EQ(theirs->getStatus(), HeroStatus::Attack);
}

TEST_F(GameLayerFrameTest, KillsGiveExperienceWithTalentTwoAndLevelsHealAndShortenTheWait) {
    learnTalent(2, 1);  // two experience per kill
    learnTalent(6, 50); // revival waits halved
    ASSERT_NE(start(1), nullptr);
    GameLayer* b = battle();
    Hero* h = hero();
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    // Level 1 runs to 15 experience.
    ASSERT_EQ(b->getCurrHeroInfo(0).nextUpgradeExp, 15);
    h->setCurrBlood(10);
    b->updateHeroKillSoldiers(h, 7);
    EXPECT_EQ(b->getHeroExp(), 14);
    EXPECT_EQ(b->getHeroLevel(0), 1);
    EXPECT_EQ(h->getCurrBlood(), 10);
    b->updateHeroKillSoldiers(h, 1);
    EXPECT_EQ(b->getHeroExp(), 16);
    EXPECT_EQ(b->getHeroLevel(0), 2);
    EXPECT_EQ(h->getCurrBlood(), h->getInitBlood()) << "healed to the new level's blood";
    EXPECT_EQ(h->getInitBlood(), data->getCurrHeroInfo(1, 2).bloodCount);
    EXPECT_EQ(h->getCurrExp(), 16);
    EXPECT_FLOAT_EQ(b->getHeroReliveWaitTime(0), data->getCurrHeroInfo(1, 2).reliveWaitTime * 0.5f);
    EXPECT_EQ(hud<engine::ui::GlyphText>("HeroLevelNum")->getString(), "2");
    // One level per call, however much experience it brings.
    b->updateHeroKillSoldiers(h, 100);
    EXPECT_EQ(b->getHeroLevel(0), 3);
    b->updateHeroKillSoldiers(h, 1);
    EXPECT_EQ(b->getHeroLevel(0), 4);
    EXPECT_EQ(data->getTaskBaseInfo(TaskType::Hero, HeroTask::HeroLevel5).finishStatus, FinishStatus::Unfinished);
    b->updateHeroKillSoldiers(h, 1);
    EXPECT_EQ(b->getHeroLevel(0), 5);
    EXPECT_EQ(data->getTaskBaseInfo(TaskType::Hero, HeroTask::HeroLevel5).finishStatus, FinishStatus::Finished);
    // At level 5 the bar is full and kills bring no experience, but they still count as the hero's.
    const int exp = b->getHeroExp();
    const int kills = b->getHeroKillSoldierCount();
    b->updateHeroKillSoldiers(h, 3);
    EXPECT_EQ(b->getHeroExp(), exp);
    EXPECT_EQ(b->getHeroLevel(0), 5);
    EXPECT_EQ(b->getHeroKillSoldierCount(), kills + 3);
    EXPECT_FLOAT_EQ(hud<engine::ui::LoadingBar>("ExpBar")->getPercent(), 100.0f);
    // Once the hero-kill task is finished, the battle stops counting.
    data->setTaskBaseInfo(TaskType::Hero, HeroTask::HeroKillsMore, "finishStatus", FinishStatus::Finished);
    b->updateHeroKillSoldiers(h, 3);
    EXPECT_EQ(b->getHeroKillSoldierCount(), kills + 3);
}

TEST_F(GameLayerFrameTest, BarsAndCooldownsNeverDivideByZero) {
    ASSERT_NE(start(1), nullptr);
    GameLayer* b = battle();
    Hero* h = hero();
    auto* blood = hud<engine::ui::LoadingBar>("BloodBar");
    auto* exp = hud<engine::ui::LoadingBar>("ExpBar");
    // A hero without full blood (a level without its data row): an empty bar.
    h->setInitBlood(0);
    b->updateHeroBlood(0);
    EXPECT_FLOAT_EQ(blood->getPercent(), 0.0f);
    // Equal thresholds: a full bar.
    CurrHeroInfo info = h->getCurrHeroInfo();
    info.currUpgradeExp = info.nextUpgradeExp = 40;
    h->setCurrHeroInfo(info);
    b->updateHeroExp(0);
    EXPECT_FLOAT_EQ(exp->getPercent(), 100.0f);

    // A cooldown runs its bar from full to empty over its length, then the prop is ready.
    auto* bar = hud<engine::ui::LoadingBar>("PropIconBar_0");
    const float length = b->getPropWaitTime(0, 0);
    ASSERT_GT(length, 1.0f);
    b->startPropCoolDown(0, 0);
    step();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->getPercent(), 99.0f);
    run(length / 2);
    EXPECT_NEAR(bar->getPercent(), 50.0f, 1.0f);
    EXPECT_FALSE(b->isPropReady(0, 0));
    run(length / 2);
    EXPECT_TRUE(b->isPropReady(0, 0));
    EXPECT_FALSE(b->isPropCoolDown(0, 0));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FLOAT_EQ(b->getPropCurrWaitTime(0, 0), length);
    // A cooldown of no length (the talent at 100 %) is over in the next frame.
    learnTalent(11, 100);
    ASSERT_NE(start(1), nullptr);
    b = battle();
    ASSERT_FLOAT_EQ(b->getPropWaitTime(0, 2), 0.0f);
    b->startPropCoolDown(0, 2);
    step();
    EXPECT_TRUE(b->isPropReady(0, 2));
    EXPECT_FALSE(b->isPropCoolDown(0, 2));
    EXPECT_FALSE(hud<engine::ui::LoadingBar>("PropIconBar_2")->isVisible());
}
