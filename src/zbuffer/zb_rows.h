// SPDX-License-Identifier: MIT
// The polygon engine as the frame engine calls it: restricted to a window of
// rows (a band of the z-buffer that one thread of a frame owns), with work
// tables of the caller's for polygons of any size, and with the shaded
// writer.  The rows drawn get exactly the pixels the whole polygon gives
// them: edges are stepped from the polygon's real top, as for rows above
// the surface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vivavoru61.h"
#include "zbuffer/span_writers.h"

namespace vv {

// Rows from .. to - 1 (cut to the surface).
struct zb_rows {
    int32_t from, to;
};

// Bytes of work tables for a polygon of up to count vertices, any writer.
size_t zb_work_bytes(int32_t count);

// zbuffer_poly on the rows of `rows`.  work: a block of zb_work_bytes(count)
// (then any count is drawn), or null for the call's own tables (at most
// zb_max_vertices).
void zb_fill_rows(zbuffer *zb, const zb_vertex *verts, int32_t count, uint32_t fill_color,
                  zb_rows rows, void *work);

// The same fill with every pixel in the colour of its interpolated shade:
// the vertices' shade words are stepped down the edges and across the spans
// as the depth is.
void zb_shade_rows(zbuffer *zb, const zb_vertex *verts, int32_t count, const shade_lookup &look,
                   zb_rows rows, void *work);

// zbuffer_poly_line on the rows of `rows`: the pixels of the whole line that
// lie there.
void zb_line_rows(zbuffer *zb, const zb_vertex *verts, int32_t count, uint32_t line_color,
                  int32_t closed, zb_rows rows);

}  // namespace vv
