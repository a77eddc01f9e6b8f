// SPDX-License-Identifier: MIT
// The 16.16 stepper that every z-buffer drawing routine moves its values
// with: x along polygon edges, depth along edges, spans and lines.
//
// A stepper spreads an integer change D over N unit steps of a driving axis.
// `step` is |D| / N in units of 1/65536, `acc` the fraction not yet moved.
// The start value of `acc` is what places the samples: with |D| <= N it
// starts half a unit up, so the value after k + 1 advances is the start plus
// k * D / N rounded to the nearest integer; with |D| > N it starts half a
// step down, so each advance lands in the middle of its run.
//
// The 32-bit form of this arithmetic forms |D| << 16 in one signed word and
// is only defined for |D| <= 32767.  Here step and accumulator are 64-bit,
// so larger changes are stepped exactly as well (for |D| <= 32767 the values
// are the same), and changes up to 2^32 - 1 (any difference of two 32-bit
// values) never overflow.
#pragma once

#include <cstdint>

#include "internal/arith.h"

namespace vv {

struct zb_step {
    int32_t negative;  // 1: the value moves downward (also for a change of 0)
    int64_t step;      // increment per unit step, in 1/65536
    int64_t acc;       // fractional accumulator, in 1/65536
};

// Starts a stepper for the change `change` over `count` >= 0 unit steps.
// A count of 0 is used by routines that read the value at most once, before
// any advance; the step is then the magnitude itself and never matters.
// This is the one place that says where a stepper's samples fall; the
// polygon engine, its spans and the polyline all start their steppers here.
inline zb_step zb_step_start(int64_t change, int64_t count) {
    zb_step s;
    s.negative = change <= 0 ? 1 : 0;
    const int64_t m = change < 0 ? -change : change;
    if (count <= 0)
        s.step = m;
    else if (count == 1)
        s.step = m << 16;  // the one-row edges and two-pixel spans of small polygons
    else if (m <= 0xFFFF && count <= 0xFFFFFFFF)
        // The same quotient whenever m << 16 fits 32 bits, and far cheaper
        // than the 64-bit division, above all on the 32-bit build.
        s.step = static_cast<uint32_t>(m << 16) / static_cast<uint32_t>(count);
    else
        s.step = (m << 16) / count;
    s.acc = m <= count ? 0x8000 - s.step : (-s.step) >> 1;
    return s;
}

// The value after the advances whose steps sum to `sum` (the accumulator
// as it would be without carrying, never negative after the first
// advance): base moved by sum >> 16, down when negate is all ones, modulo
// 2^32 ((m ^ negate) - negate is -m then).  The polygon engine keeps its
// steppers in this closed form so that a row or a pixel costs one add.
inline uint32_t zb_step_moved(uint32_t base, int64_t sum, uint32_t negate) {
    const uint32_t m = static_cast<uint32_t>(static_cast<uint64_t>(sum >> 16));
    return base + ((m ^ negate) - negate);
}

// Moves `value` by the whole units that have gathered in the accumulator.
// The value wraps modulo 2^32 like every 32-bit value of the library; an
// exact stepper only leaves the range on the one advance past its end.
inline void zb_step_carry(zb_step &s, int32_t &value) {
    if (s.acc >= 0x10000) {
        const int32_t move = low32(s.acc >> 16);
        value = s.negative ? wsub(value, move) : wadd(value, move);
        s.acc &= 0xFFFF;
    }
}

// One unit step of the driving axis.
inline void zb_step_advance(zb_step &s, int32_t &value) {
    s.acc += s.step;
    zb_step_carry(s, value);
}

// k unit steps at once; exactly the same as k advances, because the
// accumulator is never negative after the first advance, so the value has
// moved by floor((acc + k * step) / 65536) whatever the order of carries.
// The caller keeps k within the stepper's count (plus one): k * step is
// then at most twice |D| << 16 and cannot overflow.
inline void zb_step_skip(zb_step &s, int32_t &value, int64_t k) {
    if (k <= 0) return;
    s.acc += k * s.step;
    zb_step_carry(s, value);
}

}  // namespace vv
