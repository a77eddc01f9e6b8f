// SPDX-License-Identifier: MIT
// The library's limits, each stated once with the reason for its number;
// the rest is derived from them and checked here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vivavoru61.h"

namespace vv {

// A clipped outline has at most four times the points of its input: the
// output arrays of the clipping need that room (disp_clipObject).
constexpr int32_t clip_growth = 4;

// A plate's corners that the plate clipping gathers in a table on the stack;
// a plate of more gets a table from the heap for the call.
constexpr int32_t plate_stack_corners = 96;

// The largest polygon zbuffer_poly draws (ZB_MAX_VERTICES of the public
// header): the clipped outline of a plate that fits the stack table.  With
// one edge per vertex no line has more crossings than this, and the merged
// list of a line and the line above no more than twice as many.
constexpr int32_t zb_max_vertices = ZB_MAX_VERTICES;
static_assert(zb_max_vertices == clip_growth * plate_stack_corners);

// The largest polygon whose scan tables live on the stack: the clipped
// outline of a plate of four corners, the ordinary plate.
constexpr int32_t zb_stack_vertices = clip_growth * 4;

// The geometry buffers whose capacity the library remembers: the last it
// returned.  The host frees them without telling the library, so a record
// of all of them would grow with every read.  A host hands back the buffer
// of a recent read for reuse and keeps far fewer than this many at once.
constexpr size_t remembered_buffers = 1024;

}  // namespace vv
