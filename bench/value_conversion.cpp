#include "engine/base/Value.h"

#include <benchmark/benchmark.h>

// Converting map-object properties from text, which every battle set-up does for each object.
static void BM_ValueTextToNumber(benchmark::State& state) {
    engine::Value v("1234.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(v.asFloat());
}
BENCHMARK(BM_ValueTextToNumber);
