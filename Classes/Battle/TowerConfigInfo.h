#pragma once

#include "engine/base/Geometry.h"

#include <vector>

// One tower of the battle map, as the map reader made it. A plain value: copies carry their own link list.
struct TowerConfigInfo {
    int id = 0;               // equal to the id of the road node the tower stands on
    int userId = 0;           // the side owning the tower when the battle starts: 0 player, 1, 2 neutral, 3
    int orderId = 0;          // copied from the road node with the same id
    int starNum = 0;          // stars the tower is worth (its star badge; summed into a won battle's stars)
    bool isMainCity = false;  // the side's main tower: its fall ends the battle
    engine::Vec2 position;    // copied from the road node: where the tower's units stand
    engine::Rect rect;        // the map object's box: origin (x, y + height) = its upper-left corner, y up
    engine::Rect sideRect;    // the box of the side's tower art relative to the tower node (the hit box)
    std::vector<int> connIds; // copied from the road node: the towers this one can send soldiers to
};
