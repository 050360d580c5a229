/*
 * Drives a tower by two timers checked each frame: one adds an idle soldier, the other sends one
 * to the tower that the fixed search order finds. Both work on currIdleSoldierCount, and the
 * battle world is told of each recruit and each dispatch.
 */
#include "Battle/FourthTower.h"

#include "Battle/BattleWorld.h"
#include "Battle/ComputerTargeting.h"
#include "engine/scene/FrameCatalog.h"

namespace {

const std::vector<ComputerTargeting::Search> kSearchOrder = {{true, 0},  {true, 1},  {false, 2},
                                                             {false, 0}, {false, 1}, {true, 2}};

} // namespace

FourthTower* FourthTower::create(TowerConfigInfo& info, BattleWorld* world) {
    return engine::createObject<FourthTower>(info, world);
}

bool FourthTower::init(TowerConfigInfo& info, BattleWorld* world) {
    if (!Tower::init(info, world)) return false;
    loadSheet(kSheet, kFrame);
    initLayer();
    return true;
}

void FourthTower::initLayer() {
    if (!towerSprite) towerSprite = makeTowerSprite(kFrame);
}

void FourthTower::onEnter() {
    Tower::onEnter();
    scheduleUpdate();
    if (!battleWorld) return;
    // When the game is not in its initial setup, the tower starts from 1 soldier, not from the
    // configured count.
    reportStartingGarrison(battleWorld->isGameInit() ? currTowerInfo.soldierInitial : 1);
}

void FourthTower::onExit() {
    Tower::onExit();
    unscheduleUpdate();
}

void FourthTower::update(float dt) {
    if (!active || !battleWorld) return;
    // Recruiting runs first, so a soldier gained in this frame already counts as idle for the
    // dispatch check below. A disabled action does not advance its timer.
    if (recruitSoldierEnabled && advanceRecruitTimer(dt)) recruitSoldier(0);
    if (dispatchSoldierEnabled && advanceDispatchTimer(dt, currIdleSoldierCount > 0)) dispatchSoldier(0);
}

void FourthTower::recruitSoldier(float) {
    if (!active || !recruitSoldierEnabled) return;
    currIdleSoldierCount += 1;
    if (battleWorld) battleWorld->setCurrIdleSoldierCount(userID, id, 1);
}

void FourthTower::dispatchSoldier(float) {
    if (!battleWorld || !active || !dispatchSoldierEnabled || currIdleSoldierCount <= 0) return;
    ComputerTargeting::Target target = ComputerTargeting::find(*battleWorld, kSearchOrder, towerConfigInfo.position,
                                                               currIdleSoldierCount, towerConfigInfo.connIds);
    // Without a target the soldier stays idle and the previous attack target is kept.
    if (target.tower < 0) return;
    currAttackUser = target.side;
    currAttackTower = target.tower;
    moveOneSoldierOut();
    battleWorld->onDispatchSoldier(userID, id, currAttackUser, currAttackTower, 1);
}
