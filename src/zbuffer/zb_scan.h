// SPDX-License-Identifier: MIT
// What the polygon engine shares with its span writers and its tests.
#pragma once

#include <cstdint>

namespace vv {

constexpr int32_t SPAN_INTERIOR = 1;  // a stretch inside the polygon
constexpr int32_t SPAN_BORDER = 2;    // a stretch of outline

// The largest polygon the engine draws.  The plate clipper may return up to
// four times the vertices of its input, so this is its output for a plate of
// 96 vertices; a larger polygon is refused with nothing drawn.  With one
// edge per vertex no line has more crossings than this, and the merged list
// of a line and the line above no more than twice as many.
constexpr int32_t zb_max_vertices = 384;

// Where an edge crosses a row.
struct zb_crossing {
    int32_t x;
    int32_t depth;
    int32_t current;  // border merging: 1 of the row being drawn, 0 of the row above
};

// The crossing of the shaded writer: also the shade carried down the edge.
struct zb_shade_crossing : zb_crossing {
    int32_t shade;
};

}  // namespace vv
