/*
 * Supplies the side's frame prefix and first sprite and leaves walking and dying to the shared
 * Soldier code. The sheet is loaded before the sprite is made, because the sprite is named by one
 * of its frames.
 */
#include "Battle/FourthSoldier.h"

#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"

FourthSoldier* FourthSoldier::create(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    return engine::createObject<FourthSoldier>(towerID, info, world);
}

bool FourthSoldier::init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    if (!Soldier::init(towerID, info, world)) return false;
    loadSheet();
    initLayer();
    return true;
}

void FourthSoldier::initLayer() { makeSprite("fourthsoldier_facemove_00.png"); }

void FourthSoldier::onEnter() { Soldier::onEnter(); }

void FourthSoldier::onExit() { Soldier::onExit(); }

// Worked out anew for each walk or death from the current soldier kind.
Soldier::Look FourthSoldier::look() const { return lookByKind(kPrefix, currSoldierInfo.soldierID); }

void FourthSoldier::startMove(const engine::Vec2& target) { walkWith(target, look()); }

void FourthSoldier::showDeadAnim(bool animate) { dieWith(animate, look()); }
