/*
 * Gives the common soldier behaviour the first computer side's pictures; init loads the sheet
 * before the sprite is made, and a failed base init stops both.
 */
#include "Battle/AiSoldier.h"

#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"

AiSoldier* AiSoldier::create(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    return engine::createObject<AiSoldier>(towerID, info, world);
}

bool AiSoldier::init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    if (!Soldier::init(towerID, info, world)) return false;
    loadSheet();
    initLayer();
    return true;
}

void AiSoldier::initLayer() { makeSprite("aisoldier_facemove_00.png"); }

void AiSoldier::onEnter() { Soldier::onEnter(); }

void AiSoldier::onExit() { Soldier::onExit(); }

// Worked out afresh on each call from the current soldierID, so walk and death use the same kind.
Soldier::Look AiSoldier::look() const { return lookByKind(kPrefix, currSoldierInfo.soldierID); }

void AiSoldier::startMove(const engine::Vec2& target) { walkWith(target, look()); }

void AiSoldier::showDeadAnim(bool animate) { dieWith(animate, look()); }
