// The campaign's balance, judged by play on the shipped maps and database: on every map a simple greedy player
// (tools/battle) wins within ten minutes of battle time, and a player who sends nothing loses within the same
// time. One test per map, so that CTest runs them side by side. A map that fails here has content to mend (its
// database rows in content/sql/generate_content.py, its campaign entry, or the map generator), not this test.
//
// A few whole battles are also checked frame by frame: the battle's counts always equal what stands on the field.
#include "BattleSim.h"

#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Battle/TowerSoldierNum.h"
#include "Main/GameLayer/GameLayer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr double kTenMinutes = 600.0;

class BattleBalanceTest : public ::testing::TestWithParam<int> {};

battle_sim::Result play(int map, const std::string& player) {
    battle_sim::Options options;
    options.map = map;
    options.player = player;
    options.seconds = kTenMinutes;
    battle_sim::Result result;
    std::string error;
    EXPECT_TRUE(battle_sim::run(options, result, error)) << error;
    return result;
}

// Whether every count the battle keeps agrees with its towers, badges and walking soldiers ("" when it does).
std::string disagreement(const GameLayer& b) {
    for (const auto& [side, towers] : b.getTowers()) {
        for (const auto& [id, t] : towers) {
            if (!t->isActive()) continue;
            if (t->getCurrIdleSoldierCount() != b.getIdleSoldierCounts().at(side).at(id) ||
                t->getCurrMoveSoldierCount() != b.getMoveSoldierCounts().at(side).at(id))
                return "tower " + std::to_string(id) + " of side " + std::to_string(side) + " holds other counts";
            const TowerSoldierNum* badge = b.getTowerSoldierNums().at(id);
            if (badge->getUserID() == side && badge->getCurrentSoldierCount() != t->getCurrIdleSoldierCount())
                return "the badge of tower " + std::to_string(id) + " shows another garrison";
        }
    }
    std::set<int> sides(b.getUserIDs().begin(), b.getUserIDs().end());
    for (int side : sides) {
        int counted = 0, walking = 0;
        if (b.getMoveSoldierCounts().count(side))
            for (const auto& [id, n] : b.getMoveSoldierCounts().at(side))
                counted += n;
        if (b.getSoldiers().count(side))
            for (const auto& [id, s] : b.getSoldiers().at(side))
                walking += s->isOnTheWay();
        if (counted != walking)
            return "side " + std::to_string(side) + " counts " + std::to_string(counted) + " on the way, " +
                   std::to_string(walking) + " walk";
    }
    return "";
}

} // namespace

TEST_P(BattleBalanceTest, TheGreedyPlayerWinsAndTheIdlePlayerLosesWithinTenMinutes) {
    const int map = GetParam();
    const battle_sim::Result greedy = play(map, "greedy");
    EXPECT_EQ(greedy.outcome, "win") << "map " << map << " after " << greedy.battleSeconds << " s";
    const battle_sim::Result idle = play(map, "idle");
    EXPECT_EQ(idle.outcome, "lose") << "map " << map << " after " << idle.battleSeconds << " s";
}

INSTANTIATE_TEST_SUITE_P(EveryMap, BattleBalanceTest, ::testing::Range(0, 45),
                         [](const ::testing::TestParamInfo<int>& info) { return "Map" + std::to_string(info.param); });

TEST(BattleWholeInvariant, CountsEqualTheSoldiersOnTheFieldThroughWholeBattles) {
    for (int map : {4, 24, 41}) {
        battle_sim::Options options;
        options.map = map;
        options.player = "greedy";
        options.hero = 1;
        std::string problem;
        unsigned long at = 0;
        options.observer = [&](const GameLayer& layer, unsigned long frame) {
            problem = disagreement(layer);
            at = frame;
            return problem.empty();
        };
        battle_sim::Result result;
        std::string error;
        ASSERT_TRUE(battle_sim::run(options, result, error)) << error;
        EXPECT_EQ(problem, "") << "map " << map << ", frame " << at;
        EXPECT_EQ(result.outcome, "win") << "map " << map;
    }
}
