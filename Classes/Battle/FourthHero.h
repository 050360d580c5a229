#pragma once

#include "Battle/Hero.h"

// The second computer side's hero (side 3): values from the map's configuration, starts with its injury
// clip, regains no blood.
class FourthHero : public Hero {
public:
    static FourthHero* create(HeroConfigInfo info, BattleWorld* world);

    ~FourthHero() override = default;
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

    FourthHero() = default;
};
