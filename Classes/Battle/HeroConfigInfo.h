#pragma once

#include "engine/base/Geometry.h"

// The creation record the battle fills for each hero it places.
struct HeroConfigInfo {
    int heroID = 0;          // the hero kind, 1 to 3
    int heroLevel = 1;       // the level at creation
    int userId = 0;          // the hero's side
    int spareValue = 0;      // carried along and copied, read by nothing
    engine::Size attackSize; // the reach, centred on the hero; also its content size (the battle gives 120 x 80)
    engine::Size injurySize; // the hit box, centred on the hero (the battle gives 20 x 20)
};
