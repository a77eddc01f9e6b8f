// SPDX-License-Identifier: MIT
// The sign of a plate normal's view-facing term, exact for every 32-bit view
// coordinate.  With the edges A = P1 - P0 and B = P1 - P2 and N = A x B, the
// parallel view needs the sign of Ny = Az Bx - Ax Bz (66-bit products), the
// perspective view that of N . P0 (about 101 bits).
//
// Where the compiler has a 128-bit integer, operands within a bound that one
// OR and one test check take 64-bit products, and the rest 128-bit ones.  The 32-bit
// build has no such type, and a 64-bit product there takes three
// multiplications where a 32 x 32 -> 64-bit one takes one.  So it forms the
// edges in 32 bits, and while none of them wraps (nearly always) it needs
// only such products: the normal from them, and N . P0 from 32-bit normal
// components, or for shorter edges a 32-bit normal throughout; only a longer
// normal or a wrapped edge takes the two-halves type.  Every form gives the
// exact sign, so they agree wherever more than one applies; the tests run
// all of them on every build.
#pragma once

#include <cstdint>

#include "draw/plate_view.h"
#include "internal/arith.h"
#include "internal/wide_int.h"

namespace vv {

// The edges A = P1 - P0 and B = P1 - P2 whole: a difference of two 32-bit
// coordinates needs 33 bits.
struct exact_edges {
    int64_t ax, ay, az, bx, by, bz;
};

inline exact_edges exact_edges_of(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return {int64_t{p1.vx} - p0.vx, int64_t{p1.vy} - p0.vy, int64_t{p1.vz} - p0.vz,
            int64_t{p1.vx} - p2.vx, int64_t{p1.vy} - p2.vy, int64_t{p1.vz} - p2.vz};
}

// The magnitude of v, one less for a negative v (-2^31 gives 2^31 - 1): the
// bound of a whole set of operands is then one OR and one shift.  A value
// is within [-2^n, 2^n) when its magnitude bits are below 2^n.
inline uint64_t magnitude_bits(int64_t v) { return static_cast<uint64_t>(v ^ (v >> 63)); }
inline uint32_t magnitude_bits32(int32_t v) { return static_cast<uint32_t>(v ^ (v >> 31)); }
inline bool within_bits(uint64_t bits, int n) { return (bits >> n) == 0; }

// Without branches: a plate's side is as likely as not, so a branch on it
// is mispredicted every other plate.
template <class T>
inline int sign_of(T v) {
    return (v > 0) - (v < 0);
}

// The sign of Ny, every product in W.
template <class W>
int normal_y_sign_wide(const exact_edges &e) {
    return (W::of(e.az) * W::of(e.bx) - W::of(e.ax) * W::of(e.bz)).sign();
}

// The sign of N . P0, every product in W.
template <class W>
int normal_dot_sign_wide(const exact_edges &e, const point_rec &p0) {
    const W nx = W::of(e.ay) * W::of(e.bz) - W::of(e.az) * W::of(e.by);
    const W ny = W::of(e.az) * W::of(e.bx) - W::of(e.ax) * W::of(e.bz);
    const W nz = W::of(e.ax) * W::of(e.by) - W::of(e.ay) * W::of(e.bx);
    return (nx * W::of(p0.vx) + ny * W::of(p0.vy) + nz * W::of(p0.vz)).sign();
}

// The edges in 32 bits, with `wrapped` true when a true difference left them.
inline plate_edges edges32(const point_rec &p0, const point_rec &p1, const point_rec &p2,
                           bool &wrapped) {
    plate_edges e;
    e.p0 = &p0;
    // Every difference is formed, whichever wraps: no short circuit.
    const int wraps = int(__builtin_sub_overflow(p1.vx, p0.vx, &e.ax)) |
                      int(__builtin_sub_overflow(p1.vy, p0.vy, &e.ay)) |
                      int(__builtin_sub_overflow(p1.vz, p0.vz, &e.az)) |
                      int(__builtin_sub_overflow(p1.vx, p2.vx, &e.bx)) |
                      int(__builtin_sub_overflow(p1.vy, p2.vy, &e.by)) |
                      int(__builtin_sub_overflow(p1.vz, p2.vz, &e.bz));
    wrapped = wraps != 0;
    return e;
}

// The sign of x + y + z for products of two values in [-2^31, 2^31), each
// at most 2^62 in magnitude: a sum that leaves 64 bits does so by less than
// the last term's magnitude, so its sign is the sign it had.
inline int sign_of_sum(int64_t x, int64_t y, int64_t z) {
    int64_t s, t;
    if (__builtin_add_overflow(x, y, &s)) return sign_of(x);
    if (__builtin_add_overflow(s, z, &t)) return sign_of(s);
    return sign_of(t);
}

// N . P0 from 32-bit edges: the normal's products are 32 x 32 -> 64 bits,
// and so are its products with P0 while every component fits 32 bits.
template <class W>
[[gnu::noinline]] int normal_dot_sign_32(const plate_edges &e) {
    const point_rec &p0 = *e.p0;
    const int64_t nx = int64_t{e.ay} * e.bz - int64_t{e.az} * e.by;
    const int64_t ny = int64_t{e.az} * e.bx - int64_t{e.ax} * e.bz;
    const int64_t nz = int64_t{e.ax} * e.by - int64_t{e.ay} * e.bx;
    if (within_bits(magnitude_bits(nx) | magnitude_bits(ny) | magnitude_bits(nz), 31))
        return sign_of_sum(int64_t{static_cast<int32_t>(nx)} * p0.vx,
                           int64_t{static_cast<int32_t>(ny)} * p0.vy,
                           int64_t{static_cast<int32_t>(nz)} * p0.vz);
    return (W::product(nx, p0.vx) + W::product(ny, p0.vy) + W::product(nz, p0.vz)).sign();
}

template <class W = wide128>
inline int normal_y_sign_bounded(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    bool wrapped;
    const plate_edges e = edges32(p0, p1, p2, wrapped);
    // 32-bit edges: two products of at most 2^62, whose difference fits.
    if (!wrapped) return sign_of(int64_t{e.az} * e.bx - int64_t{e.ax} * e.bz);
    return normal_y_sign_wide<W>(exact_edges_of(p0, p1, p2));
}

template <class W = wide128>
inline int normal_dot_sign_bounded(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    bool wrapped;
    const plate_edges e = edges32(p0, p1, p2, wrapped);
    if (wrapped) return normal_dot_sign_wide<W>(exact_edges_of(p0, p1, p2), p0);
    // Edges within [-2^14, 2^14): normal components below 2^29 in 32 bits,
    // and three products with 32-bit coordinates add up below 2^62.
    if (within_bits(magnitude_bits32(e.ax) | magnitude_bits32(e.ay) | magnitude_bits32(e.az) |
                        magnitude_bits32(e.bx) | magnitude_bits32(e.by) | magnitude_bits32(e.bz),
                    14)) {
        const int32_t nx = e.ay * e.bz - e.az * e.by, ny = e.az * e.bx - e.ax * e.bz,
                      nz = e.ax * e.by - e.ay * e.bx;
        return sign_of(int64_t{nx} * p0.vx + int64_t{ny} * p0.vy + int64_t{nz} * p0.vz);
    }
    return normal_dot_sign_32<W>(e);
}

#if defined(VV_WIDE_NATIVE)
// The native forms: 64-bit products wherever a bound on the operands, one
// OR of their magnitudes and one test, proves that none can overflow, the
// 128-bit ones otherwise.
//
// Ny: edges within [-2^30, 2^30) give products of at most 2^60 and a
// difference below 2^61.
inline int normal_y_sign_native(const exact_edges &e) {
    if (within_bits(magnitude_bits(e.az) | magnitude_bits(e.bx) | magnitude_bits(e.ax) |
                        magnitude_bits(e.bz),
                    30))
        return sign_of(e.az * e.bx - e.ax * e.bz);
    return normal_y_sign_wide<wide_native>(e);
}

// N . P0: edges and P0 within [-2^20, 2^20) give normal components of at
// most 2^41 and three products with P0 of at most 2^61 each, whose sum
// stays below 2^63.  Scenes in view nearly always are.
inline int normal_dot_sign_native(const exact_edges &e, const point_rec &p0) {
    const uint64_t bits = magnitude_bits(e.ax) | magnitude_bits(e.ay) | magnitude_bits(e.az) |
                          magnitude_bits(e.bx) | magnitude_bits(e.by) | magnitude_bits(e.bz) |
                          magnitude_bits32(p0.vx) | magnitude_bits32(p0.vy) |
                          magnitude_bits32(p0.vz);
    if (within_bits(bits, 20)) {
        const int64_t nx = e.ay * e.bz - e.az * e.by;
        const int64_t ny = e.az * e.bx - e.ax * e.bz;
        const int64_t nz = e.ax * e.by - e.ay * e.bx;
        return sign_of(nx * p0.vx + ny * p0.vy + nz * p0.vz);
    }
    return normal_dot_sign_wide<wide_native>(e, p0);
}

inline int normal_y_sign(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return normal_y_sign_native(exact_edges_of(p0, p1, p2));
}
inline int normal_dot_sign(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return normal_dot_sign_native(exact_edges_of(p0, p1, p2), p0);
}
#else
inline int normal_y_sign(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return normal_y_sign_bounded(p0, p1, p2);
}
inline int normal_dot_sign(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return normal_dot_sign_bounded(p0, p1, p2);
}
#endif

}  // namespace vv
