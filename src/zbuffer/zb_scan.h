// The polygon scan-line engine of the z-buffer and its span writers.
//
// The engine walks a polygon's edges line by line, collects where they cross
// each line, sorts the crossings by x and hands pairs of them to a span
// writer.  Its work tables belong to the call (zb_work.h), so calls on
// different threads never share one.
#pragma once

#include <cstdint>

#include "vivavoru61.h"
#include "zbuffer/zb_step.h"

namespace vv {

constexpr int32_t EDGE_IDLE = 0;    // not started
constexpr int32_t EDGE_ACTIVE = 1;  // reports a crossing on every line
constexpr int32_t EDGE_DONE = -1;   // past its lower end

constexpr int32_t SPAN_INTERIOR = 1;  // a stretch inside the polygon
constexpr int32_t SPAN_BORDER = 2;    // a stretch of outline

// The largest polygon the engine draws.  The plate clipper may return up to
// four times the vertices of its input, so this is its output for a plate of
// 96 vertices; a larger polygon is refused with nothing drawn.  With one
// edge per vertex no line has more crossings than this, and the merged list
// of a line and the line above no more than twice as many.
constexpr int32_t zb_max_vertices = 384;

struct zb_edge {
    int32_t state;  // EDGE_IDLE, EDGE_ACTIVE or EDGE_DONE
    int32_t y_end;  // row of the lower end
    int32_t x;      // current crossing
    int32_t depth;
    zb_step x_step;
    zb_step depth_step;
};

struct zb_crossing {
    int32_t x;
    int32_t depth;
    int32_t current;  // 1: of the line being drawn, 0: of the line above
};

enum class zb_pairing { fill, border };

using zb_span_writer = void (*)(zbuffer *zb, int32_t y, const zb_crossing &left,
                                const zb_crossing &right, uint32_t fill_color, int32_t mode,
                                uint32_t extra);

// Runs the engine over `count` vertices (1 to zb_max_vertices) of a
// z-buffer that zb_drawable accepts.
void zbuffer_scan_polygon(zbuffer *zb, const zb_vertex *verts, int32_t count,
                          uint32_t fill_color, zb_pairing pairing, uint32_t extra,
                          zb_span_writer writer);

// zbuffer_scan_polygon with fill pairing and zbuffer_span_fill in one loop,
// the engine of zbuffer_poly: the same pixels, with the edge walk and the
// span inlined and the spans written by a loop the compiler vectorises.
void zbuffer_scan_fill(zbuffer *zb, const zb_vertex *verts, int32_t count, uint32_t fill_color);

// One edge on line y: starts it on its upper row, finishes it on its lower
// row, and otherwise advances it.  Returns whether it crosses line y.
bool zbuffer_edge_advance(int64_t y, const zb_vertex &upper, const zb_vertex &lower,
                          zb_edge &edge);

// The span writers.  Each clips the span to the surface, steps the depth
// from left.depth over the span's full width (so clipped pixels keep the
// depth they would have had) and tests every pixel against the depth plane.
// Fill includes the right end; border and mask exclude it.
void zbuffer_span_fill(zbuffer *zb, int32_t y, const zb_crossing &left, const zb_crossing &right,
                       uint32_t fill_color, int32_t mode, uint32_t extra);
void zbuffer_span_border(zbuffer *zb, int32_t y, const zb_crossing &left,
                         const zb_crossing &right, uint32_t fill_color, int32_t mode,
                         uint32_t border_color);
void zbuffer_span_mask(zbuffer *zb, int32_t y, const zb_crossing &left, const zb_crossing &right,
                       uint32_t fill_color, int32_t mode, uint32_t mask);

// The polyline's pieces: one segment, and one pixel with the nearer-wins
// write (pixels off the surface are skipped).
void zbuffer_line_segment(zbuffer *zb, int32_t x0, int32_t y0, int32_t d0, int32_t x1,
                          int32_t y1, int32_t d1, uint32_t color);
void zbuffer_plot(zbuffer *zb, int32_t x, int32_t y, int32_t depth, uint32_t color);

}  // namespace vv
