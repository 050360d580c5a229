#pragma once

#include <cstdint>

namespace bench_support {

// Every allocation the process made since it started (the C library's malloc family, which C++'s new and SDL
// use too), counted by the benchmark program itself.
struct HeapUse {
    uint64_t allocations = 0;
    uint64_t bytes = 0;
};
HeapUse heapUse();

} // namespace bench_support
