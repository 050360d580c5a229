// The campaign's balance, judged by play on the shipped maps and database: on every map a simple greedy player
// (tools/battle) wins within ten minutes of battle time, and a player who sends nothing loses within the same
// time. One test per map, so that CTest runs them side by side. A map that fails here has content to mend (its
// database rows in content/sql/generate_content.py, its campaign entry, or the map generator), not this test.
//
// A few whole battles are also checked frame by frame: the battle's counts always equal what stands on the field.
#include "BattleSim.h"
#include "support/BattleTest.h"

#include <gtest/gtest.h>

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
            problem = testing_support::countsDisagreement(layer);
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
