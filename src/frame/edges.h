// SPDX-License-Identifier: MIT
// The feature sides of a display list's plates: vvf_edges_create finds
// them, a frame outlines them after the plates it drew.
#pragma once

#include <cstdint>

#include "vivavoru61_frame.h"

// A side between two points, from < to.  vvf_edges_sides hands a run of
// them out as pairs of int32_t.
struct vvf_edge_side {
    int32_t from, to;
};
static_assert(sizeof(vvf_edge_side) == 2 * sizeof(int32_t), "sides are pairs of indices");

struct vvf_edges {
    int32_t object_count;   // records of the object table the list was made for
    int32_t side_count;
    uint32_t *start;        // object_count + 1 offsets into sides
    vvf_edge_side *sides;   // the feature sides of object i: start[i] .. start[i + 1] - 1

    // The sides of object i (none for a vector, or an index the list was
    // not made for).
    const vvf_edge_side *begin(int32_t i) const {
        return i >= 0 && i < object_count ? sides + start[i] : sides;
    }
    const vvf_edge_side *end(int32_t i) const {
        return i >= 0 && i < object_count ? sides + start[i + 1] : sides;
    }
};
