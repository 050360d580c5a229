#pragma once

#include "engine/base/Geometry.h"

#include <vector>

class BattleWorld;

// The target searches of a computer tower, tried in a side's fixed order: each is a weaker (findLess) or a
// stronger (findMore) tower of one side among the tower's links. The first search that answers a tower wins.
struct ComputerTargeting {
    struct Search {
        bool weaker;
        int side;
    };
    // The found tower and its side; tower -1 when no search answered.
    struct Target {
        int tower = -1;
        int side = -1;
    };

    static Target find(const BattleWorld& world, const std::vector<Search>& order, const engine::Vec2& position,
                       int idleCount, const std::vector<int>& links);
};
