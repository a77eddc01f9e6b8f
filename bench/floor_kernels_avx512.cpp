// SPDX-License-Identifier: MIT
// The floor loops for x86-64-v4 (AVX-512 F, BW, DQ, VL): built with
// -march=x86-64-v4, run only where the processor has it.
#define FLOOR_KERNELS_FUNCTION floor_kernels_avx512
#define FLOOR_ISA "avx512"
#include "floor_kernels.inc"
