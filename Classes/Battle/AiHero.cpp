/*
 * Sets up a computer hero and drives its attack timer and two skill timers on each frame while it
 * is on stage. init makes the skeleton before it sets direction and status; onEnter starts the
 * frame updates and onExit stops them.
 */
#include "Battle/AiHero.h"

AiHero* AiHero::create(HeroConfigInfo info, BattleWorld* world) { return engine::createObject<AiHero>(info, world); }

bool AiHero::init(HeroConfigInfo info, BattleWorld* world) {
    if (!Hero::init(info, world)) return false;
    initLayer();
    setDirection(HeroDirection::DownLeft);
    setStatus(HeroStatus::Injury);
    return true;
}

void AiHero::initLayer() { makeSkeleton(); }

void AiHero::onEnter() {
    Hero::onEnter();
    scheduleUpdate();
}

void AiHero::onExit() {
    Hero::onExit();
    unscheduleUpdate();
}

void AiHero::update(float dt) {
    updateAddBloodTimer(dt);
    updateAttackTimer(dt);
    updateASkillTimer(dt);
    updateBSkillTimer(dt);
}

// Computer heroes regain no blood.
void AiHero::updateAddBloodTimer(float) {}

void AiHero::updateAttackTimer(float dt) {
    float threshold = attackWaitTime;
    // During skill B hero 3 waits less between attacks: a wait of 2 with a skillValidValue of 0.25
    // gives 2 - 2 * 0.25 = 1.5.
    if (id == 3 && status == HeroStatus::SkillB)
        threshold = attackWaitTime - attackWaitTime * currHeroInfo.skills[1].skillValidValue;
    updateAttackTimerWith(dt, threshold);
}

void AiHero::updateASkillTimer(float dt) { updateSkillTimer(0, dt); }

void AiHero::updateBSkillTimer(float dt) { updateSkillTimer(1, dt); }
