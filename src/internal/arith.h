// SPDX-License-Identifier: MIT
// Integer arithmetic with the library's rules: signed 32-bit values wrap
// modulo 2^32, division truncates toward zero, and nothing traps.  Every
// computation that may leave the 32-bit range goes through these helpers,
// so the code stays free of undefined behaviour on every compiler.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vv {

inline int32_t wrap(uint32_t u) { return static_cast<int32_t>(u); }  // C++20: modular

inline int32_t wadd(int32_t a, int32_t b) {
    return wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wsub(int32_t a, int32_t b) {
    return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wmul(int32_t a, int32_t b) {
    return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wneg(int32_t a) { return wrap(0u - static_cast<uint32_t>(a)); }

// Low 32 bits of a wider value, as a two's-complement machine keeps them.
inline int32_t low32(int64_t v) { return wrap(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Truncating division that never traps.  A zero divisor gives 0, and
// INT32_MIN / -1 gives INT32_MIN (the wrapped quotient).
inline int32_t tdiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return wneg(a);
    return a / b;
}

// The same for 64-bit intermediates; the quotient is returned whole.
inline int64_t tdiv64(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1) return static_cast<int64_t>(0ull - static_cast<uint64_t>(a));
    return a / b;
}

// Remainder with the sign of the dividend; 0 for a zero divisor.
inline int32_t tmod(int32_t a, int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// Arithmetic shift right (floor division by 2^s); C++20 defines it for
// negative values.
inline int32_t asr(int32_t v, int s) { return v >> s; }

// Shift left within a 32-bit word, bits leaving at the top are lost.
inline int32_t shl(int32_t v, int s) { return wrap(static_cast<uint32_t>(v) << s); }

// Float to integer conversion truncating toward zero.  Values beyond the
// 32-bit range saturate to INT32_MIN or INT32_MAX and NaN gives 0, so an
// out-of-range conversion is a defined value, never undefined behaviour.
inline int32_t trunc_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace vv
