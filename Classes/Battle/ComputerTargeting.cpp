#include "Battle/ComputerTargeting.h"

#include "Main/GameLayer/GameLayer.h"

ComputerTargeting::Target ComputerTargeting::find(const GameLayer& layer, const std::vector<Search>& order,
                                                  const engine::Vec2& position, int idleCount,
                                                  const std::vector<int>& links) {
    Target target;
    for (const Search& search : order) {
        int tower = search.weaker ? layer.findLessSoldierCount(position, idleCount, search.side, links)
                                  : layer.findMoreSoldierCount(position, idleCount, search.side, links);
        if (tower >= 0) {
            target.tower = tower;
            target.side = search.side;
            return target;
        }
    }
    return target;
}
