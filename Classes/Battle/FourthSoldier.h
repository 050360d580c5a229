#pragma once

#include "Battle/Soldier.h"

// A soldier of the second computer side's soldiers (side 3), drawn and animated like side 1's with their own frames.
class FourthSoldier : public Soldier {
public:
    static constexpr const char* kPrefix = "fourthsoldier";

    static FourthSoldier* create(int towerID, const SoldierConfigInfo& info, BattleWorld* world);

    ~FourthSoldier() override = default;
    void onEnter() override;
    void onExit() override;
    bool init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) override;
    void startMove(const engine::Vec2& target) override;
    void showDeadAnim(bool animate) override;

    void initLayer();

    FourthSoldier() = default;

private:
    Look look() const;
};
