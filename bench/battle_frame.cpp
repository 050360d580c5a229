// One frame of a battle at its busiest: 30 towers, 300 soldiers walking and 4 heroes on a battle map made by the
// campaign's own map generator (tools/maps/generate.py, the largest shipped map grown to 30 towers), with the
// shipped database. Null backend: the logic of the frame (the towers' timers, the walks, the heroes' timers and
// clips, the battle layer's update), without drawing; the drawn frame is measured beside it with the offscreen
// software canvas.
//
// The battle's soldiers walk slowly (a tenth of a unit a second) and its towers send nobody by themselves, so the
// field stays about as set up while the benchmark runs: the level banner's hold is over before the soldiers are
// sent, so that every frame timed runs the battle's update, and a run is one minute of battle (the heroes take a
// soldier now and then; the counters tell the field at the end).

#include "Battle/Soldier.h"
#include "Battle/Tower.h"
#include "Data/GameDataBaseManager.h"
#include "GameServices.h"
#include "Main/GameLayer/GameLayer.h"
#include "engine/app/Backend.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlPlatform.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr int kMap = 44;
constexpr int kTowers = 30;
constexpr int kSoldiers = 300;
constexpr int kBannerFrames = 150;     // 2.5 s
constexpr int kFramesPerRun = 60 * 60; // one minute of battle

// A resource root of the build's resources with the 30-tower map in place of map 44, and a writable directory.
struct BattleFixture {
    BattleFixture() {
        std::string pattern = (fs::temp_directory_path() / "ostrovel-bench-battle-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        const fs::path build(OSTROVEL_RESOURCES_DIR);
        const fs::path resources = fs::path(root) / "resources";
        link(build, resources, "GameLayer");
        link(build / "GameLayer", resources / "GameLayer", "tiledmaps");
        link(build / "GameLayer" / "tiledmaps", resources / "GameLayer" / "tiledmaps", "");
        // The map generator, on a campaign of this one map.
        std::ofstream(root + "campaign.json")
            << "{\"about\": \"bench\", \"mapConfigRows\": 3, \"maps\": [{\"id\": " << kMap
            << ", \"module\": 2, \"width\": 3200, \"towers\": " << kTowers
            << ", \"sides\": [1, 2, 3], \"heroes\": {\"1\": 3, \"3\": 1}}]}";
        const fs::path maps = resources / "GameLayer" / "tiledmaps";
        for (const char* file : {"tiledmap_044.tmx", "roads_044.png"})
            fs::remove(maps / file);
        const std::string command = "/usr/bin/python3 " + std::string(OSTROVEL_SOURCE_DIR) +
                                    "/tools/maps/generate.py --campaign " + root + "campaign.json --out " + root +
                                    "generated > /dev/null";
        ok = std::system(command.c_str()) == 0;
        for (const char* file : {"tiledmap_044.tmx", "roads_044.png"})
            ok = ok && fs::copy_file(fs::path(root) / "generated" / file, maps / file);
        ok = ok && GameServices::start({resources.string() + "/", root + "data", {}});
        if (!ok) return;
        // Slow walkers, towers that send nobody by themselves, and a hero for every side.
        GameDataBaseManager::getInstance()->loadAllTables();
        {
            SQLite::Database db(root + "data/KelvarinDB.db", SQLite::OPEN_READWRITE);
            db.exec(
                "UPDATE MapConfig SET heroID = 2, heroLevel = 1, heroSpeed = 80, heroBlood = 300, "
                "heroAttackValue = 5, heroAttackWaitTime = 1, heroReliveWaitTime = 10 WHERE mapID = 44 AND "
                "userID = 2; UPDATE MapConfig SET soldierSpeed = 0.1, soldierDispatchSpeed = 10000 WHERE mapID = 44; "
                "UPDATE SoldierLevel SET soldierSpeed = 0.1;");
        }
        GameDataBaseManager::releaseInstance();
        GameDataBaseManager* data = GameDataBaseManager::getInstance();
        data->loadAllTables();
        data->setUserInfo(0, "currMapID", kMap);
        data->setUserInfo(0, "heroID", 1);
    }
    ~BattleFixture() {
        if (GameServices::isStarted()) GameServices::stop();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    static void link(const fs::path& from, const fs::path& to, const std::string& except) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != except) fs::create_symlink(entry.path(), to / entry.path().filename());
    }

    // A battle on stage with its soldiers sent: every tower of a computer side or the player sends soldiers to its
    // links in turn until the field holds 300 on their way.
    GameLayer* start() {
        engine::Director& director = engine::Director::getInstance();
        engine::Scene* scene = GameLayer::createScene();
        director.runWithScene(scene);
        director.step(engine::Director::FIXED_DT);
        auto* layer = dynamic_cast<GameLayer*>(scene->getChildren().at(0));
        // The level banner holds the battle for 2.2 s; its end starts the battle's update.
        for (int frame = 0; frame < kBannerFrames; ++frame)
            director.step(engine::Director::FIXED_DT);
        int sent = 0;
        while (sent < kSoldiers) {
            for (const TowerConfigInfo& info : layer->getTowerConfigInfos()) {
                Tower* tower = layer->getTower(info.userId, info.id);
                if (!tower || info.userId == 2 || sent >= kSoldiers) continue;
                const int target = info.connIds.at(size_t(sent) % info.connIds.size());
                layer->setCurrMoveSoldierCount(info.userId, info.id, 1);
                layer->onDispatchSoldier(info.userId, info.id, 0, target, 1);
                ++sent;
            }
        }
        // A side the battle gives no hero (the neutral side has no main city to place one at) gets one at its
        // first tower: four heroes on the field.
        for (int side = 0; side < 4; ++side)
            if (!layer->getHeroes().count(side) && layer->getTower(side).size())
                layer->addHero(side, side == 2 ? 2 : 1, 1, layer->getTower(side).begin()->first);
        director.step(engine::Director::FIXED_DT);
        return layer;
    }

    std::string root;
    bool ok = false;
};

int walking(const GameLayer& layer) {
    int count = 0;
    for (const auto& [side, soldiers] : layer.getSoldiers())
        for (const auto& [id, soldier] : soldiers)
            count += soldier->isOnTheWay() && soldier->getNumberOfRunningActions() > 0;
    return count;
}

void runFrames(benchmark::State& state, const char* backendName) {
    BattleFixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("the 30-tower map or the game's services could not be set up");
        return;
    }
    std::string error;
    std::unique_ptr<engine::Backend> backend = engine::createBackend(backendName, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    director.setBackend(backend.get());
    GameLayer* layer = fixture.start();
    size_t towers = 0;
    for (const auto& [side, byId] : layer->getTowers())
        towers += byId.size();
    for (auto _ : state)
        director.step(engine::Director::FIXED_DT);
    state.counters["towers"] = double(towers);
    state.counters["soldiers_walking"] = double(walking(*layer));
    state.counters["heroes"] = double(layer->getHeroes().size());
    director.reset();
    director.setBackend(nullptr);
}

void BM_BattleFrame(benchmark::State& state) { runFrames(state, "null"); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerRun);

void BM_BattleFrameDrawn(benchmark::State& state) { runFrames(state, "offscreen"); }
BENCHMARK(BM_BattleFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(kFramesPerRun);

} // namespace
