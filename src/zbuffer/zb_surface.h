// SPDX-License-Identifier: MIT
// Rules shared by every operation that touches a z-buffer's planes.
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace vv {

// The number of cells in use, width x height, or -1 when they do not fit a
// plane of `capacity` bytes (a negative width or height, or a product beyond
// the planes).  Computed in 64 bits, so no window size overflows.  Every
// operation leaves a z-buffer whose cells do not fit completely alone: no
// clearing or drawing ever writes past the planes, whatever a host stored in
// the record.
inline int64_t zb_cells_in_use(const zbuffer *zb) {
    if (zb->width < 0 || zb->height < 0) return -1;
    const uint64_t cells = static_cast<uint64_t>(zb->width) * static_cast<uint64_t>(zb->height);
    if (cells > zb->capacity / 4u) return -1;
    return static_cast<int64_t>(cells);
}

// Whether a drawing operation may write into the z-buffer: both planes
// present and the cells in use inside them.  A surface of no cells takes no
// pixel, so drawing stops at once: a width of 2^31 - 1 with a height of 0
// (or the other way round) fits any planes, and walking its empty columns
// or rows would cost billions of steps for nothing.  With at least one cell
// both sides are at most the plane's cell count, which bounds every walk.
inline bool zb_drawable(const zbuffer *zb) {
    return zb && zb->color && zb->depth && zb_cells_in_use(zb) > 0;
}

// The nearer-wins write: a cell takes the new depth and colour only when the
// depth is strictly nearer (smaller, signed) than the stored one, so of two
// coincident surfaces the first one drawn stays.
inline void zb_write_nearer(zbuffer *zb, int64_t cell, int32_t depth, uint32_t color) {
    if (depth < zb->depth[cell]) {
        zb->depth[cell] = depth;
        zb->color[cell] = color;
    }
}

}  // namespace vv
