/*
 * Builds the hero through the shared Hero code and, while it is in the scene, advances its attack
 * timer and both skill timers each frame. The timers only raise ready flags; Hero holds the clips,
 * the blood and the walk.
 */
#include "Battle/FourthHero.h"

FourthHero* FourthHero::create(HeroConfigInfo info, BattleWorld* world) {
    return engine::createObject<FourthHero>(info, world);
}

bool FourthHero::init(HeroConfigInfo info, BattleWorld* world) {
    if (!Hero::init(info, world)) return false;
    // The skeleton comes first so that the direction can mirror it, and the direction precedes the
    // status because the injury clip picks front or back from it.
    initLayer();
    setDirection(HeroDirection::DownLeft);
    setStatus(HeroStatus::Injury);
    return true;
}

void FourthHero::initLayer() { makeSkeleton(); }

void FourthHero::onEnter() {
    Hero::onEnter();
    scheduleUpdate();
}

void FourthHero::onExit() {
    Hero::onExit();
    unscheduleUpdate();
}

void FourthHero::update(float dt) {
    updateAddBloodTimer(dt);
    updateAttackTimer(dt);
    updateASkillTimer(dt);
    updateBSkillTimer(dt);
}

// Computer heroes regain no blood.
void FourthHero::updateAddBloodTimer(float) {}

void FourthHero::updateAttackTimer(float dt) {
    float threshold = attackWaitTime;
    if (id == 3 && status == HeroStatus::SkillB)
        threshold = attackWaitTime - attackWaitTime * currHeroInfo.skills[1].skillValidValue;
    updateAttackTimerWith(dt, threshold);
}

void FourthHero::updateASkillTimer(float dt) { updateSkillTimer(0, dt); }

void FourthHero::updateBSkillTimer(float dt) { updateSkillTimer(1, dt); }
