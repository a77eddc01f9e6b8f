// SPDX-License-Identifier: MIT
// Shared settings of the micro benchmarks (floors and library operations),
// and their run.
#pragma once

#include "vivavoru61.h"

#include <cstdint>
#include <vector>

namespace bench {

constexpr int32_t screen_width = 1024;
constexpr int32_t screen_height = 768;

// Depth of the full-screen polygon's left edge in its first pass, and its
// rise to the right edge.  Each pass is drawn one unit nearer.
constexpr int32_t full_screen_depth = 2000000000;
constexpr int32_t full_screen_depth_range = 1000;

// Point tables of the transformation benchmarks: the point counts of the
// two icospheres of the whole-frame benchmark.
constexpr int32_t point_table_sizes[] = {10242, 163842};

// n points spread evenly through the mesh ball of the whole-frame view, the
// other fields set as a fresh point_add leaves them.
std::vector<point_rec> sample_points(int32_t n);

void register_floors();
void register_library();

// Runs the registered benchmarks (args: argv[0] and Google Benchmark's own
// options) and prints their tables, adding their targets.
void run_micro(std::vector<char *> args);

}  // namespace bench
