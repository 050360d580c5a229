#pragma once

// Small helpers that the battle layer's source files share (GameLayer.cpp defines them).

#include "Battle/TowerConfigInfo.h"

#include <vector>

namespace engine::ui {
class Button;
} // namespace engine::ui

namespace gamelayer {

// A side (or a prop id) of the battle's four: 0 to 3.
inline bool isSide(int side) { return side >= 0 && side < 4; }
// The four states of a HUD button at once, unhighlighted; nothing for null.
void setButtonState(engine::ui::Button* button, bool enabled, bool touchEnabled, bool bright, bool visible);
// The first tower record of a tower id, or null.
const TowerConfigInfo* recordOf(const std::vector<TowerConfigInfo>& records, int towerId);

} // namespace gamelayer
