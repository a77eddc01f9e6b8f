// SPDX-License-Identifier: MIT
// Polylines: chains of one-pixel segments with interpolated depth.
#include <algorithm>
#include <cstdint>

#include "vivavoru61.h"
#include "zbuffer/zb_rows.h"
#include "zbuffer/zb_step.h"
#include "zbuffer/zb_surface.h"

namespace {

// One pixel with the nearer-wins write; pixels off the surface (or off the
// rows drawn) are skipped.
void plot(zbuffer *zb, vv::zb_rows rows, int32_t x, int32_t y, int32_t depth, uint32_t color) {
    if (x < 0 || x >= zb->width || y < rows.from || y >= rows.to) return;
    vv::zb_write_nearer(zb, int64_t{y} * zb->width + x, depth, color);
}

// A segment walks its major axis one pixel at a time, both end points
// included, with a Bresenham error for the minor axis and a stepper for the
// depth.  Pixels whose major coordinate lies off the surface cannot be
// written, so the walk jumps over them: after k steps the error has taken
// floor((N / 2 + k * minor) / N) minor moves (at most one per step, as
// minor <= N) and the depth stepper k advances.  The pixels drawn are those
// of the full walk.
void line_segment(zbuffer *zb, vv::zb_rows rows, int32_t x0, int32_t y0, int32_t d0,
                  int32_t x1, int32_t y1, int32_t d1, uint32_t color) {
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool major_x = adx > ady;  // equal lengths step along y
    const int64_t n = major_x ? adx : ady;
    const int64_t minor = major_x ? ady : adx;
    const int64_t major_dir = (major_x ? dx : dy) < 0 ? -1 : 1;
    const int64_t minor_dir = (major_x ? dy : dx) > 0 ? 1 : -1;
    const int64_t major0 = major_x ? x0 : y0;
    const int64_t minor0 = major_x ? y0 : x0;
    const int64_t low = major_x ? 0 : rows.from;
    const int64_t high = major_x ? zb->width - 1 : rows.to - 1;

    // Steps j = first .. last put the major coordinate on the surface.
    int64_t first = major_dir > 0 ? low - major0 : major0 - high;
    int64_t last = major_dir > 0 ? high - major0 : major0 - low;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n);
    if (first > last) return;

    vv::zb_step st = vv::zb_step_start(int64_t{d1} - d0, n);
    int32_t depth = d0;
    // (n / 2 + first * minor) < 2^64: both factors are below 2^32.
    const uint64_t gathered = static_cast<uint64_t>(n >> 1) +
                              static_cast<uint64_t>(first) * static_cast<uint64_t>(minor);
    uint64_t error = n > 0 ? gathered % static_cast<uint64_t>(n) : gathered;
    int64_t minor_pos =
        minor0 + minor_dir * static_cast<int64_t>(n > 0 ? gathered / static_cast<uint64_t>(n) : 0);
    int64_t major_pos = major0 + major_dir * first;
    vv::zb_step_skip(st, depth, first);

    for (int64_t j = first;; ++j) {
        // Both coordinates stay between the end points: 32-bit values.
        const int32_t mx = static_cast<int32_t>(major_pos), mn = static_cast<int32_t>(minor_pos);
        if (major_x)
            plot(zb, rows, mx, mn, depth, color);
        else
            plot(zb, rows, mn, mx, depth, color);
        if (j == last) break;
        error += static_cast<uint64_t>(minor);
        if (error >= static_cast<uint64_t>(n)) {
            minor_pos += minor_dir;
            error -= static_cast<uint64_t>(n);
        }
        vv::zb_step_advance(st, depth);
        major_pos += major_dir;
    }
}

}  // namespace

namespace vv {

void zb_line_rows(zbuffer *zb, const zb_vertex *verts, int32_t count, uint32_t line_color,
                  int32_t closed, zb_rows rows) {
    if (!verts || count < 1 || !zb_drawable(zb)) return;
    rows.from = std::max(rows.from, 0);
    rows.to = std::min(rows.to, zb->height);
    if (rows.from >= rows.to) return;
    const int64_t segments = closed ? int64_t{count} : int64_t{count} - 1;
    for (int64_t i = 0; i < segments; ++i) {
        const zb_vertex &a = verts[i];
        const zb_vertex &b = verts[i == count - 1 ? 0 : i + 1];
        line_segment(zb, rows, a.x, a.y, a.depth, b.x, b.y, b.depth, line_color);
    }
}

}  // namespace vv

extern "C" VV_API void VV_CALL zbuffer_poly_line(zbuffer *zb, const zb_vertex *verts,
                                                 int32_t count, uint32_t line_color,
                                                 int32_t closed) {
    vv::zb_line_rows(zb, verts, count, line_color, closed, vv::zb_rows{0, INT32_MAX});
}
