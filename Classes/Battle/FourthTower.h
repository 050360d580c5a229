#pragma once

#include "Battle/Tower.h"

// A tower of the second computer side (side 3). It recruits on its timer and sends one soldier per dispatch
// interval to the first target its searches find: a weaker tower of side 0, a weaker one of side 1, a stronger
// one of side 2, 0, 1, then a weaker one of side 2. It neither asks for nor answers help.
class FourthTower : public Tower {
public:
    static constexpr const char* kSheet = "GameLayer/tower_30.plist";
    static constexpr const char* kFrame = "fourthtower_%02d.png";

    static FourthTower* create(TowerConfigInfo& info, BattleWorld* world);

    ~FourthTower() override = default;
    bool init(TowerConfigInfo& info, BattleWorld* world) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void initLayer();
    void recruitSoldier(float unused);
    void dispatchSoldier(float unused);

    FourthTower() = default;
};
