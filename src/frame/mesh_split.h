// SPDX-License-Identifier: MIT
// Splitting the points of a triangle mesh where it should not shade smooth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/mesh_sides.h"

namespace vv {

// The triangles of a mesh as the loader holds them: three point indices in
// the library's corner order and the colour value of each.
struct mesh_triangles {
    int32_t *corners;       // 3 x count point indices, rewritten by the split
    const int32_t *values;  // count values
    int32_t count;
    const int32_t *points;  // 3 x point_count world positions
    int32_t point_count;
};

// Every side of every triangle (sort_sides), so that its users stand
// together; false when memory is short.  The two operations below read the
// same sides: the split only their points and triangles, which turning the
// triangles round leaves as they are.
bool triangle_sides(const mesh_triangles &m, work_array<mesh_side> &sides);

// 2 when the triangles' border (the sides not matched by a triangle running
// the other way) encloses no area at all: none, or only seams where a face
// meets another along part of its side.  1 when they still bound a solid: their
// border encloses a vector area of at most a sixteenth of the surface, as
// small holes do.  In both cases *volume_sign is the sign of the signed
// volume about the origin, the sum of p0 . (p1 x p2) formed exactly (the
// holes capped by cones to the origin).  0 when they bound none; -1 when
// memory is short.
int32_t closed_volume_sign(const mesh_triangles &m, const mesh_side *sides, size_t n,
                           int32_t *volume_sign);

// Gives each group of triangles round a point that smooth sides join (same
// value, normals at most the crease angle apart, the side shared by exactly
// these two) a point of its own, and rewrites the corners to name them.
// The group of a point's first triangle keeps it; the others are numbered
// from point_count on, in the order of the triangles that first use them.
// Returns how many points were added (copies[k] the point copy
// point_count + k repeats), or -1 when memory is short; *copies is malloc'ed
// (null for none) and the caller's to free.
int32_t split_points(mesh_triangles &m, const mesh_side *sides, size_t n, double crease_cos,
                     int32_t **copies);

}  // namespace vv
