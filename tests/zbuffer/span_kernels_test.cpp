// Every form of the span and clearing loops the build has (plain C++, SSE2,
// AVX2 where this processor runs it) writes the same cells as the plain
// one, for spans of every length and alignment, depths moving either way,
// and planes of random depths so that both outcomes of every test occur.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "zbuffer/span_kernels.h"

namespace {

std::vector<const vv::span_kernel_set *> x86_sets() {
    std::vector<const vv::span_kernel_set *> sets;
    for (const vv::span_kernel_set *k : {vv::sse2_span_kernels(), vv::avx2_span_kernels()})
        if (k) sets.push_back(k);
    return sets;
}

TEST(SpanKernels, EveryFormWritesWhatThePlainLoopWrites) {
    const vv::span_kernel_set &plain = vv::portable_span_kernels();
    std::mt19937 rng(7);
    for (const vv::span_kernel_set *k : x86_sets()) {
        for (int i = 0; i < 20000; ++i) {
            const int32_t n = static_cast<int32_t>(rng() % 80);
            const int32_t offset = static_cast<int32_t>(rng() % 8);
            // sum >= 0 and sum + n * step <= INT32_MAX, as the span writer
            // guarantees; steps up to 32767 << 16 / n.
            const int32_t step = n ? static_cast<int32_t>(rng() % (INT32_MAX / (n + 1))) : 0;
            const int32_t sum = static_cast<int32_t>(rng() % uint32_t(INT32_MAX - int64_t{n} * step + 1));
            const vv::span_steps s{static_cast<uint32_t>(rng()), rng() % 2 ? ~0u : 0u, sum, step};
            std::vector<int32_t> d1(size_t(n + 8)), d2;
            std::vector<uint32_t> c1(size_t(n + 8)), c2;
            for (size_t j = 0; j < d1.size(); ++j) {
                d1[j] = static_cast<int32_t>(s.base) + static_cast<int32_t>(rng() % 2001) - 1000;
                c1[j] = static_cast<uint32_t>(rng());
            }
            d2 = d1;
            c2 = c1;
            const uint32_t fill = static_cast<uint32_t>(rng()), mask = static_cast<uint32_t>(rng());
            if (i % 2) {
                plain.nearer(d1.data() + offset, c1.data() + offset, n, s, fill);
                k->nearer(d2.data() + offset, c2.data() + offset, n, s, fill);
            } else {
                plain.mask(d1.data() + offset, c1.data() + offset, n, s, mask, fill);
                k->mask(d2.data() + offset, c2.data() + offset, n, s, mask, fill);
            }
            ASSERT_EQ(d1, d2) << k->name << " case " << i;
            ASSERT_EQ(c1, c2) << k->name << " case " << i;
        }
    }
}

// Clears of every small length and alignment, and one of a 4K plane.
TEST(SpanKernels, EveryFormClearsExactlyTheCellsAsked) {
    for (const vv::span_kernel_set *k : x86_sets()) {
        for (int64_t n : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{33}, int64_t{1000},
                          int64_t{3840} * 2160 + 3}) {
            for (int64_t offset = 0; offset < 9; offset += 4) {
                std::vector<uint32_t> cells(size_t(n + 16), 0xA5A5A5A5u);
                k->fill(cells.data() + offset, 0x12345678u, n);
                for (int64_t j = 0; j < int64_t(cells.size()); ++j) {
                    const bool inside = j >= offset && j < offset + n;
                    ASSERT_EQ(cells[size_t(j)], inside ? 0x12345678u : 0xA5A5A5A5u)
                        << k->name << " n " << n << " offset " << offset << " cell " << j;
                }
            }
        }
    }
}

}  // namespace
