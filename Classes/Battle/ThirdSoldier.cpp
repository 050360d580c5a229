/*
 * Gives soldiers of side 2 their own frame prefix, with frame counts that follow the soldier kind,
 * and leaves the walk and the death to Soldier.
 */
#include "Battle/ThirdSoldier.h"

#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"

ThirdSoldier* ThirdSoldier::create(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    return engine::createObject<ThirdSoldier>(towerID, info, world);
}

bool ThirdSoldier::init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    if (!Soldier::init(towerID, info, world)) return false;
    loadSheet();
    initLayer();
    return true;
}

void ThirdSoldier::initLayer() { makeSprite("thirdsoldier_facemove_00.png"); }

void ThirdSoldier::onEnter() { Soldier::onEnter(); }

void ThirdSoldier::onExit() { Soldier::onExit(); }

// Worked out anew for each walk and death from the current statistics; kind 102, for example,
// gives four walk and three death frames.
Soldier::Look ThirdSoldier::look() const { return lookByKind(kPrefix, currSoldierInfo.soldierID); }

void ThirdSoldier::startMove(const engine::Vec2& target) { walkWith(target, look()); }

void ThirdSoldier::showDeadAnim(bool animate) { dieWith(animate, look()); }
