#pragma once

#include "Battle/Tower.h"

// A tower of the first computer side (side 1). It recruits on its timer, sends one soldier per dispatch
// interval to the first target its searches find (a weaker tower of side 0, 3, 2, then a stronger one of side
// 0, 3, 2, then the oldest help request it holds), and asks its safer linked towers for help when a linked
// tower of another side outnumbers it.
class AiTower : public Tower {
public:
    static constexpr const char* kSheet = "GameLayer/tower_10.plist";
    static constexpr const char* kFrame = "aitower_%02d.png";

    static AiTower* create(TowerConfigInfo& info, BattleWorld* world);

    ~AiTower() override = default;
    bool init(TowerConfigInfo& info, BattleWorld* world) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void initLayer();
    void recruitSoldier(float unused);
    void dispatchSoldier(float unused);

    AiTower() = default;

private:
    void checkHelpRequest(float dt);
};
