// Drawing the widest battle map (2560 x 720, three tile layers) into the 1280 x 720 software canvas, as every
// frame of a battle does, scrolled to its middle so that half of the map lies off screen.

#include "engine/sdl/SoftwareCanvas.h"
#include "engine/tiled/TiledMap.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

void BM_DrawWidestMap(benchmark::State& state) {
    RefPtr<TiledMap> map(
        TiledMap::create(std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer/tiledmaps/tiledmap_044.tmx"));
    std::unique_ptr<SoftwareCanvas> canvas = SoftwareCanvas::create(1280, 720, nullptr);
    if (!map || !canvas) {
        state.SkipWithError("map or canvas missing");
        return;
    }
    map->setPosition(Vec2(-640, 0));
    for (auto _ : state) {
        canvas->beginFrame(Color4B(0, 0, 0, 255));
        map->visit(*canvas, AffineTransform::identity());
        canvas->endFrame();
    }
}
BENCHMARK(BM_DrawWidestMap)->Unit(benchmark::kMillisecond);

// Reading and checking a battle map file, as a battle's set-up does once.
void BM_ReadBattleMap(benchmark::State& state) {
    for (auto _ : state) {
        RefPtr<TiledMap> map(
            TiledMap::create(std::string(OSTROVEL_RESOURCES_DIR) + "/GameLayer/tiledmaps/tiledmap_044.tmx"));
        benchmark::DoNotOptimize(map.get());
    }
}
BENCHMARK(BM_ReadBattleMap)->Unit(benchmark::kMillisecond);

} // namespace
