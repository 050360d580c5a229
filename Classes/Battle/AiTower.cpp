/*
 * Plays a computer tower by timers: each frame it may recruit, then dispatch, then check whether
 * to ask for help. The idle soldier count links the three, since recruiting raises it, dispatching
 * needs it above zero and the help check compares it with the neighbours. Changes and orders go to
 * the battle through battleWorld, and help requests from other towers wait in requestQueue until
 * no target is found.
 */
#include "Battle/AiTower.h"

#include "Battle/BattleWorld.h"
#include "Battle/ComputerTargeting.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"

namespace {

// True looks for a weaker tower and false for a stronger one, so a weaker tower of side 2 is
// preferred to a stronger one of side 0.
const std::vector<ComputerTargeting::Search> kSearchOrder = {{true, 0},  {true, 3},  {true, 2},
                                                             {false, 0}, {false, 3}, {false, 2}};

} // namespace

AiTower* AiTower::create(TowerConfigInfo& info, BattleWorld* world) {
    return engine::createObject<AiTower>(info, world);
}

bool AiTower::init(TowerConfigInfo& info, BattleWorld* world) {
    if (!Tower::init(info, world)) return false;
    loadSheet(kSheet, kFrame);
    initLayer();
    return true;
}

void AiTower::initLayer() {
    if (!towerSprite) towerSprite = makeTowerSprite(kFrame);
    if (towerSprite && towerConfigInfo.isMainCity) {
        // The flag's point is the middle of the picture's top edge: a picture of 80 by 100 gives
        // (40, 100).
        engine::Size picture = towerSprite->getContentSize();
        addMainTowerFlag(userID, engine::Vec2(picture.width / 2, picture.height));
    }
}

void AiTower::onEnter() {
    Tower::onEnter();
    scheduleUpdate();
    if (!battleWorld) return;
    reportStartingGarrison(battleWorld->isGameInit() ? currTowerInfo.soldierInitial : 1);
}

void AiTower::onExit() {
    Tower::onExit();
    unscheduleUpdate();
}

void AiTower::update(float dt) {
    if (!active || !battleWorld) return;
    // Recruiting comes first, so a soldier gained in this frame can already be sent out by the
    // dispatch below.
    if (recruitSoldierEnabled && advanceRecruitTimer(dt)) recruitSoldier(0);
    if (dispatchSoldierEnabled && advanceDispatchTimer(dt, currIdleSoldierCount > 0)) dispatchSoldier(0);
    checkHelpRequest(dt);
}

void AiTower::recruitSoldier(float) {
    if (!active || !recruitSoldierEnabled) return;
    currIdleSoldierCount += 1;
    // The battle adds the 1 to its own count and writes the result back, so the soldier is not
    // counted twice: from 4 idle, both sides arrive at 5.
    if (battleWorld) battleWorld->setCurrIdleSoldierCount(userID, id, 1);
}

void AiTower::dispatchSoldier(float) {
    if (!battleWorld || !active || !dispatchSoldierEnabled || currIdleSoldierCount <= 0) return;
    ComputerTargeting::Target target = ComputerTargeting::find(*battleWorld, kSearchOrder, towerConfigInfo.position,
                                                               currIdleSoldierCount, towerConfigInfo.connIds);
    if (target.tower < 0 && !requestQueue.empty()) {
        // Nothing to attack: answer the oldest help request with one soldier.
        currDispatchInfo = requestQueue.front();
        requestQueue.pop_front();
        target.tower = currDispatchInfo.toTowerId;
        // A request comes from a tower of the same side, so this soldier goes as a reinforcement.
        target.side = 1;
    }
    if (target.tower < 0) return;
    currAttackUser = target.side;
    currAttackTower = target.tower;
    moveOneSoldierOut();
    battleWorld->onDispatchSoldier(userID, id, currAttackUser, currAttackTower, 1);
    currDispatchInfo.dispatchType = 0;
}

void AiTower::checkHelpRequest(float dt) {
    requestTimer += dt;
    if (requestTimer < dispatchInterval * dispatchSpeedFactor) return;
    std::vector<int> safer;
    bool hasSafer = battleWorld->isExistTower(1, safeLevel, towerConfigInfo.connIds, safer);
    bool threatened = false;
    // The query stands left of the ||, so a side already found threatening does not cut the later
    // queries short.
    for (int side : {0, 3, 2}) // all three are asked
        threatened = battleWorld->isMoreSoldierCount(currIdleSoldierCount, side, towerConfigInfo.connIds) || threatened;
    if (hasSafer && threatened) battleWorld->onRequestSoldier(userID, id, safer);
    // The timer restarts whether or not help was asked for, so the next check is a full interval
    // away.
    requestTimer = 0.0f;
}
