// The loops that touch most of a frame's cells: the pixels of a long span
// and the clearing of the planes.  They come in one form per instruction
// set, chosen once for the processor the library runs on; every form
// writes exactly the same values.
#pragma once

#include <cstdint>

namespace vv {

// The depths of a span's pixels in closed form: pixel k carries
// base moved by (sum + k * step) >> 16, down when negate is all ones (see
// zb_step_moved).  The caller guarantees sum + n * step <= INT32_MAX and
// sum >= 0, so the sums never leave 32 bits.
struct span_steps {
    uint32_t base, negate;
    int32_t sum, step;
};

struct span_kernel_set {
    const char *name;
    // n pixels, each written with `color` where its depth is nearer.
    void (*nearer)(int32_t *depth, uint32_t *color, int32_t n, const span_steps &s,
                   uint32_t fill);
    // n pixels, each taking the depth and (colour & mask) | set where its
    // depth is farther.
    void (*mask)(int32_t *depth, uint32_t *color, int32_t n, const span_steps &s, uint32_t mask,
                 uint32_t set);
    // n cells set to value.
    void (*fill)(uint32_t *cells, uint32_t value, int64_t n);
};

// The set for this processor, chosen on first use.
const span_kernel_set &span_kernels();

// The plain C++ set, for every processor, and the x86 sets where the build
// has them (null otherwise); for the tests, which compare them.
const span_kernel_set &portable_span_kernels();
const span_kernel_set *sse2_span_kernels();
const span_kernel_set *avx2_span_kernels();

}  // namespace vv
