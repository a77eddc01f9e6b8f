// SPDX-License-Identifier: MIT
#include "frame/mesh_sides.h"

#include <algorithm>
#include <cmath>

#include "vivavoru61_frame.h"

namespace vv {

bool sort_sides(mesh_side *sides, size_t n, int32_t point_count) {
    // A counting sort by lo, then each point's few sides by the rest: a
    // mesh has about three sides a point, and one sort of millions of sides
    // took most of a load.
    const size_t buckets = size_t(point_count) + 1;  // lo + 1
    work_array<size_t> at;
    work_array<mesh_side> sorted;
    if (!at.allocate(buckets + 1) || !sorted.allocate(n)) return false;
    for (size_t b = 0; b <= buckets; ++b) at[b] = 0;
    for (size_t k = 0; k < n; ++k) ++at[size_t(sides[k].lo + 1)];
    for (size_t b = 1; b < buckets; ++b) at[b] += at[b - 1];
    at[buckets] = n;
    // From the back, so that at[b] ends at the start of bucket b and the
    // sides of a bucket keep their order.
    for (size_t k = n; k-- > 0;) sorted[--at[size_t(sides[k].lo + 1)]] = sides[k];
    for (size_t b = 0; b < buckets; ++b)
        std::sort(sorted.data() + at[b], sorted.data() + at[b + 1],
                  [](const mesh_side &x, const mesh_side &y) {
                      if (x.hi != y.hi) return x.hi < y.hi;
                      if (x.plate != y.plate) return x.plate < y.plate;
                      return x.corner < y.corner;
                  });
    for (size_t k = 0; k < n; ++k) sides[k] = sorted[k];
    return true;
}

namespace {

uint64_t position_hash(const int32_t *p) {
    uint64_t h = uint32_t(p[0]) * 0x9e3779b97f4a7c15ull;
    h = (h ^ uint32_t(p[1])) * 0xc2b2ae3d27d4eb4full;
    h = (h ^ uint32_t(p[2])) * 0x165667b19e3779f9ull;
    return h ^ (h >> 29);
}

}  // namespace

bool first_at_same_position(const int32_t *xyz, size_t stride, int32_t n,
                            work_array<int32_t> &first) {
    // An open-addressed table of the first point at each position, at most
    // half full: one pass in point order, so the first point found is the
    // first of the table whatever the hash.
    size_t size = 2;
    while (size < 2 * size_t(n)) size *= 2;
    work_array<int32_t> table;
    if (!table.allocate(size) || !first.allocate(size_t(n))) return false;
    for (size_t k = 0; k < size; ++k) table[k] = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t *p = xyz + size_t(i) * stride;
        size_t slot = size_t(position_hash(p)) & (size - 1);
        for (;;) {
            const int32_t at = table[slot];
            if (at < 0) {
                table[slot] = first[i] = i;
                break;
            }
            const int32_t *q = xyz + size_t(at) * stride;
            if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                first[i] = at;
                break;
            }
            slot = (slot + 1) & (size - 1);
        }
    }
    return true;
}

unit_normal triangle_normal(const int32_t p0[3], const int32_t p1[3], const int32_t p2[3]) {
    const double ax = double(p1[0]) - p0[0], ay = double(p1[1]) - p0[1], az = double(p1[2]) - p0[2];
    const double bx = double(p2[0]) - p0[0], by = double(p2[1]) - p0[1], bz = double(p2[2]) - p0[2];
    unit_normal n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0) n.x /= len, n.y /= len, n.z /= len;
    return n;
}

double cos_degrees(double degrees) {
    // cos x = 1 - x^2/2! + x^4/4! - ...; for |x| <= pi the terms fall below
    // 1e-17 by the 26th power.
    const double x = degrees * (3.14159265358979323846 / 180);
    const double x2 = x * x;
    double term = 1, sum = 1;
    for (int k = 1; k <= 15; ++k) {
        term = -term * x2 / double((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

bool crease_cosine(float degrees, double *cosine) {
    if (!(degrees >= 0 && degrees <= 180)) return false;
    *cosine = cos_degrees(degrees == 0 ? VVF_CREASE_DEGREES : degrees);
    return true;
}

}  // namespace vv
