#pragma once

#include "Battle/Hero.h"

// The player's hero (side 0): values from the player's battle hero with the learned hero talents, starts
// standing, regains blood while it stands, and has the skeletons of hero kinds 1, 2 and 3.
class MeHero : public Hero {
public:
    static MeHero* create(HeroConfigInfo info, BattleWorld* world);

    ~MeHero() override = default;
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

    MeHero() = default;
};
