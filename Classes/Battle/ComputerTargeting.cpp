/*
 * Runs the searches in the given order and returns the first tower that the battle world answers,
 * together with the side searched. With no answer, or an empty order, the default target of -1 and
 * -1 comes back.
 */
#include "Battle/ComputerTargeting.h"

#include "Battle/BattleWorld.h"

ComputerTargeting::Target ComputerTargeting::find(const BattleWorld& world, const std::vector<Search>& order,
                                                  const engine::Vec2& position, int idleCount,
                                                  const std::vector<int>& links) {
    Target target;
    for (const Search& search : order) {
        int tower = search.weaker ? world.findLessSoldierCount(position, idleCount, search.side, links)
                                  : world.findMoreSoldierCount(position, idleCount, search.side, links);
        if (tower >= 0) {
            target.tower = tower;
            target.side = search.side;
            return target;
        }
    }
    return target;
}
