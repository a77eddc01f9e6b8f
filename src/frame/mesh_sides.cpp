// SPDX-License-Identifier: MIT
#include "frame/mesh_sides.h"

#include <algorithm>
#include <cmath>

#include "vivavoru61_frame.h"

namespace vv {

void sort_sides(mesh_side *sides, size_t n) {
    std::sort(sides, sides + n, [](const mesh_side &a, const mesh_side &b) {
        if (a.lo != b.lo) return a.lo < b.lo;
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.plate != b.plate) return a.plate < b.plate;
        return a.corner < b.corner;
    });
}

namespace {
struct position_key {
    int32_t x, y, z, index;
};
}  // namespace

bool first_at_same_position(const int32_t *xyz, size_t stride, int32_t n,
                            work_array<int32_t> &first) {
    work_array<position_key> keys;
    if (!keys.allocate(size_t(n)) || !first.allocate(size_t(n))) return false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t *p = xyz + size_t(i) * stride;
        keys[i] = {p[0], p[1], p[2], i};
    }
    std::sort(keys.data(), keys.data() + n, [](const position_key &a, const position_key &b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        if (a.z != b.z) return a.z < b.z;
        return a.index < b.index;
    });
    for (int32_t i = 0, at = 0; i < n; ++i) {
        if (i > 0 && (keys[i].x != keys[i - 1].x || keys[i].y != keys[i - 1].y ||
                      keys[i].z != keys[i - 1].z))
            at = i;
        first[keys[i].index] = keys[at].index;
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
