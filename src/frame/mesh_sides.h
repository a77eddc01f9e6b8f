// SPDX-License-Identifier: MIT
// The sides of a set of polygons, found by sorting: every side of every
// polygon with the pair of points it joins, so that the polygons sharing a
// side stand next to each other.  Shared by the mesh loader (closedness,
// splitting points at creases) and the outline of feature sides, so that
// both agree on which sides are creases.
#pragma once

#include <cstdint>

#include "frame/mesh_work.h"

namespace vv {

// One side of polygon `plate`: from its corner `corner` to the next, between
// the points lo < hi (`forward` when the corner's point is lo).
struct mesh_side {
    int32_t lo, hi;
    int32_t plate;
    int32_t corner;
    int32_t forward;
};

// Sorts sides by their points, then by plate and corner: a run of equal
// (lo, hi) is every use of one side, in plate order.  Every lo is below
// point_count, or -1 for a side that names no point (those come first).
// False when memory is short.
bool sort_sides(mesh_side *sides, size_t n, int32_t point_count);

// The length of the run of sides equal to sides[at] in (lo, hi).
inline size_t side_run(const mesh_side *sides, size_t n, size_t at) {
    size_t end = at + 1;
    while (end < n && sides[end].lo == sides[at].lo && sides[end].hi == sides[at].hi) ++end;
    return end - at;
}

// Per point i of n, the first point with the same world position, the
// position of point i at xyz + i x stride (x, y, z).  False when memory is
// short.
bool first_at_same_position(const int32_t *xyz, size_t stride, int32_t n,
                            work_array<int32_t> &first);

struct unit_normal {
    double x, y, z;
};

// The unit normal of the triangle (p0, p1, p2) of integer points, from the
// edges p1 - p0 and p2 - p0; zero when the corners lie on one line.  Formed
// in double precision with one rounding per operation, so every build gets
// the same bits.
unit_normal triangle_normal(const int32_t p0[3], const int32_t p1[3], const int32_t p2[3]);

// The cosine of an angle of 0 .. 180 degrees by a fixed series, the same
// bits on every build (a C library's cos may differ in the last bit).
double cos_degrees(double degrees);

// Two plates meeting at a side are one smooth surface there when their
// normals are at most the crease angle apart (crease_cos its cosine).
inline bool smooth_join(const unit_normal &a, const unit_normal &b, double crease_cos) {
    return a.x * b.x + a.y * b.y + a.z * b.z >= crease_cos;
}

// A crease angle as the mesh operations take it: 0 means the default;
// false for NaN and angles outside 0 .. 180.
bool crease_cosine(float degrees, double *cosine);

}  // namespace vv
