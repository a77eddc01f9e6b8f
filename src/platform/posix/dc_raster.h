// SPDX-License-Identifier: MIT
// The rasterisation behind the POSIX device context: polygon fill and
// one-pixel lines over a 32-bit top-down pixel buffer, covering the pixels
// GDI covers for the same points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vivavoru61.h"

namespace vv::platform {

struct surface {
    uint32_t *pixels;
    int32_t width;   // at least 1
    int32_t height;  // at least 1
    int32_t stride;  // bytes from one row to the next, at least 4 * width
};

// One polygon edge, held while the fill runs.
struct fill_edge {
    int64_t y_first;  // first surface row the edge crosses
    int64_t y_end;    // row after the last one
    int64_t x;        // crossing of the current row
    int64_t err;      // x * dy - exact crossing * dy, in 0 .. dy - 1
    int64_t step;     // floor(dx / dy)
    int64_t step_rem; // dx - step * dy
    int64_t dy;
};

// Work memory of the fill, kept by the device context between calls.
struct fill_work {
    fill_edge *edges = nullptr;
    fill_edge **active = nullptr;
    size_t capacity = 0;  // edges and active entries

    bool reserve(size_t count);
    void release();
};

// Fills the polygon in alternate (even-odd) mode: a pixel is covered when an
// odd number of the edges' crossings of its row lie at or left of its
// centre.  Edges cover the rows from their upper end to before their lower
// end, so the right and bottom boundaries stay out.  Returns false, drawing
// nothing, when the work memory cannot be had.
bool fill_polygon(const surface &s, fill_work &work, const clip_point *points, size_t count,
                  uint32_t pixel);

// Draws the one-pixel line from a to b without its last pixel, as a GDI
// solid cosmetic pen does.
void draw_line(const surface &s, clip_point a, clip_point b, uint32_t pixel);

}  // namespace vv::platform
