// The campaign gets harder from module to module, judged by play on the shipped maps and database with a fresh
// player (tower level 1, no hero): slower greedy players (battle_sim --think) stand in for people who play less
// sharply. A player who looks at the field every 6 s wins the tutorial maps and loses some of the first module's
// last maps; one who looks every 3 s wins the whole first module and loses a third of the last; one who looks
// every 1.5 s wins the first two modules; the default player (four looks a second) needs longer to win from module
// to module. A failure here means content to tune (content/campaign.json's paces and layouts,
// content/sql/generate_content.py, tools/maps/generate.py); docs/campaign/difficulty_curve.png shows the curve
// (tools/battle/difficulty_curve.py draws it).
#include "BattleSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kTenMinutes = 600.0;
constexpr int kModule = 15; // maps per module

struct Played {
    std::string outcome;
    double seconds = 0;
};

// Map `map` played by the greedy player that looks every `think` seconds (0: the default four looks a second).
Played play(int map, double think) {
    battle_sim::Options options;
    options.map = map;
    options.player = "greedy";
    if (think > 0) options.think = think;
    options.seconds = kTenMinutes;
    battle_sim::Result result;
    std::string error;
    EXPECT_TRUE(battle_sim::run(options, result, error)) << error;
    return {result.outcome, result.battleSeconds};
}

// The outcomes of maps first..last, as "map:outcome" words for the failure messages.
std::string outcomes(const std::vector<std::pair<int, Played>>& runs) {
    std::string out;
    for (const auto& [map, played] : runs)
        out += " " + std::to_string(map) + ":" + played.outcome;
    return out;
}

std::vector<std::pair<int, Played>> playMaps(int first, int last, double think) {
    std::vector<std::pair<int, Played>> runs;
    for (int map = first; map <= last; ++map)
        runs.push_back({map, play(map, think)});
    return runs;
}

int count(const std::vector<std::pair<int, Played>>& runs, const std::string& outcome) {
    return int(std::count_if(runs.begin(), runs.end(), [&](const auto& run) { return run.second.outcome == outcome; }));
}

} // namespace

TEST(CampaignDifficulty, LookingEverySixSecondsWinsTheTutorialButNotTheFirstModulesLastMaps) {
    const auto tutorial = playMaps(0, 4, 6.0);
    EXPECT_EQ(count(tutorial, "win"), 5) << outcomes(tutorial);
    const auto late = playMaps(10, 14, 6.0);
    EXPECT_GE(count(late, "lose"), 2) << outcomes(late);
}

TEST(CampaignDifficulty, LookingEveryThreeSecondsWinsTheFirstModuleAndLosesAThirdOfTheLast) {
    const auto first = playMaps(0, kModule - 1, 3.0);
    EXPECT_EQ(count(first, "win"), kModule) << outcomes(first);
    const auto last = playMaps(2 * kModule, 3 * kModule - 1, 3.0);
    EXPECT_GE(count(last, "lose") * 3, kModule) << outcomes(last);
}

TEST(CampaignDifficulty, LookingEveryOneAndAHalfSecondsWinsTheFirstTwoModules) {
    const auto runs = playMaps(0, 2 * kModule - 1, 1.5);
    EXPECT_EQ(count(runs, "win"), 2 * kModule) << outcomes(runs);
}

TEST(CampaignDifficulty, TheDefaultPlayersMedianTimeToWinRisesFromModuleToModule) {
    double before = 0;
    for (int module = 0; module < 3; ++module) {
        const auto runs = playMaps(module * kModule, (module + 1) * kModule - 1, 0);
        ASSERT_EQ(count(runs, "win"), kModule) << "module " << module << ":" << outcomes(runs);
        std::vector<double> times;
        for (const auto& [map, played] : runs)
            times.push_back(played.seconds);
        std::nth_element(times.begin(), times.begin() + kModule / 2, times.end());
        const double median = times[kModule / 2];
        EXPECT_GT(median, before) << "module " << module;
        before = median;
    }
}
