#pragma once

#include "Battle/Soldier.h"

// A soldier of the player's soldiers (side 0): two walk and three death frames of every kind.
class MeSoldier : public Soldier {
public:
    static constexpr const char* kPrefix = "mesoldier";

    static MeSoldier* create(int towerID, const SoldierConfigInfo& info, BattleWorld* world);

    ~MeSoldier() override = default;
    void onEnter() override;
    void onExit() override;
    bool init(int towerID, const SoldierConfigInfo& info, BattleWorld* world) override;
    void startMove(const engine::Vec2& target) override;
    void showDeadAnim(bool animate) override;

    void initLayer();

    MeSoldier() = default;

private:
    Look look() const;
};
