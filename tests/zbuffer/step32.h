// SPDX-License-Identifier: MIT
// The 16.16 stepper as a 32-bit machine runs it: |D| << 16 in one signed
// word, the carry taken only when the accumulator reaches 65536.  Written
// from the arithmetic itself, not from the library's stepper (zb_step.h),
// so that the tests holding the library to it check that stepper too:
// zb_step_test.cpp against the library's stepper within the 16.16 limits,
// reference_test.cpp as the stepper of its plain model.
#pragma once

#include <cstdint>

namespace step32_model {

struct step32 {
    int32_t negative, step, acc;
    step32(int32_t d, int32_t n) {
        negative = d <= 0;
        const int32_t m = d < 0 ? -d : d;
        step = n > 0 ? (m << 16) / n : m;
        acc = m <= n ? 0x8000 - step : (-step) >> 1;
    }
    void carry(int32_t &v) {
        if (acc >= 0x10000) {
            v += negative ? -(acc >> 16) : acc >> 16;
            acc &= 0xFFFF;
        }
    }
    void advance(int32_t &v) {
        acc += step;
        carry(v);
    }
};

}  // namespace step32_model
