// SPDX-License-Identifier: MIT
// Wide arithmetic of the viewing pipeline.  Rotations, projections and cuts
// multiply coordinates by factors that can push a product past 32 bits for
// points far from the view.  Those products are formed in 64 bits, so every
// value that fits the 32-bit computation comes out exactly as it would
// there, and a value that does not fit is clamped instead of wrapping, so a
// far-off point stays far off and on its own side.
#pragma once

#include <cstdint>
#include <limits>

#include "internal/arith.h"

namespace vv {

inline int32_t sat32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Truncating 64-bit division with the rules of tdiv64 (a zero divisor gives
// 0).  Nearly every call has operands that fit 32 bits, and the 32-bit
// divide is much cheaper, above all on the 32-bit build.
inline int64_t qdiv(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (a == static_cast<int32_t>(a) && b == static_cast<int32_t>(b) && b != -1)
        return static_cast<int32_t>(a) / static_cast<int32_t>(b);
    return tdiv64(a, b);
}

// (a x b) / c truncated, where the product may not even fit 64 bits (three
// 32-bit factors).  A zero divisor gives 0.  Beyond 64 bits the 32-bit
// computation has long overflowed, so an approximate quotient in double
// precision, clamped to 64 bits, is as good as any and keeps the sign.
inline int64_t mul_div(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    int64_t p;
    if (!__builtin_mul_overflow(a, b, &p)) return qdiv(p, c);
    double q = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
    if (q >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (q <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(q);
}

}  // namespace vv
