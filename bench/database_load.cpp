#include "Data/GameDataBaseManager.h"
#include "SDK/Common/GameDataManager.h"
#include "engine/files/FileSystem.h"
#include "engine/files/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// A scratch writable directory beside the shipped resources, removed when the benchmark ends.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrovel-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        engine::FileSystem::getInstance().setResourceRoot(OSTROVEL_RESOURCES_DIR);
        engine::FileSystem::getInstance().setWritablePath(path);
    }
    ~Scratch() {
        release();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    static void release() {
        GameDataBaseManager::releaseInstance();
        GameDataManager::releaseInstance();
        engine::SettingsStore::destroyInstance();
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

// The database's part of that start alone: the data manager and the settings store live on, as they do in the
// process; the database is opened and checked (not timed), then its tables are read into the in-memory ones
// (the schema looked at, upgraded if need be, every table loaded): what the plain program below does.
static void BM_DatabaseTablesLoad(benchmark::State& state) {
    Scratch scratch;
    loadEverything();
    for (auto _ : state) {
        state.PauseTiming();
        GameDataBaseManager::releaseInstance();
        GameDataBaseManager* manager = GameDataBaseManager::getInstance();
        state.ResumeTiming();
        manager->loadAllTables();
        benchmark::DoNotOptimize(manager->getMapConfigInfo().count);
    }
}
BENCHMARK(BM_DatabaseTablesLoad)->Unit(benchmark::kMillisecond);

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

// The same rows as the start-up load, stepped by a plain program over SQLite's own interface: every table of the
// player's database, SELECT *, each column fetched once. The yardstick for the load above.
static void BM_PlainProgramSteppingTheSameRows(benchmark::State& state) {
    Scratch scratch;
    loadEverything();
    Scratch::release();
    const std::string file = scratch.path + GameDataBaseManager::kGameDataBaseFile;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        long long cells = 0;
        std::vector<std::string> tables;
        sqlite3_stmt* names = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table';", -1, &names, nullptr);
        while (sqlite3_step(names) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
        for (const std::string& table : tables) {
            sqlite3_stmt* statement = nullptr;
            std::string sql = "SELECT * FROM " + table + ";";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                        cells += sqlite3_column_bytes(statement, c);
                    else
                        cells += sqlite3_column_int(statement, c);
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_PlainProgramSteppingTheSameRows)->Unit(benchmark::kMillisecond);
