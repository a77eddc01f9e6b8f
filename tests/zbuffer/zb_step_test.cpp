// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "step32.h"
#include "zbuffer/zb_step.h"

namespace {

// Movement of a value after 0, 1, ..., n advances of a fresh stepper.
std::vector<int32_t> movements(int32_t change, int32_t count, int advances) {
    vv::zb_step s = vv::zb_step_start(change, count);
    int32_t value = 0;
    std::vector<int32_t> out{value};
    for (int k = 0; k < advances; ++k) {
        vv::zb_step_advance(s, value);
        out.push_back(value);
    }
    return out;
}

TEST(ZbStep, WorkedValues) {
    // For 90 over 9 the step is 10 in 16.16 and the accumulator starts at minus 5, so the first
    // advance moves 5 and each later one 10, which ends at 85, half a step short of 90. For 3 over
    // 10 the accumulator starts at 13108 and gains 19660 an advance, so it first passes 65536 on
    // the third.
    struct Case { int32_t change, count; std::vector<int32_t> moved; } cases[] = {
        {90, 9, {0, 5, 15, 25, 35, 45, 55, 65, 75, 85}},
        {10, 3, {0, 1, 4, 8}},
        {3, 10, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3}},
        {-7, 7, {0, 0, -1, -2, -3, -4, -5, -6}},
        {100, 1, {0, 50}},
        {0, 5, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // The list opens with the value before any advance, so it stands for one advance fewer
        // than its length.
        int advances = static_cast<int>(c.moved.size()) - 1;
        EXPECT_EQ(movements(c.change, c.count, advances), c.moved) << c.change << " over " << c.count;
    }
}

TEST(ZbStep, StartRecord) {
    struct { int32_t change, count; int32_t negative; int64_t step, acc; } cases[] = {
        {90, 9, 0, 655360, -327680},   // |D| > N: half a step down
        {3, 10, 0, 19660, 32768 - 19660},
        {0, 4, 1, 0, 32768},           // a change of 0 counts as negative
        {-7, 7, 1, 65536, -32768},
        {5, 0, 0, 5, -3},              // N = 0: the step is the magnitude
    };
    for (auto c : cases) {
        vv::zb_step s = vv::zb_step_start(c.change, c.count);
        EXPECT_EQ(s.negative, c.negative) << c.change << "/" << c.count;
        EXPECT_EQ(s.step, c.step) << c.change << "/" << c.count;
        // The halving rounds down, not towards zero: a step of 5 gives -3, not -2.
        EXPECT_EQ(s.acc, c.acc) << c.change << "/" << c.count;
    }
}

TEST(ZbStep, AgreesWithThe32BitFormWithinItsLimit) {
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes stop at 32767 because 32768 << 16 no longer fits the signed word of the
        // 32-bit model.
        int32_t d = static_cast<int32_t>(rng() % 65535) - 32767;
        // Odd cases take counts up to 40, where the change mostly exceeds the count; the longer
        // counts of even cases also give changes smaller than the count.
        int32_t n = static_cast<int32_t>(rng() % (i & 1 ? 40 : 3000)) + 1;
        step32_model::step32 ref(d, n);
        vv::zb_step s = vv::zb_step_start(d, n);
        int32_t expect = 1000, got = 1000;
        // Runs one advance past the count, so the two must agree beyond the end of the span too.
        for (int k = 0; k <= n; ++k) {
            ref.advance(expect);
            vv::zb_step_advance(s, got);
            ASSERT_EQ(got, expect) << d << " over " << n << ", advance " << k;
        }
    }
}

// After k >= 1 advances the value has moved by the closed form, for every
// magnitude: with |D| <= N floor((32768 + (k - 1) step) / 65536), with
// |D| > N floor(((k - 1) step + floor(step / 2)) / 65536).
int64_t closed_form(int64_t m, int64_t n, int64_t k) {
    // The formula holds only from the first advance on: with k = 0 and m = n it would give -32768
    // >> 16, which is -1.
    if (k == 0) return 0;
    int64_t step = (m << 16) / n;
    int64_t num = m <= n ? 32768 + (k - 1) * step : (k - 1) * step + step / 2;
    return num >> 16;
}

TEST(ZbStep, LargeChangesAreSteppedExactly) {
    struct { int64_t change, count; } cases[] = {
        {32768, 7}, {-40000, 3}, {100000, 100000}, {2147483647, 1000},
        {-2147483647 - 1, 640}, {4294967295, 768}, {-4294967295, 3}, {70000, 140001},
    };
    for (auto c : cases) {
        int64_t m = c.change < 0 ? -c.change : c.change;
        vv::zb_step s = vv::zb_step_start(c.change, c.count);
        int32_t value = 0;
        int64_t limit = c.count < 5000 ? c.count : 5000;
        for (int64_t k = 1; k <= limit; ++k) {
            vv::zb_step_advance(s, value);
            int64_t moved = closed_form(m, c.count, k);
            // The magnitude is floored before the sign is applied, so both directions move alike.
            // Changes near 2^32 carry the value past the int32_t range, hence the comparison of
            // the low 32 bits.
            int32_t expect = vv::low32(c.change < 0 ? -moved : moved);
            ASSERT_EQ(value, expect) << c.change << " over " << c.count << ", advance " << k;
        }
    }
}

TEST(ZbStep, EndsWithinOneStepOfTheChange) {
    // Stepping INT32_MIN to INT32_MAX in 1000 steps never leaves the range.
    vv::zb_step s = vv::zb_step_start(int64_t{INT32_MAX} - INT32_MIN, 1000);
    int32_t value = INT32_MIN;
    for (int k = 0; k < 1000; ++k) {
        int32_t before = value;
        vv::zb_step_advance(s, value);
        // A wrap past INT32_MAX would show here as a value below the previous one.
        ASSERT_GE(value, before);
    }
    // The last advance stops about half a step short, and one step is about 4294967, so a whole
    // step is a sufficient margin.
    EXPECT_GT(value, INT32_MAX - 4294967 - 1);
}

TEST(ZbStep, SkipEqualsThatManyAdvances) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        int64_t d = static_cast<int64_t>(rng()) - (int64_t{1} << 31);
        if (i % 3 == 0) d %= 40000;
        int64_t n = rng() % 500 + 1;
        // k runs from 0 to n + 1, so skipping nothing and skipping past the count both occur.
        int64_t k = rng() % (n + 2);
        vv::zb_step one = vv::zb_step_start(d, n), jump = one;
        int32_t a = 17, b = 17;
        for (int64_t j = 0; j < k; ++j) vv::zb_step_advance(one, a);
        vv::zb_step_skip(jump, b, k);
        ASSERT_EQ(a, b) << d << " over " << n << ", " << k << " steps";
        // Equal values can hide different remainders, which would only show at a later carry.
        ASSERT_EQ(one.acc, jump.acc) << d << " over " << n << ", " << k << " steps";
        vv::zb_step_advance(one, a);
        vv::zb_step_advance(jump, b);
        ASSERT_EQ(a, b);
    }
}

}  // namespace
