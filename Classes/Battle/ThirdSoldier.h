#pragma once

#include "Battle/Soldier.h"

// A soldier of the neutral side's soldiers (side 2), drawn and animated like side 1's with their own frames.
class ThirdSoldier : public Soldier {
public:
    static constexpr const char* kPrefix = "thirdsoldier";

    static ThirdSoldier* create(int towerID, const SoldierConfigInfo& info, BattleWorld* world);

    ~ThirdSoldier() override = default;
    void onEnter() override;
    void onExit() override;
    bool init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) override;
    void startMove(const engine::Vec2& target) override;
    void showDeadAnim(bool animate) override;

    void initLayer();

    ThirdSoldier() = default;

private:
    Look look() const;
};
