/*
 * Fixes the frame prefix and the frame counts for soldiers of side 0 and leaves the walk and the
 * death to the shared routines of Soldier.
 */
#include "Battle/MeSoldier.h"

#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"

MeSoldier* MeSoldier::create(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    return engine::createObject<MeSoldier>(towerID, info, world);
}

bool MeSoldier::init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) {
    if (!Soldier::init(towerID, info, world)) return false;
    // Soldier::init has set the kind by now, and the frames must be loaded before initLayer looks
    // up the first picture.
    loadSheet();
    initLayer();
    return true;
}

void MeSoldier::initLayer() { makeSprite("mesoldier_facemove_00.png"); }

void MeSoldier::onEnter() { Soldier::onEnter(); }

void MeSoldier::onExit() { Soldier::onExit(); }

Soldier::Look MeSoldier::look() const { return Look{kPrefix, 2, 3}; }

void MeSoldier::startMove(const engine::Vec2& target) { walkWith(target, look()); }

void MeSoldier::showDeadAnim(bool animate) { dieWith(animate, look()); }
