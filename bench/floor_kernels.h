// SPDX-License-Identifier: MIT
// The floor loops compiled once per x86-64 level (the baseline of the build,
// AVX2 and AVX-512), each in its own translation unit with its own target
// flags, chosen at run time by what the processor has.  The loops touch
// nothing but plain memory, so that no inline function of another header
// is compiled for a level the processor may lack.
#pragma once

#include "vivavoru61.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct FloorKernels {
    const char *isa;  // "baseline", "avx2", "avx512"
    // Both planes of cells cells set to the cleared values (background 0,
    // the empty depth).
    void (*clear)(uint32_t *color, int32_t *depth, size_t cells);
    // The ideal full-screen span loop: every row of width cells read,
    // compared with a depth that rises by range from the left to the right
    // end (16.16 steps, one add a pixel) from base, and depth and colour
    // stored where nearer.
    void (*span)(int32_t *depth, uint32_t *color, int32_t width, int32_t height, int32_t base,
                 int32_t range, uint32_t colour);
    // The point table read once and the fields a transformation writes
    // stored, with no arithmetic.
    void (*stream)(point_rec *table, size_t count);
    // The bare arithmetic of a perspective transformation (see floors.cpp).
    void (*transform)(point_rec *table, size_t count);
};

const FloorKernels &floor_kernels_baseline();
#if defined(__x86_64__)
const FloorKernels &floor_kernels_avx2();
const FloorKernels &floor_kernels_avx512();
#endif

// The kernels this processor can run, the baseline first.
std::vector<const FloorKernels *> floor_kernel_sets();

}  // namespace bench
