// SPDX-License-Identifier: MIT
// The sides a frame outlines with VVF_EDGES (vivavoru61_frame.h): what
// vvf_edges_create fills and the frame engine reads.
#pragma once

#include <cstdint>

namespace vv {

// One side of a plate, between two point indices (from < to).
struct edge_side {
    int32_t from, to;
};

}  // namespace vv

// The sides of each object of the display list the record was made for, in
// object order: object i has sides[start[i]] .. sides[start[i + 1] - 1] (none
// for an object that is not a plate).  The frame reads the sides of the
// objects below both its display list's object_count and object_count here,
// and passes over a side whose index names no point.
struct vvf_edges {
    int32_t object_count;
    int32_t side_count;
    vv::edge_side *sides;  // side_count sides
    uint32_t *start;       // object_count + 1 offsets, start[0] = 0, never decreasing, at most side_count
};
