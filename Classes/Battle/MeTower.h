#pragma once

#include "Battle/Tower.h"

// The player's tower (side 0): recruits on its timer and sends along the stream the player set up by dragging
// (the keep-sending switch and the current order's target).
class MeTower : public Tower {
public:
    static constexpr const char* kSheet = "GameLayer/tower_00.plist";
    static constexpr const char* kFrame = "metower_%02d.png";

    // Null when the tower cannot be initialised.
    static MeTower* create(TowerConfigInfo& info, BattleWorld* world);

    ~MeTower() override = default;
    bool init(TowerConfigInfo& info, BattleWorld* world) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void initLayer();
    void recruitSoldier(float unused);
    void dispatchSoldier(float unused);

    MeTower() = default;
};
