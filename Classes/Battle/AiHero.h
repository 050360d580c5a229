#pragma once

#include "Battle/Hero.h"

// The first computer side's hero (side 1): values from the map's configuration, starts with its injury
// clip, regains no blood.
class AiHero : public Hero {
public:
    static AiHero* create(HeroConfigInfo info, BattleWorld* world);

    ~AiHero() override = default;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool init(HeroConfigInfo info, BattleWorld* world) override;

    // The skeleton of the hero's kind and its timeline.
    void initLayer();
    void updateAddBloodTimer(float dt);
    void updateAttackTimer(float dt);
    void updateASkillTimer(float dt);
    void updateBSkillTimer(float dt);

    AiHero() = default;
};
