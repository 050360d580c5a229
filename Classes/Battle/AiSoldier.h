#pragma once

#include "Battle/Soldier.h"

// A soldier of the first computer side's soldiers (side 1): walk and death frame counts by soldier kind.
class AiSoldier : public Soldier {
public:
    static constexpr const char* kPrefix = "aisoldier";

    static AiSoldier* create(int towerID, const SoldierConfigInfo& info, BattleWorld* world);

    ~AiSoldier() override = default;
    void onEnter() override;
    void onExit() override;
    bool init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) override;
    void startMove(const engine::Vec2& target) override;
    void showDeadAnim(bool animate) override;

    void initLayer();

    AiSoldier() = default;

private:
    Look look() const;
};
