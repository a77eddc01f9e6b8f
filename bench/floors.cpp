// The machine's floor for the library's three hottest loops, each written as
// the plainest code that does the same memory work: no library, no rules,
// loops the compiler vectorises.
#include "micro.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace bench {
namespace {

struct Planes {
    std::vector<uint32_t> color;
    std::vector<int32_t> depth;
    explicit Planes(size_t cells) : color(cells, 1), depth(cells, 1) {}
};

// Both planes of a width x height z-buffer, cleared with memset.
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

// The same with std::fill and the real values: background and empty depth.
void floor_clear_fill(benchmark::State &state) {
    const size_t cells = size_t(screen_width) * screen_height;
    Planes p(cells);
    for (auto _ : state) {
        std::fill(p.color.begin(), p.color.end(), 0u);
        std::fill(p.depth.begin(), p.depth.end(), 2147483647);
        benchmark::DoNotOptimize(p.color.data());
        benchmark::DoNotOptimize(p.depth.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells) * 8);
}

// An ideal full-screen span loop: every cell's depth is read and compared
// with a linearly interpolated depth, and depth and colour are stored where
// it is nearer.  Each pass is one unit nearer than the last, so every pixel
// is written, as in the library's full-screen polygon benchmark.
void floor_read_compare_write(benchmark::State &state) {
    const size_t cells = size_t(screen_width) * screen_height;
    Planes p(cells);
    std::fill(p.depth.begin(), p.depth.end(), 2147483647);
    int32_t base = full_screen_depth;
    const uint32_t colour = 0x808080u;
    for (auto _ : state) {
        for (int32_t y = 0; y < screen_height; ++y) {
            int32_t *depth = p.depth.data() + size_t(y) * screen_width;
            uint32_t *color = p.color.data() + size_t(y) * screen_width;
            // 16.16 depth along the row, as a stepper does, in closed form.
            const int32_t step = (full_screen_depth_range << 16) / (screen_width - 1);
            for (int32_t x = 0; x < screen_width; ++x) {
                int32_t d = base + ((x * step + 0x8000) >> 16);
                int32_t old = depth[x];
                bool nearer = d < old;
                depth[x] = nearer ? d : old;
                color[x] = nearer ? colour : color[x];
            }
        }
        --base;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(cells));
    state.counters["pixels"] = double(cells);
}

// Streaming the point table once: every 52-byte record read and the fields
// that a transformation writes stored, with no arithmetic.
void floor_stream_points(benchmark::State &state) {
    std::vector<point_rec> table = sample_points(int32_t(state.range(0)));
    for (auto _ : state) {
        for (point_rec &r : table) {
            r.vx = r.x;
            r.vy = r.y;
            r.vz = r.z;
            r.outcode = 0;
            r.sx = r.x;
            r.sy = r.z;
        }
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The arithmetic of a perspective transformation with nothing around it:
// the two rotations in plain 32-bit integers, the five outcode tests and
// the two projection quotients, the settings of the whole-frame view as
// constants.  It ignores every range question the library must answer, so
// it is a floor for the computation itself, beside the memory stream above.
void floor_transform_arithmetic(benchmark::State &state) {
    std::vector<point_rec> table = sample_points(int32_t(state.range(0)));
    const int32_t rs = 500, rc = 866, es = 342, ec = 940;  // 30 and 20 degrees
    const int32_t ex = -2379, ey = -4120, ez = 1881;     // an eye 5500 away
    const int32_t lens_min_dim = 250 * 768, lim_x = 187, lim_z = 250, near = 20;
    for (auto _ : state) {
        for (point_rec &r : table) {
            const int32_t a = r.x - ex, b = r.y - ey, c = r.z - ez;
            const int32_t vx = (a * rc - b * rs) / 1000, t = (a * rs + b * rc) / 1000;
            const int32_t vy = (t * ec - c * es) / 1000, vz = (t * es + c * ec) / 1000;
            r.vx = vx;
            r.vy = vy;
            r.vz = vz;
            const int32_t x = vx * lim_x, z = vz * lim_z, lim = vy * 110;
            const int32_t code = (lim < x ? OUT_RIGHT : 0) | (lim < -x ? OUT_LEFT : 0) |
                                 (lim < z ? OUT_TOP : 0) | (lim < -z ? OUT_BOTTOM : 0) |
                                 (vy < near ? OUT_NEAR : 0);
            r.outcode = code;
            if (code == 0) {
                const int32_t den = vy * 200;
                r.sx = 512 + vx * lens_min_dim / den;
                r.sy = 384 - vz * lens_min_dim / den;
            } else {
                r.sx = -1;
                r.sy = -1;
            }
        }
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

void register_floors() {
    benchmark::RegisterBenchmark("floor/clear_memset", floor_clear_memset)->UseRealTime();
    benchmark::RegisterBenchmark("floor/clear_fill", floor_clear_fill)->UseRealTime();
    benchmark::RegisterBenchmark("floor/read_compare_write", floor_read_compare_write)
        ->UseRealTime();
    for (int32_t n : point_table_sizes)
        benchmark::RegisterBenchmark("floor/stream_points", floor_stream_points)
            ->Arg(n)
            ->UseRealTime();
    for (int32_t n : point_table_sizes)
        benchmark::RegisterBenchmark("floor/transform_arithmetic", floor_transform_arithmetic)
            ->Arg(n)
            ->UseRealTime();
}

}  // namespace bench
