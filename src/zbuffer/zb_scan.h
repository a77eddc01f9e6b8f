// SPDX-License-Identifier: MIT
// What the polygon engine shares with its span writers and its tests.
#pragma once

#include <cstdint>

#include "internal/limits.h"

namespace vv {

constexpr int32_t SPAN_INTERIOR = 1;  // a stretch inside the polygon
constexpr int32_t SPAN_BORDER = 2;    // a stretch of outline

// The largest polygon the engine draws with its own tables is
// zb_max_vertices (internal/limits.h); a larger one is refused with nothing
// drawn.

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
