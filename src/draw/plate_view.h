// SPDX-License-Identifier: MIT
// Reading plate, vector and text records for the drawing support.  A record
// may come from a scene file, so nothing in it is trusted: a count must fit
// the record (the display list's object_size is the size of every record)
// and an index must name one of the point_count points.
#pragma once

#include <cstdint>

#include "internal/arith.h"
#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "scene/table_room.h"
#include "vivavoru61.h"

namespace vv {

// Vertex indices a record of object_size bytes holds; -1 when it cannot even
// hold the plate's count and shade.  At most (65535 - 28) / 4 = 16376, well
// within the 16-bit vertex counter of the depth keys.
inline int32_t plate_room(const displist *dl) {
    int32_t size = dl->object_size;
    return size < static_cast<int32_t>(obj::vertex_index)
               ? -1
               : (size - static_cast<int32_t>(obj::vertex_index)) / 4;
}


inline int32_t vertex_index(const void *plate, int32_t k) {
    return load_i32(plate, obj::vertex_index + 4 * static_cast<size_t>(k));
}

// The points of a plate's first three vertices.
struct plate_corners {
    const point_rec *p0, *p1, *p2;
};

// The two edge vectors of a plate's first three vertices, A = P1 - P0 and
// B = P1 - P2, componentwise in view space, in 32 bits (the back-face test's
// fast path, which knows when they wrapped).
struct plate_edges {
    int32_t ax, ay, az, bx, by, bz;
    const point_rec *p0;
};

// False when the plate has no three vertices to span a plane: fewer than
// three, a count its record cannot hold, an absent point table or one of the
// first three indices naming no point of pts, the display list's points.
// Inline, as the back-face test and the shading run them for every plate of
// a frame: a call would keep pts and the corners in memory.
inline bool first_corners(const displist *dl, const point_view &pts, const void *plate,
                          plate_corners &c) {
    // pts.points rather than dl->points: the lookup's atomic loads would make
    // the compiler read the field again.
    if (!dl || !plate || !pts.points) return false;
    int32_t room = plate_room(dl);
    if (room < 3) return false;
    int32_t n = load_i32(plate, obj::vertex_count);
    if (n < 3 || n > room) return false;
    c.p0 = pts.named(vertex_index(plate, 0));
    c.p1 = pts.named(vertex_index(plate, 1));
    c.p2 = pts.named(vertex_index(plate, 2));
    return c.p0 && c.p1 && c.p2;
}

}  // namespace vv
