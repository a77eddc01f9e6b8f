// SPDX-License-Identifier: MIT
// The model the polygon engine is checked against: the z-buffer's scan-line
// engine in its plain form.  Every edge is looked at on every row, started
// on its upper row by its own stepper and advanced one row at a time; the
// crossings of each row are collected, sorted and paired; each span is
// written by a writer that clips and steps for itself, one advance a pixel.
// Steppers are 64-bit, so the model is exact beyond the 16.16 limits too.
// The only short cut is for polygons that reach far above the surface:
// their edges jump to the first row drawn by the stepper's skip, which
// tests/zbuffer/zb_step_test.cpp proves equal to that many advances.
//
// The library's engine sets edges up once in closed form, visits only the
// rows and edges that matter and writes long spans with vector kernels; it
// must draw exactly what this draws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "row_crossings.h"
#include "vivavoru61.h"
#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_step.h"

namespace scan_model {

using vv::SPAN_BORDER;
using vv::SPAN_INTERIOR;
using vv::zb_crossing;
using vv::zb_step;

constexpr int32_t EDGE_IDLE = 0;    // not started
constexpr int32_t EDGE_ACTIVE = 1;  // reports a crossing on every row
constexpr int32_t EDGE_DONE = -1;   // past its lower end

struct zb_edge {
    int32_t state = EDGE_IDLE;
    int32_t y_end = 0;  // row of the lower end
    int32_t x = 0;      // current crossing
    int32_t depth = 0;
    int32_t shade = 0;  // the shaded writer's third value, stepped like the depth
    zb_step x_step{}, depth_step{}, shade_step{};
};

// The shaded fill steps a shade per vertex like the depth and writes
// colours[shade] (clamped to lo .. hi) where fill writes its one colour.
enum class writer { fill, border, mask, shaded };

using crossing = vv::zb_shade_crossing;

inline void start_edge(const zb_vertex &upper, const zb_vertex &lower, zb_edge &edge) {
    const int64_t rows = int64_t{lower.y} - upper.y;
    edge.x = upper.x;
    edge.depth = upper.depth;
    edge.y_end = lower.y;
    edge.x_step = vv::zb_step_start(int64_t{lower.x} - upper.x, rows);
    edge.depth_step = vv::zb_step_start(int64_t{lower.depth} - upper.depth, rows);
    edge.shade = upper.shade;
    edge.shade_step = vv::zb_step_start(int64_t{lower.shade} - upper.shade, rows);
    edge.state = EDGE_ACTIVE;
}

// One edge on row y: starts it on its upper row, finishes it on its lower
// row, and otherwise advances it.  Returns whether it crosses row y; the
// advance comes before the crossing is read.
inline bool edge_advance(int64_t y, const zb_vertex &upper, const zb_vertex &lower,
                         zb_edge &edge) {
    if (edge.state == EDGE_IDLE && upper.y == y && lower.y > y)
        start_edge(upper, lower, edge);
    else if (edge.state != EDGE_IDLE && y == edge.y_end)
        edge.state = EDGE_DONE;
    if (edge.state != EDGE_ACTIVE) return false;
    vv::zb_step_advance(edge.x_step, edge.x);
    vv::zb_step_advance(edge.depth_step, edge.depth);
    vv::zb_step_advance(edge.shade_step, edge.shade);
    return true;
}

struct model {
    zbuffer *zb;
    writer kind;
    uint32_t fill, extra;  // extra: the border colour or the mask

    // The shaded writer's colours and the rows drawn (all by default).
    const uint32_t *colours = nullptr;
    int32_t lo = 0, hi = 0;
    int32_t row_from = INT32_MIN, row_to = INT32_MAX;

    void pixel(int64_t cell, int32_t d, int32_t mode, int32_t shade = 0) {
        int32_t &zd = zb->depth[cell];
        uint32_t &zc = zb->color[cell];
        if (kind == writer::shaded) {
            if (d < zd) {
                zd = d;
                zc = colours[std::clamp(shade, lo, hi)];
            }
        } else if (kind == writer::mask) {
            if (d > zd) {
                zd = d;
                zc = (zc & extra) | (mode == SPAN_BORDER ? 0u : fill);
            }
        } else if (d < zd) {
            zd = d;
            zc = kind == writer::border && mode == SPAN_BORDER ? extra : fill;
        }
    }

    void span(int32_t y, const crossing &l, const crossing &r, int32_t mode) {
        const int32_t width = zb->width;
        if (y < 0 || y >= zb->height || y < row_from || y >= row_to) return;
        if ((l.x < 0 && r.x < 0) || (l.x >= width && r.x >= width)) return;
        const int64_t s = int64_t{r.x} - l.x;
        if (s < 0) return;
        const bool inclusive = kind == writer::fill || kind == writer::shaded;
        const int64_t last = inclusive ? std::min(r.x, width - 1) : int64_t{std::min(r.x, width)} - 1;
        zb_step st = vv::zb_step_start(int64_t{r.depth} - l.depth, s);
        zb_step ss = vv::zb_step_start(int64_t{r.shade} - l.shade, s);
        int32_t d = l.depth, sh = l.shade;
        int64_t x = l.x;
        if (x < 0) {
            st.acc += -x * st.step;
            vv::zb_step_carry(st, d);
            ss.acc += -x * ss.step;
            vv::zb_step_carry(ss, sh);
            x = 0;
        }
        for (; x <= last; ++x) {
            pixel(int64_t{y} * width + x, d, mode, sh);
            vv::zb_step_advance(st, d);
            vv::zb_step_advance(ss, sh);
        }
    }

    void polygon(const zb_vertex *v, int32_t n) {
        if (!v || n < 1 || !zb || zb->width <= 0 || zb->height <= 0) return;
        const bool border = kind != writer::fill && kind != writer::shaded && merge;
        int32_t ymin = v[0].y, ymax = v[0].y;
        for (int32_t k = 1; k < n; ++k) ymin = std::min(ymin, v[k].y), ymax = std::max(ymax, v[k].y);
        const int64_t last = border ? int64_t{ymax} : int64_t{ymax} - 1;
        // Rows below the surface are never drawn; rows far above it are
        // jumped over (row -1 is still walked for border merging, since row
        // 0 merges with its crossings).
        const int64_t first = std::max<int64_t>(ymin, -1);
        const int64_t end = std::min<int64_t>(last, int64_t{zb->height} - 1);
        std::vector<zb_edge> edges(static_cast<size_t>(n));
        auto ends = [&](int32_t k, const zb_vertex *&up, const zb_vertex *&lo) {
            const zb_vertex &a = v[k], &b = v[k + 1 == n ? 0 : k + 1];
            up = a.y < b.y ? &a : &b;
            lo = a.y < b.y ? &b : &a;
        };
        for (int32_t k = 0; k < n; ++k) {
            const zb_vertex *up, *lo;
            ends(k, up, lo);
            if (up->y >= first || lo->y <= up->y) continue;
            if (lo->y < first) {
                edges[k].state = EDGE_DONE;
                continue;
            }
            start_edge(*up, *lo, edges[k]);
            vv::zb_step_skip(edges[k].x_step, edges[k].x, first - up->y);
            vv::zb_step_skip(edges[k].depth_step, edges[k].depth, first - up->y);
            vv::zb_step_skip(edges[k].shade_step, edges[k].shade, first - up->y);
        }
        std::vector<crossing> previous;
        for (int64_t y = first; y <= end; ++y) {
            std::vector<crossing> current;
            for (int32_t k = 0; k < n; ++k) {
                if (edges[k].state == EDGE_DONE) continue;
                const zb_vertex *up, *lo;
                ends(k, up, lo);
                if (edge_advance(y, *up, *lo, edges[k]))
                    current.push_back({{edges[k].x, edges[k].depth, 1}, edges[k].shade});
            }
            row_crossings::bubble_sort(current);
            const int32_t row = static_cast<int32_t>(y);
            if (!border) {
                for (size_t k = 0; k + 1 < current.size(); k += 2)
                    span(row, current[k], current[k + 1], SPAN_INTERIOR);
                continue;
            }
            row_crossings::merged_spans(
                previous, current, [&](const crossing &l, const crossing &r, bool outline) {
                    span(row, l, r, outline ? SPAN_BORDER : SPAN_INTERIOR);
                });
            previous = current;
        }
    }

    bool merge = true;  // border and mask: border merging (mask with border nonzero)
};

// The model's drawing of one call of each polygon operation.  The library
// refuses more than zb_max_vertices vertices; the model draws any number
// (the frame engine's tables take them).
inline void poly(zbuffer *zb, const zb_vertex *v, int32_t n, uint32_t fill) {
    if (n > vv::zb_max_vertices) return;
    model{zb, writer::fill, fill, 0}.polygon(v, n);
}
inline void poly_border(zbuffer *zb, const zb_vertex *v, int32_t n, uint32_t fill,
                        uint32_t outline) {
    if (n > vv::zb_max_vertices) return;
    model{zb, writer::border, fill, outline}.polygon(v, n);
}
inline void poly_mask(zbuffer *zb, const zb_vertex *v, int32_t n, uint32_t fill, int32_t border,
                      uint32_t mask) {
    if (n > vv::zb_max_vertices) return;
    model m{zb, writer::mask, fill, mask};
    m.merge = border != 0;
    m.polygon(v, n);
}

}  // namespace scan_model
