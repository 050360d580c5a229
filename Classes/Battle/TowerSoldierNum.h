#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
} // namespace engine

// The soldier-count badge over a tower: a small picture with the tower's garrison written on it. The battle
// writes the count on every change; a new badge shows an empty label until then.
class TowerSoldierNum : public engine::Node {
public:
    static TowerSoldierNum* create(int side);

    TowerSoldierNum();
    ~TowerSoldierNum() override = default;
    void onEnter() override;
    void onExit() override;
    virtual bool init(int side);

    int getUserID() const { return userID; }
    // Stores the side and reads the capacity of the side's towers on this map.
    void setUserID(int side);
    int getCurrentSoldierCount() const { return currentSoldierCount; }
    int getContainSoldierCount() const { return containSoldierCount; }
    // Shows the count in decimal.
    void setCurrentSoldierCount(int count);
    void initLayer();

    engine::Label* getCountLabel() const { return countLabel; }

private:
    using engine::Node::init;

    int mapID = 0;
    int userID = 0;
    int currentSoldierCount = 0;
    int containSoldierCount = 0;
    engine::Sprite* countBg = nullptr;
    engine::Label* countLabel = nullptr; // a child of countBg
};
