#pragma once

#include "Battle/Tower.h"

// A tower of the neutral side (side 2). It never recruits and never sends; it holds soldierTotal soldiers from
// the moment it enters, and its garrison changes only by hits and arriving soldiers.
class ThirdTower : public Tower {
public:
    static constexpr const char* kSheet = "GameLayer/tower_20.plist";
    static constexpr const char* kFrame = "thirdtower_%02d.png";

    static ThirdTower* create(TowerConfigInfo& info, BattleWorld* world);

    ~ThirdTower() override = default;
    bool init(TowerConfigInfo& info, BattleWorld* world) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void initLayer();
    void recruitSoldier(float unused) {}
    void dispatchSoldier(float unused) {}

    ThirdTower() = default;
};
