// SPDX-License-Identifier: MIT
// Exact signed arithmetic beyond 64 bits, for the few tests whose sign must
// be right for every 32-bit input (a plate normal's dot product needs about
// 101 bits).  Two types with one interface: wide_parts, two 64-bit halves
// that every compiler has, and, where the compiler offers a 128-bit integer,
// that type.  Both wrap modulo 2^128 and are exact while a value fits 127
// bits and a sign; wide128 names the better of the two a build has.
#pragma once

#include <cstdint>

namespace vv {

// A 128-bit two's-complement value as two halves; the 32-bit DLL has no
// 128-bit integer type.
struct wide_parts {
    uint64_t lo, hi;

    static wide_parts of(int64_t v) {
        return {static_cast<uint64_t>(v), v < 0 ? ~uint64_t{0} : uint64_t{0}};
    }
    friend wide_parts operator+(wide_parts a, wide_parts b) {
        uint64_t lo = a.lo + b.lo;
        return {lo, a.hi + b.hi + (lo < a.lo ? 1u : 0u)};
    }
    friend wide_parts operator-(wide_parts a, wide_parts b) {
        return {a.lo - b.lo, a.hi - b.hi - (a.lo < b.lo ? 1u : 0u)};
    }
    // The product modulo 2^128: the low halves' full 128-bit product, and
    // the cross terms, of which only their low 64 bits reach the top half.
    friend wide_parts operator*(wide_parts a, wide_parts b) {
        wide_parts p = full_product(a.lo, b.lo);
        p.hi += a.hi * b.lo + a.lo * b.hi;
        return p;
    }
    // a x b exactly, from two 32 x 32 -> 64-bit products of the magnitudes
    // (the full product above takes four and more).  The signs are applied
    // with masks, not branches: they change from one call to the next.
    static wide_parts product(int64_t a, int32_t b) {
        const uint64_t sa = static_cast<uint64_t>(a >> 63), sb = static_cast<uint64_t>(int64_t{b} >> 63);
        const uint64_t ua = (static_cast<uint64_t>(a) ^ sa) - sa;
        const uint64_t ub = (static_cast<uint64_t>(int64_t{b}) ^ sb) - sb;
        const uint64_t low = (ua & 0xffffffffu) * ub, high = (ua >> 32) * ub;
        const uint64_t lo = low + (high << 32);
        const uint64_t hi = (high >> 32) + (lo < low ? 1u : 0u);
        // Negated when the signs differ, -x = ~x + 1, with the mask s all
        // ones: the low half's + 1 carries into the high half when it is 0.
        const uint64_t s = sa ^ sb;
        return {(lo ^ s) - s, (hi ^ s) + (s & static_cast<uint64_t>(lo == 0))};
    }
    int sign() const {  // without branches, like the products
        return static_cast<int>((hi | lo) != 0) - 2 * static_cast<int>(static_cast<int64_t>(hi) < 0);
    }

private:
    // Unsigned 64 x 64 -> 128 bits from four 32 x 32 -> 64-bit products.
    static wide_parts full_product(uint64_t a, uint64_t b) {
        const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
        const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
        return {(mid << 32) | (p00 & 0xffffffffu), p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32)};
    }
};

#if defined(__SIZEOF_INT128__)
#define VV_WIDE_NATIVE 1
// The compiler's own type: one multiply instruction on a 64-bit machine.
// Its arithmetic is signed, and every value the library forms with it fits.
struct wide_native {
    __extension__ typedef __int128 type;
    type v;

    static wide_native of(int64_t x) { return {x}; }
    static wide_native product(int64_t a, int32_t b) { return {type{a} * b}; }
    friend wide_native operator+(wide_native a, wide_native b) { return {a.v + b.v}; }
    friend wide_native operator-(wide_native a, wide_native b) { return {a.v - b.v}; }
    friend wide_native operator*(wide_native a, wide_native b) { return {a.v * b.v}; }
    int sign() const { return v < 0 ? -1 : v > 0 ? 1 : 0; }
};
using wide128 = wide_native;
#else
using wide128 = wide_parts;
#endif

}  // namespace vv
