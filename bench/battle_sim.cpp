// Whole battles and the collision pass, on the shipped maps and database, headless (the null backend, no drawing).
//
// BM_WholeBattle: a 3-minute battle (10,800 frames of 1/60 s) on the busiest map of the campaign (map 44: 18
// towers, both computer sides and neutrals), the player's side played by the greedy player, run by battle_sim
// itself. The time is its frame loop's "wall_seconds" (the battle's set-up and the database's copy are not
// counted); "speed" is battle time over that time (the goal: at least 1,000). The tool runs ten times and the
// fastest run counts: on a machine that other work shares, the slower ones measure the neighbours too.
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

void BM_WholeBattle(benchmark::State& state) {
    // The tool itself, as a player of it runs it: its own process, without the SDL layer.
    const std::string command = std::string(OSTROVEL_BATTLE_SIM) + " --map 44 --player greedy --seconds 180";
    constexpr int kRuns = 10;
    double frames = 0, battle = 0;
    std::vector<double> walls;
    for (auto _ : state) {
        walls.clear();
        for (int run = 0; run < kRuns; ++run) {
            std::string line;
            if (FILE* pipe = popen(command.c_str(), "r")) {
                char buffer[1024];
                while (std::fgets(buffer, sizeof buffer, pipe))
                    line = buffer;
                pclose(pipe);
            }
            frames = field(line, "frames");
            battle = field(line, "battle_seconds");
            const double wall = field(line, "wall_seconds");
            if (!(wall > 0)) {
                state.SkipWithError(("battle_sim gave no result: " + line).c_str());
                return;
            }
            walls.push_back(wall);
        }
        std::sort(walls.begin(), walls.end());
        state.SetIterationTime(walls.front());
    }
    state.counters["frames"] = frames;
    state.counters["speed"] = battle / walls.front();
    state.counters["speed_median"] = battle / walls[walls.size() / 2];
}
// One iteration is ten runs of the tool; its time and "speed" are the fastest run's, "speed_median" the median's.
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
