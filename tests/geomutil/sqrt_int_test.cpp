// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "vivavoru61.h"

namespace {

// The nearest integer root, computed independently in 64 bits.
int32_t nearest_root(uint32_t a) {
    // The floating-point root is only an estimate; the loops settle r so that r * r <= a < (r + 1)
    // * (r + 1). Near the top r + 1 is 65536, whose square needs more than 32 bits.
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(a)));
    while (r * r > a) --r;
    while ((r + 1) * (r + 1) <= a) ++r;
    // (r + 0.5) squared is r * r + r + 0.25, so a remainder above r rounds up: 6 leaves 2 over 4
    // and stays 2, 7 leaves 3 and becomes 3.
    return static_cast<int32_t>(a - r * r > r ? r + 1 : r);
}

TEST(SqrtInt, WorkedValues) {
    struct { uint32_t arg; int32_t root; } cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {12, 3}, {13, 4}, {20, 4}, {21, 5},
        {110, 10}, {111, 11}, {65535, 256}, {65536, 256}, {2147483648u, 46341},
        {4294901760u, 65535}, {4294901761u, 65536}, {4294967295u, 65536},
    };
    for (auto c : cases) EXPECT_EQ(sqrt_int(c.arg), c.root) << c.arg;
}

TEST(SqrtInt, NegativeArgumentIsReadAsUnsigned) {
    EXPECT_EQ(sqrt_int(static_cast<uint32_t>(-1)), 65536);
}

TEST(SqrtInt, EveryBoundaryWhereTheAnswerChanges) {
    for (uint64_t k = 1; k <= 65535; ++k) {
        // The truncated root steps at k * k, the rounded one at k * k + k + 1; both sides of each
        // step are tried.
        for (uint64_t a : {k * k - 1, k * k, k * k + k, k * k + k + 1}) {
            if (a > 0xFFFFFFFFull) continue;
            ASSERT_EQ(sqrt_int(static_cast<uint32_t>(a)), nearest_root(static_cast<uint32_t>(a))) << a;
        }
    }
}

TEST(SqrtInt, RandomSample) {
    std::mt19937 rng(61);
    for (int i = 0; i < 200000; ++i) {
        uint32_t a = rng();
        // Odd rounds shift by 1 to 31 bits, so that small arguments turn up as well.
        if (i & 1) a >>= (i % 32);
        ASSERT_EQ(sqrt_int(a), nearest_root(a)) << a;
    }
}

TEST(Hypot, IntegerLengthsAndWrapAround) {
    // For 46341 the sum is 4294976562, which leaves 9266 after wrapping, and its root rounds to
    // 96.
    struct { int32_t x, y, len; } cases[] = {
        {3, 4, 5}, {-3, 4, 5}, {1, 1, 1}, {2, 2, 3}, {46340, 46340, 65535},
        {65536, 0, 0},      // 2^32 wraps to 0
        {46341, 46341, 96}, // the sum of squares wraps modulo 2^32
    };
    for (auto c : cases) EXPECT_EQ(hypot_int(c.x, c.y), c.len) << c.x << "," << c.y;
    EXPECT_EQ(hypot_int_3d(3, 4, 12), 13);
    EXPECT_EQ(hypot_int_3d(-2, -3, 6), 7);
    EXPECT_EQ(hypot_int_3d(INT32_MIN, INT32_MIN, INT32_MIN), 0);  // every square wraps to 0
}

TEST(Hypot, FloatLength) {
    EXPECT_EQ(hypot_F3(0, 0, 0), 0.0f);
    EXPECT_EQ(hypot_F3(3, 4, 12), 13.0f);
    EXPECT_EQ(hypot_F3(0.433012694f, 0.866025388f, 0.25f), 1.0f);
}

}  // namespace
