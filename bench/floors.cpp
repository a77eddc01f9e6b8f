// SPDX-License-Identifier: MIT
// The machine's floor for the library's hottest loops, each written as the
// plainest code that does the same memory work: no library, no rules, loops
// the compiler vectorises.  Every loop runs once for every vector level the
// processor has (floor_kernels.h); the targets take the fastest.
#include "floor_kernels.h"
#include "micro.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace bench {
namespace {

struct Planes {
    std::vector<uint32_t> color;
    std::vector<int32_t> depth;
    explicit Planes(size_t cells) : color(cells, 1), depth(cells, 1) {}
};

// Both planes of a width x height z-buffer, cleared with memset (the C
// library picks its own best loop).
void floor_clear_memset(benchmark::State &state) {
    const size_t cells = size_t(screen_width) * screen_height;
    Planes p(cells);
    for (auto _ : state) {
        std::memset(p.color.data(), 0, cells * 4);
        std::memset(p.depth.data(), 0x7f, cells * 4);
        benchmark::DoNotOptimize(p.color.data());
        benchmark::DoNotOptimize(p.depth.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells) * 8);
}

// The same with plain loops and the real values: background and empty depth.
void floor_clear_fill(benchmark::State &state, const FloorKernels *k) {
    const size_t cells = size_t(screen_width) * screen_height;
    Planes p(cells);
    for (auto _ : state) {
        k->clear(p.color.data(), p.depth.data(), cells);
        benchmark::DoNotOptimize(p.color.data());
        benchmark::DoNotOptimize(p.depth.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells) * 8);
}

// An ideal full-screen span loop.  Each pass is one unit nearer than the
// last, so every pixel is written, as in the library's full-screen polygon
// benchmark.
void floor_read_compare_write(benchmark::State &state, const FloorKernels *k) {
    const size_t cells = size_t(screen_width) * screen_height;
    Planes p(cells);
    std::fill(p.depth.begin(), p.depth.end(), 2147483647);
    int32_t base = full_screen_depth;
    for (auto _ : state) {
        k->span(p.depth.data(), p.color.data(), screen_width, screen_height, base,
                full_screen_depth_range, 0x808080u);
        --base;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(cells));
}

void floor_stream_points(benchmark::State &state, const FloorKernels *k) {
    std::vector<point_rec> table = sample_points(int32_t(state.range(0)));
    for (auto _ : state) {
        k->stream(table.data(), table.size());
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void floor_transform_arithmetic(benchmark::State &state, const FloorKernels *k) {
    std::vector<point_rec> table = sample_points(int32_t(state.range(0)));
    for (auto _ : state) {
        k->transform(table.data(), table.size());
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

void register_floors() {
    benchmark::RegisterBenchmark("floor/clear_memset", floor_clear_memset)->UseRealTime();
    for (const FloorKernels *k : floor_kernel_sets()) {
        const std::string isa = std::string("/") + k->isa;
        benchmark::RegisterBenchmark(("floor/clear_fill" + isa).c_str(), floor_clear_fill, k)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("floor/read_compare_write" + isa).c_str(),
                                     floor_read_compare_write, k)
            ->UseRealTime();
        for (int32_t n : point_table_sizes)
            benchmark::RegisterBenchmark(("floor/stream_points" + isa).c_str(),
                                         floor_stream_points, k)
                ->Arg(n)
                ->UseRealTime();
        for (int32_t n : point_table_sizes)
            benchmark::RegisterBenchmark(("floor/transform_arithmetic" + isa).c_str(),
                                         floor_transform_arithmetic, k)
                ->Arg(n)
                ->UseRealTime();
    }
}

}  // namespace bench
