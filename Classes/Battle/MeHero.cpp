/*
 * Sets up the player's hero and runs its four timers each frame. The per-frame update is scheduled
 * on entering the scene and unscheduled on leaving it.
 */
#include "Battle/MeHero.h"

MeHero* MeHero::create(HeroConfigInfo info, BattleWorld* world) { return engine::createObject<MeHero>(info, world); }

bool MeHero::init(HeroConfigInfo info, BattleWorld* world) {
    if (!Hero::init(info, world)) return false;
    initLayer();
    // The facing comes before the status, because setStatus starts a clip whose name depends on
    // the facing.
    setDirection(HeroDirection::DownLeft);
    setStatus(HeroStatus::Stand);
    return true;
}

void MeHero::initLayer() { makeSkeleton(); }

void MeHero::onEnter() {
    Hero::onEnter();
    scheduleUpdate();
}

void MeHero::onExit() {
    Hero::onExit();
    unscheduleUpdate();
}

void MeHero::update(float dt) {
    updateAddBloodTimer(dt);
    updateAttackTimer(dt);
    updateASkillTimer(dt);
    updateBSkillTimer(dt);
}

void MeHero::updateAddBloodTimer(float dt) { updateRegeneration(dt); }

// The threshold is passed anew each frame, so a changed attackWaitTime counts from the next
// update.
void MeHero::updateAttackTimer(float dt) { updateAttackTimerWith(dt, attackWaitTime); }

void MeHero::updateASkillTimer(float dt) { updateSkillTimer(0, dt); }

void MeHero::updateBSkillTimer(float dt) { updateSkillTimer(1, dt); }
