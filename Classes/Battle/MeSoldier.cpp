#include "Battle/MeSoldier.h"

#include "engine/base/Log.h"
#include "engine/scene/FrameCatalog.h"

MeSoldier* MeSoldier::create(int towerID, const SoldierConfigInfo& info, GameLayer* layer) {
    return engine::createObject<MeSoldier>(towerID, info, layer);
}

bool MeSoldier::init(int towerID, const SoldierConfigInfo& info, GameLayer* layer) {
    if (!Soldier::init(towerID, info, layer)) return false;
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
