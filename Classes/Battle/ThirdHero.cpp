/*
 * Drives a computer hero by feeding the frame time to its attack timer and its two skill timers,
 * whose shared workings lie in Hero. It begins facing down left in the Injury status, and updates
 * are scheduled on entering the scene and dropped on leaving it.
 */
#include "Battle/ThirdHero.h"

ThirdHero* ThirdHero::create(HeroConfigInfo info, BattleWorld* world) {
    return engine::createObject<ThirdHero>(info, world);
}

bool ThirdHero::init(HeroConfigInfo info, BattleWorld* world) {
    if (!Hero::init(info, world)) return false;
    initLayer();
    setDirection(HeroDirection::DownLeft);
    setStatus(HeroStatus::Injury);
    return true;
}

void ThirdHero::initLayer() { makeSkeleton(); }

void ThirdHero::onEnter() {
    Hero::onEnter();
    scheduleUpdate();
}

void ThirdHero::onExit() {
    Hero::onExit();
    unscheduleUpdate();
}

void ThirdHero::update(float dt) {
    updateAddBloodTimer(dt);
    updateAttackTimer(dt);
    updateASkillTimer(dt);
    updateBSkillTimer(dt);
}

// Computer heroes regain no blood.
void ThirdHero::updateAddBloodTimer(float) {}

void ThirdHero::updateAttackTimer(float dt) {
    float threshold = attackWaitTime;
    // In this status hero 3 attacks sooner: a wait of 2 with a skillValidValue of 0.25 becomes
    // 1.5.
    if (id == 3 && status == HeroStatus::SkillB)
        threshold = attackWaitTime - attackWaitTime * currHeroInfo.skills[1].skillValidValue;
    updateAttackTimerWith(dt, threshold);
}

void ThirdHero::updateASkillTimer(float dt) { updateSkillTimer(0, dt); }

void ThirdHero::updateBSkillTimer(float dt) { updateSkillTimer(1, dt); }
