#include "Battle/MeHero.h"

MeHero* MeHero::create(HeroConfigInfo info, GameLayer* layer) { return engine::createObject<MeHero>(info, layer); }

bool MeHero::init(HeroConfigInfo info, GameLayer* layer) {
    if (!Hero::init(info, layer)) return false;
    initLayer();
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

void MeHero::updateAttackTimer(float dt) { updateAttackTimerWith(dt, attackWaitTime); }

void MeHero::updateASkillTimer(float dt) { updateSkillTimer(0, dt); }

void MeHero::updateBSkillTimer(float dt) { updateSkillTimer(1, dt); }
