#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// A scratch writable directory beside the shipped resources, removed when the benchmark ends.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrovel-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        engine::FileUtils::getInstance().setResourceRoot(OSTROVEL_RESOURCES_DIR);
        engine::FileUtils::getInstance().setWritablePath(path);
    }
    ~Scratch() {
        release();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    static void release() {
        GameDataBaseManager::releaseInstance();
        GameDataManager::releaseInstance();
        engine::UserDefault::destroyInstance();
    }
    std::string path;
};

// The start-up screen's loading step: open (and upgrade) the game database and fill every in-memory table.
void loadEverything() {
    auto* manager = GameDataBaseManager::getInstance();
    manager->loadAllTables();
    benchmark::DoNotOptimize(manager->getMapConfigInfo().count);
}
} // namespace

// A start with the player's database already in place.
static void BM_DatabaseLoadAtStartUp(benchmark::State& state) {
    Scratch scratch;
    loadEverything();
    for (auto _ : state) {
        Scratch::release();
        loadEverything();
    }
}
BENCHMARK(BM_DatabaseLoadAtStartUp)->Unit(benchmark::kMillisecond);

// The first start: the shipped database is copied into place first.
static void BM_DatabaseFirstRun(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        Scratch::release();
        std::filesystem::remove(scratch.path + GameDataBaseManager::kGameDataBaseFile);
        loadEverything();
    }
}
BENCHMARK(BM_DatabaseFirstRun)->Unit(benchmark::kMillisecond);
