#include "Battle/ThirdTower.h"

#include "Main/GameLayer/GameLayer.h"
#include "engine/scene/FrameCatalog.h"

ThirdTower* ThirdTower::create(TowerConfigInfo& info, GameLayer* layer) {
    return engine::createObject<ThirdTower>(info, layer);
}

bool ThirdTower::init(TowerConfigInfo& info, GameLayer* layer) {
    if (!Tower::init(info, layer)) return false;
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
    if (gameLayer) reportStartingGarrison(currTowerInfo.soldierTotal);
}

void ThirdTower::onExit() { Tower::onExit(); }

void ThirdTower::update(float) {}
