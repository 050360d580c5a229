#include "Battle/ThirdTower.h"

#include "Battle/BattleWorld.h"
#include "engine/scene/FrameCatalog.h"

ThirdTower* ThirdTower::create(TowerConfigInfo& info, BattleWorld* world) {
    return engine::createObject<ThirdTower>(info, world);
}

bool ThirdTower::init(TowerConfigInfo& info, BattleWorld* world) {
    if (!Tower::init(info, world)) return false;
    loadSheet(kSheet, kFrame);
    initLayer();
    return true;
}

void ThirdTower::initLayer() {
    if (!towerSprite) towerSprite = makeTowerSprite(kFrame);
}

void ThirdTower::onEnter() {
    Tower::onEnter();
    // No per-frame update: a neutral tower only holds its garrison, at set-up and after a capture alike.
    if (battleWorld) reportStartingGarrison(currTowerInfo.soldierTotal);
}

void ThirdTower::onExit() { Tower::onExit(); }

void ThirdTower::update(float) {}
