// The sign of a plate normal's view-facing term, exact for every 32-bit view
// coordinate.  With the edges A = P1 - P0 and B = P1 - P2 and N = A x B, the
// parallel view needs the sign of Ny = Az Bx - Ax Bz (66-bit products), the
// perspective view that of N . P0 (about 101 bits).
//
// Where the compiler has a 128-bit integer, a 128-bit product costs about as
// much as a 64-bit one, and every plate takes the 128-bit form: a bound
// first only added a branch (measured over 327 680 plates).  The 32-bit
// build has no such type, every 64-bit product takes three multiplications
// and 64-bit edges do not fit its registers; there a bound on the edges,
// checked before anything is multiplied, picks the cheapest arithmetic that
// holds the exact value: 32-bit edges and normal, then 64-bit ones, and only
// for the rest the two-halves type.  Every form gives the exact sign, so
// they agree wherever more than one applies; the tests run all of them on
// every build.
#pragma once

#include <cstdint>

#include "draw/plate_view.h"
#include "internal/arith.h"
#include "internal/wide_int.h"

namespace vv {

// The magnitude of v, one less for a negative v (-2^31 gives 2^31 - 1): the
// bound of a whole set of operands is then one OR and one shift.  A value
// is within [-2^n, 2^n) when its magnitude bits are below 2^n.
inline uint64_t magnitude_bits(int64_t v) { return static_cast<uint64_t>(v ^ (v >> 63)); }
inline uint32_t magnitude_bits32(int32_t v) { return static_cast<uint32_t>(v ^ (v >> 31)); }
inline bool within_bits(uint64_t bits, int n) { return (bits >> n) == 0; }
inline bool within_bits32(uint32_t bits, int n) { return (bits >> n) == 0; }

// An edge component a - b in 32 bits; `wrapped` is set when the true
// difference left 32 bits.
inline int32_t edge32(int32_t a, int32_t b, bool &wrapped) {
    int32_t d;
    wrapped |= __builtin_sub_overflow(a, b, &d);
    return d;
}

template <class T>
inline int sign_of(T v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The sign of Ny, every product in W.
template <class W>
int normal_y_sign_wide(const plate_edges &e) {
    return (W::of(e.az) * W::of(e.bx) - W::of(e.ax) * W::of(e.bz)).sign();
}

// The sign of N . P0, every product in W.
template <class W>
int normal_dot_sign_wide(const plate_edges &e, const point_rec &p0) {
    const W nx = W::of(e.ay) * W::of(e.bz) - W::of(e.az) * W::of(e.by);
    const W ny = W::of(e.az) * W::of(e.bx) - W::of(e.ax) * W::of(e.bz);
    const W nz = W::of(e.ax) * W::of(e.by) - W::of(e.ay) * W::of(e.bx);
    return (nx * W::of(p0.vx) + ny * W::of(p0.vy) + nz * W::of(p0.vz)).sign();
}

// Edges within [-2^31, 2^31): each product is at most 2^62 in magnitude and
// a normal component, a difference of two, fits 64 bits.  These wider paths
// stay out of line, so that the short-edge path, which nearly every plate
// takes, keeps its registers.
[[gnu::noinline]] inline int normal_y_sign_64(const plate_edges &e) {
    const uint64_t bits = magnitude_bits(e.az) | magnitude_bits(e.bx) | magnitude_bits(e.ax) |
                          magnitude_bits(e.bz);
    if (within_bits(bits, 31)) return sign_of(e.az * e.bx - e.ax * e.bz);
    return normal_y_sign_wide<wide128>(e);
}

[[gnu::noinline]] inline int normal_dot_sign_64(const plate_edges &e, const point_rec &p0) {
    const uint64_t bits = magnitude_bits(e.ax) | magnitude_bits(e.ay) | magnitude_bits(e.az) |
                          magnitude_bits(e.bx) | magnitude_bits(e.by) | magnitude_bits(e.bz);
    if (!within_bits(bits, 31)) return normal_dot_sign_wide<wide128>(e, p0);
    const int64_t nx = e.ay * e.bz - e.az * e.by;
    const int64_t ny = e.az * e.bx - e.ax * e.bz;
    const int64_t nz = e.ax * e.by - e.ay * e.bx;
    // Normal components within [-2^30, 2^30): three products with 32-bit
    // coordinates add up below 2^63 in magnitude.
    if (within_bits(magnitude_bits(nx) | magnitude_bits(ny) | magnitude_bits(nz), 30))
        return sign_of(nx * p0.vx + ny * p0.vy + nz * p0.vz);
    // The normal is exact in 64 bits; only its products with P0 need more.
    return (wide128::of(nx) * wide128::of(p0.vx) + wide128::of(ny) * wide128::of(p0.vy) +
            wide128::of(nz) * wide128::of(p0.vz))
        .sign();
}

inline int normal_y_sign_bounded(const point_rec &p0, const point_rec &p1,
                                 const point_rec &p2) {
    bool wrapped = false;
    const int32_t ax = edge32(p1.vx, p0.vx, wrapped), az = edge32(p1.vz, p0.vz, wrapped);
    const int32_t bx = edge32(p1.vx, p2.vx, wrapped), bz = edge32(p1.vz, p2.vz, wrapped);
    // Edges within [-2^15, 2^15): products of at most 2^30, and Ny fits.
    if (!wrapped && within_bits32(magnitude_bits32(ax) | magnitude_bits32(az) |
                                        magnitude_bits32(bx) | magnitude_bits32(bz),
                                    15))
        return sign_of(az * bx - ax * bz);
    return normal_y_sign_64(edges_of(p0, p1, p2));
}

inline int normal_dot_sign_bounded(const point_rec &p0, const point_rec &p1,
                                   const point_rec &p2) {
    bool wrapped = false;
    const int32_t ax = edge32(p1.vx, p0.vx, wrapped), ay = edge32(p1.vy, p0.vy, wrapped),
                  az = edge32(p1.vz, p0.vz, wrapped);
    const int32_t bx = edge32(p1.vx, p2.vx, wrapped), by = edge32(p1.vy, p2.vy, wrapped),
                  bz = edge32(p1.vz, p2.vz, wrapped);
    // Edges within [-2^14, 2^14): normal components below 2^29 in 32 bits,
    // and three products with 32-bit coordinates add up below 2^62.
    if (!wrapped &&
        within_bits32(magnitude_bits32(ax) | magnitude_bits32(ay) | magnitude_bits32(az) |
                        magnitude_bits32(bx) | magnitude_bits32(by) | magnitude_bits32(bz),
                    14)) {
        const int32_t nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        return sign_of(int64_t{nx} * p0.vx + int64_t{ny} * p0.vy + int64_t{nz} * p0.vz);
    }
    return normal_dot_sign_64(edges_of(p0, p1, p2), p0);
}

#if defined(VV_WIDE_NATIVE)
inline int normal_y_sign(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return normal_y_sign_wide<wide_native>(edges_of(p0, p1, p2));
}
inline int normal_dot_sign(const point_rec &p0, const point_rec &p1, const point_rec &p2) {
    return normal_dot_sign_wide<wide_native>(edges_of(p0, p1, p2), p0);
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
