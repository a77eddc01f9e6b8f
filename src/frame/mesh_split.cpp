// SPDX-License-Identifier: MIT
#include "frame/mesh_split.h"

#include <cmath>
#include <cstdlib>

#include "frame/mesh_sides.h"
#include "frame/mesh_work.h"
#include "internal/wide_int.h"

namespace vv {
namespace {

// Union-find over the corners, each root the smallest corner of its group,
// so that the groups do not depend on the order of the joins.
int32_t find(int32_t *parent, int32_t c) {
    while (parent[c] != c) {
        parent[c] = parent[parent[c]];
        c = parent[c];
    }
    return c;
}

void join(int32_t *parent, int32_t a, int32_t b) {
    a = find(parent, a), b = find(parent, b);
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

// The corner slot of point p in triangle t.
int32_t slot(const mesh_triangles &m, int32_t t, int32_t p) {
    const int32_t *c = m.corners + 3 * size_t(t);
    return 3 * t + (c[0] == p ? 0 : c[1] == p ? 1 : 2);
}

}  // namespace

bool triangle_sides(const mesh_triangles &m, work_array<mesh_side> &sides) {
    if (!sides.allocate(size_t(m.count) * 3)) return false;
    for (int32_t t = 0; t < m.count; ++t)
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t a = m.corners[3 * t + k], b = m.corners[3 * t + (k + 1) % 3];
            sides[size_t(t) * 3 + k] = {a < b ? a : b, a < b ? b : a, t, k, a < b ? 1 : 0};
        }
    return sort_sides(sides.data(), sides.size(), m.point_count);
}

int32_t closed_volume_sign(const mesh_triangles &m, const mesh_side *sides, size_t n,
                           int32_t *volume_sign) {
    // Twice the vector area the open borders enclose: the sum of a x b over
    // the border a -> b of the triangles, each side counted once for every
    // triangle running along it from lo to hi and taken off once for every
    // one running back (a side two triangles share in opposite directions
    // is no border).  The border is a set of closed loops, so the sum does
    // not depend on where the origin lies.
    double hole[3] = {0, 0, 0};
    for (size_t at = 0; at < n;) {
        const size_t run = side_run(sides, n, at);
        int32_t net = 0;
        for (size_t k = at; k < at + run; ++k) net += sides[k].forward ? 1 : -1;
        if (net != 0) {
            const int32_t *a = m.points + 3 * size_t(sides[at].lo);
            const int32_t *b = m.points + 3 * size_t(sides[at].hi);
            hole[0] += net * (double(a[1]) * b[2] - double(a[2]) * b[1]);
            hole[1] += net * (double(a[2]) * b[0] - double(a[0]) * b[2]);
            hole[2] += net * (double(a[0]) * b[1] - double(a[1]) * b[0]);
        }
        at += run;
    }
    // Twice the surface area.
    double area = 0;
    for (int32_t t = 0; t < m.count; ++t) {
        const int32_t *c = m.corners + 3 * size_t(t);
        const int32_t *p0 = m.points + 3 * size_t(c[0]), *p1 = m.points + 3 * size_t(c[1]),
                      *p2 = m.points + 3 * size_t(c[2]);
        const double ax = double(p1[0]) - p0[0], ay = double(p1[1]) - p0[1], az = double(p1[2]) - p0[2];
        const double bx = double(p2[0]) - p0[0], by = double(p2[1]) - p0[1], bz = double(p2[2]) - p0[2];
        const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        area += std::sqrt(nx * nx + ny * ny + nz * nz);
    }
    // Holes as small as the eyes of a model (a sixteenth of its surface at
    // most) still leave it a solid; an open sheet, a bowl or a mesh whose
    // triangles run different ways (its border the seams between them) is
    // none.
    const double hole_area =
        std::sqrt(hole[0] * hole[0] + hole[1] * hole[1] + hole[2] * hole[2]);
    if (!(16 * hole_area <= area)) return 0;
    // World points lie within 2^21 units: a component of p1 x p2 within
    // 2^43, each product with p0 within 2^65, the sum of up to 2^28
    // triangles within 2^95.
    wide128 volume = wide128::of(0);
    for (int32_t t = 0; t < m.count; ++t) {
        const int32_t *p0 = m.points + 3 * size_t(m.corners[3 * t]);
        const int32_t *p1 = m.points + 3 * size_t(m.corners[3 * t + 1]);
        const int32_t *p2 = m.points + 3 * size_t(m.corners[3 * t + 2]);
        const int64_t cx = int64_t{p1[1]} * p2[2] - int64_t{p1[2]} * p2[1];
        const int64_t cy = int64_t{p1[2]} * p2[0] - int64_t{p1[0]} * p2[2];
        const int64_t cz = int64_t{p1[0]} * p2[1] - int64_t{p1[1]} * p2[0];
        volume = volume + wide128::product(cx, p0[0]) + wide128::product(cy, p0[1]) +
                 wide128::product(cz, p0[2]);
    }
    *volume_sign = volume.sign();
    // Through a hole, however small, the inside shows: only a border that
    // encloses nothing (none, or the seams where a face meets another along
    // part of its side) hides every back face.  The terms are products of
    // world coordinates, whole numbers within 2^43, so a border of such
    // seams sums to exactly 0; where rounding leaves a remainder the mesh
    // merely counts as open.
    return hole_area == 0 ? 2 : 1;
}

int32_t split_points(mesh_triangles &m, const mesh_side *sides, size_t n, double crease_cos,
                     int32_t **copies) {
    *copies = nullptr;
    work_array<unit_normal> normals;
    work_array<int32_t> parent;
    if (!normals.allocate(size_t(m.count)) || !parent.allocate(size_t(m.count) * 3)) return -1;
    for (int32_t t = 0; t < m.count; ++t) {
        const int32_t *c = m.corners + 3 * size_t(t);
        normals[t] = triangle_normal(m.points + 3 * size_t(c[0]), m.points + 3 * size_t(c[1]),
                                     m.points + 3 * size_t(c[2]));
    }
    for (size_t c = 0; c < parent.size(); ++c) parent[c] = static_cast<int32_t>(c);
    for (size_t at = 0; at < n;) {
        const size_t run = side_run(sides, n, at);
        if (run == 2) {
            const int32_t p = sides[at].plate, q = sides[at + 1].plate;
            if (m.values[p] == m.values[q] && smooth_join(normals[p], normals[q], crease_cos)) {
                join(parent.data(), slot(m, p, sides[at].lo), slot(m, q, sides[at].lo));
                join(parent.data(), slot(m, p, sides[at].hi), slot(m, q, sides[at].hi));
            }
        }
        at += run;
    }

    // The point of every group, by its root; a point's first group keeps it.
    work_array<int32_t> point_of;
    work_array<uint8_t> kept;
    if (!point_of.allocate(parent.size()) || !kept.allocate(size_t(m.point_count))) return -1;
    for (int32_t i = 0; i < m.point_count; ++i) kept[i] = 0;
    size_t added = 0;
    for (size_t c = 0; c < parent.size(); ++c) {
        const int32_t root = find(parent.data(), static_cast<int32_t>(c));
        if (size_t(root) == c) {
            const int32_t p = m.corners[c];
            point_of[c] = kept[p] ? -1 - p : p;  // a copy of p, numbered below
            if (!kept[p]) kept[p] = 1;
            if (point_of[c] < 0) ++added;
        }
    }
    int32_t *made = added ? static_cast<int32_t *>(std::malloc(added * sizeof(int32_t))) : nullptr;
    if (added && !made) return -1;
    int32_t next = 0;
    for (size_t c = 0; c < parent.size(); ++c) {
        const int32_t root = find(parent.data(), static_cast<int32_t>(c));
        if (size_t(root) == c && point_of[c] < 0) {
            made[next] = -1 - point_of[c];
            point_of[c] = m.point_count + next++;
        }
        m.corners[c] = point_of[root];
    }
    *copies = made;
    return next;
}

}  // namespace vv
