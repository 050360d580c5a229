// Whole battles and the collision pass, on the shipped maps and database, headless (the null backend, no drawing).
//
// BM_WholeBattle: a 3-minute battle (10,800 frames of 1/60 s) on the busiest and widest map of the campaign (map
// 44: 18 towers, both computer sides and neutrals), the player's side played by the greedy player, run by
// battle_sim itself as a player of it runs it: its own process, nine times. Two times are taken of each run: the
// whole process (from its start to its exit, set-up, the database's copy and the clean-up included) and its frame
// loop (its own "wall_seconds"). The counters give the median run's: "speed" is battle time over the whole
// process (the goal: at least 1,000), "loop_speed" battle time over the loop, "whole_over_loop" the whole
// process over its loop (the goal: at most 1.3); "fastest_speed" is the fastest whole run's. The iteration's
// time is the median whole process. On a machine that other work shares, take the figures side by side with a
// yardstick (another build's battle_sim) and note the load.
//
// BM_CollisionPass/N: one soldier pass over N soldiers of three sides standing (not walking) among the map's
// towers, close enough to fill the collision grid's cells but none touching another: what every frame costs before
// any contact. "allocations" counts the heap allocations of a pass (the goal: none, whatever N).

#include "BattleSim.h"

#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "GameServices.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A number after `key` in a JSON line.
double field(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + key.size() + 3);
}

// The middle value (of an odd count).
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WholeBattle(benchmark::State& state) {
    // The tool itself, without the SDL layer; `exec` leaves no shell between the clock and the tool.
    const std::string command = std::string("exec ") + OSTROVEL_BATTLE_SIM + " --map 44 --player greedy --seconds 180";
    constexpr int kRuns = 9;
    double frames = 0, battle = 0;
    std::vector<double> wholes, loops, ratios;
    for (auto _ : state) {
        wholes.clear();
        loops.clear();
        ratios.clear();
        for (int run = 0; run < kRuns; ++run) {
            std::string line;
            const auto started = std::chrono::steady_clock::now();
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char buffer[1024];
                while (std::fgets(buffer, sizeof buffer, pipe))
                    line = buffer;
                pclose(pipe);
            }
            const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            frames = field(line, "frames");
            battle = field(line, "battle_seconds");
            const double loop = field(line, "wall_seconds");
            if (!(loop > 0)) {
                state.SkipWithError(("battle_sim gave no result: " + line).c_str());
                return;
            }
            wholes.push_back(whole);
            loops.push_back(loop);
            ratios.push_back(whole / loop);
        }
        state.SetIterationTime(median(wholes));
    }
    state.counters["frames"] = frames;
    state.counters["speed"] = battle / median(wholes);
    state.counters["loop_speed"] = battle / median(loops);
    state.counters["whole_over_loop"] = median(ratios);
    state.counters["fastest_speed"] = battle / *std::min_element(wholes.begin(), wholes.end());
}
// One iteration is nine runs of the tool.
BENCHMARK(BM_WholeBattle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CollisionPass(benchmark::State& state) {
    const int count = int(state.range(0));
    std::string pattern = (fs::temp_directory_path() / "ostrovel-bench-collision-XXXXXX").string();
    const std::string root = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    if (root.empty() || !GameServices::start({std::string(OSTROVEL_RESOURCES_DIR) + "/", root, {}})) {
        state.SkipWithError("the game's services could not be started");
        return;
    }
    GameDataBaseManager* data = GameDataBaseManager::getInstance();
    data->loadAllTables();
    data->setUserInfo(0, "currMapID", 44);
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = GameLayer::createScene();
    director.runWithScene(scene);
    director.step(engine::Director::FIXED_DT);
    auto* layer = dynamic_cast<GameLayer*>(scene->getChildren().at(0));
    // The level banner holds the battle (and with it the pass) until its callback; the pass alone is wanted.
    layer->setPause(false);
    layer->unscheduleUpdate(); // the pass alone, called below
    // Soldiers 24 units apart in rows over the field, sides in turn, none inside a tower's box.
    const int sides[] = {0, 1, 3};
    int placed = 0;
    for (float y = 140; y < 600 && placed < count; y += 24) {
        for (float x = 120; x < 2500 && placed < count; x += 24) {
            engine::Rect body(x - 10, y - 10, 20, 20);
            bool clear = true;
            for (const auto& [side, towers] : layer->getTowers())
                for (const auto& [id, tower] : towers)
                    clear = clear && !tower->getInjuryRect().intersectsRect(body);
            if (!clear) continue;
            const int side = sides[placed % 3];
            const int from = layer->getTower(side).begin()->first;
            layer->setCurrMoveSoldierCount(side, from, 1);
            layer->onDispatchSoldier(side, from, side, from, 1);
            Soldier* soldier = layer->getSoldiers().at(side).rbegin()->second;
            soldier->stopAllActions();
            soldier->getSoldierSprite()->stopAllActions();
            soldier->setPosition(x, y);
            soldier->setOpacity(255);
            ++placed;
        }
    }
    layer->collisionSoldier(engine::Director::FIXED_DT); // the grid's buffers reach their size
    const bench_support::HeapUse before = bench_support::heapUse();
    for (auto _ : state)
        layer->collisionSoldier(engine::Director::FIXED_DT);
    const uint64_t allocations = bench_support::heapUse().allocations - before.allocations;
    size_t standing = 0;
    for (const auto& [side, soldiers] : layer->getSoldiers())
        for (const auto& [id, soldier] : soldiers)
            standing += soldier->isActive();
    state.counters["soldiers"] = double(standing);
    state.counters["allocations"] = double(allocations) / double(state.iterations());
    state.counters["per_soldier"] =
        benchmark::Counter(double(placed), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    GameServices::stop();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_CollisionPass)->Arg(75)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace
