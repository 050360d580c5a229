#pragma once

#include "engine/base/Geometry.h"

// The creation record the battle fills for each soldier it spawns.
struct SoldierConfigInfo {
    int id = 0;            // the battle's running soldier number, from 0
    int userId = 0;        // the soldier's side
    engine::Size bodySize; // content size and hit box, design units (the battle gives 20 x 20)
};
