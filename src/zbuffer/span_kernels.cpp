// The plain C++ span and clearing loops, and the choice of the set to use.
#include "zbuffer/span_kernels.h"

#include <algorithm>

#include "zbuffer/zb_step.h"

namespace vv {

namespace {

// The nearer-wins write without branches: where the depth is not nearer
// the cell is stored back unchanged, so the compiler can vectorise it.
void nearer_plain(int32_t *depth, uint32_t *color, int32_t n, const span_steps &s,
                  uint32_t fill) {
    // The steps in locals: the stores to the planes could otherwise alias s.
    const uint32_t base = s.base, negate = s.negate;
    const int32_t step = s.step;
    int32_t sum = s.sum;
    for (int32_t x = 0; x < n; ++x, sum += step) {
        const int32_t d = static_cast<int32_t>(zb_step_moved(base, sum, negate));
        const int32_t old = depth[x];
        const bool nearer = d < old;
        depth[x] = nearer ? d : old;
        color[x] = nearer ? fill : color[x];
    }
}

void mask_plain(int32_t *depth, uint32_t *color, int32_t n, const span_steps &s, uint32_t mask,
                uint32_t set) {
    const uint32_t base = s.base, negate = s.negate;
    const int32_t step = s.step;
    int32_t sum = s.sum;
    for (int32_t x = 0; x < n; ++x, sum += step) {
        const int32_t d = static_cast<int32_t>(zb_step_moved(base, sum, negate));
        const int32_t old = depth[x];
        const bool farther = d > old;
        depth[x] = farther ? d : old;
        color[x] = farther ? (color[x] & mask) | set : color[x];
    }
}

void fill_plain(uint32_t *cells, uint32_t value, int64_t n) { std::fill_n(cells, n, value); }

const span_kernel_set plain_set = {"portable", nearer_plain, mask_plain, fill_plain};

const span_kernel_set &choose() {
    if (const span_kernel_set *k = avx2_span_kernels()) return *k;
    if (const span_kernel_set *k = sse2_span_kernels()) return *k;
    return plain_set;
}

}  // namespace

const span_kernel_set &portable_span_kernels() { return plain_set; }

const span_kernel_set &span_kernels() {
    static const span_kernel_set &chosen = choose();
    return chosen;
}

}  // namespace vv
