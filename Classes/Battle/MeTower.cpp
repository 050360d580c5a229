/*
 * Runs a tower of side 0: each frame it advances a recruiting timer and a dispatch timer, and when
 * one fires it gains one idle soldier or sends one out. The tower keeps its own counts and tells
 * the battle world of changes by side and tower id. Updates start on entering the scene, where the
 * starting garrison is also reported, and stop on leaving it.
 */
#include "Battle/MeTower.h"

#include "Battle/BattleWorld.h"
#include "Data/GameDataBaseManager.h"
#include "engine/scene/FrameCatalog.h"
#include "engine/scene/Sprite.h"

MeTower* MeTower::create(TowerConfigInfo& info, BattleWorld* world) {
    return engine::createObject<MeTower>(info, world);
}

bool MeTower::init(TowerConfigInfo& info, BattleWorld* world) {
    if (!Tower::init(info, world)) return false;
    loadSheet(kSheet, kFrame);
    initLayer();
    return true;
}

void MeTower::initLayer() {
    if (!towerSprite) towerSprite = makeTowerSprite(kFrame);
    // A picture of 80 x 100 puts the flag at (40, 100), its top centre.
    if (towerSprite && towerConfigInfo.isMainCity) {
        engine::Size picture = towerSprite->getContentSize();
        addMainTowerFlag(userID, engine::Vec2(picture.width / 2, picture.height));
    }
}

void MeTower::onEnter() {
    Tower::onEnter();
    scheduleUpdate();
    if (!battleWorld) return;
    int garrison = currTowerInfo.soldierInitial;
    if (!battleWorld->isGameInit()) {
        // A tower the player has just taken.
        TalentBaseInfo talent = GameDataBaseManager::getInstance()->getTalentBaseInfo(10);
        garrison = (userID == 0 && talent.learnState == 1) ? talent.talentValue : 1;
    }
    reportStartingGarrison(garrison);
}

void MeTower::onExit() {
    Tower::onExit();
    unscheduleUpdate();
}

void MeTower::update(float dt) {
    if (!active) return;
    if (recruitSoldierEnabled) {
        if (!battleWorld) return;
        if (advanceRecruitTimer(dt)) recruitSoldier(0);
    }
    // Recruiting has run first, so a soldier gained in this frame already counts as idle here.
    if (dispatchSoldierEnabled && battleWorld) {
        if (advanceDispatchTimer(dt, dispatchSoldierOn && currIdleSoldierCount > 0)) dispatchSoldier(0);
    }
}

void MeTower::recruitSoldier(float) {
    if (!active || !recruitSoldierEnabled) return;
    currIdleSoldierCount += 1;
    // The 1 is the change in the count, not the new total.
    if (battleWorld) battleWorld->setCurrIdleSoldierCount(userID, id, 1);
}

void MeTower::dispatchSoldier(float) {
    if (!active || !dispatchSoldierEnabled || !dispatchSoldierOn || currIdleSoldierCount <= 0) return;
    // Without a battle only the counts shift from idle to moving; no soldier is sent.
    if (!battleWorld) {
        currIdleSoldierCount -= 1;
        currMoveSoldierCount += 1;
        return;
    }
    moveOneSoldierOut();
    battleWorld->onDispatchSoldier(userID, id, 0, currDispatchInfo.toTowerId, 1);
}
