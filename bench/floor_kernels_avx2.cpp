// SPDX-License-Identifier: MIT
// The floor loops for x86-64-v3 (AVX2, FMA, BMI2): built with
// -march=x86-64-v3, run only where the processor has it.
#define FLOOR_KERNELS_FUNCTION floor_kernels_avx2
#define FLOOR_ISA "avx2"
#include "floor_kernels.inc"
