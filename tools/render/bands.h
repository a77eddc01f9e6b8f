// SPDX-License-Identifier: MIT
// Polygons with more corners than the z-buffer takes at once.
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace render {

// The most corners zbuffer_poly takes.
constexpr int32_t zbuffer_corners = ZB_MAX_VERTICES;

// Fills the closed polygon v[0..n-1] of any number of corners like one
// zbuffer_poly call: polygons of up to zbuffer_corners go whole, larger
// ones in horizontal bands of at most that many corners.  A band is the
// polygon cut to its rows, so concave outlines keep their shape (the
// bridging edges lie along the cut rows, where the even-odd scan sees no
// crossing); the cut corners are rounded to whole pixels, so a cut row may
// move an edge by one pixel.
void fill_polygon(zbuffer *zb, const clip_vertex *v, int32_t n, uint32_t colour);

}  // namespace render
