// SPDX-License-Identifier: MIT
// The floor loops at the build's own baseline (SSE2 on x86-64), and the
// run-time choice of the levels the processor has.
#define FLOOR_KERNELS_FUNCTION floor_kernels_baseline
#define FLOOR_ISA "baseline"
#include "floor_kernels.inc"

namespace bench {

std::vector<const FloorKernels *> floor_kernel_sets() {
    std::vector<const FloorKernels *> sets = {&floor_kernels_baseline()};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("x86-64-v3"))
        sets.push_back(&floor_kernels_avx2());
    if (__builtin_cpu_supports("x86-64-v4"))
        sets.push_back(&floor_kernels_avx512());
#endif
    return sets;
}

}  // namespace bench
