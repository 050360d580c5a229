#pragma once

#include "engine/base/Geometry.h"

#include <vector>

// One road node of the battle map, as the map reader made it. A plain value: copies carry their own link list.
struct NodeConfigInfo {
    int id = 0;               // unique on the map; a tower standing on the node has the same id
    int orderId = 0;          // drawing order of the node and of everything built on it
    std::vector<int> connIds; // ids of the nodes linked to this one by a road, in the map's order
    engine::Vec2 position;    // in the battle map's node space (design units, origin lower left)
};
