// SPDX-License-Identifier: MIT
// The style of a frame, checked once per frame, and the colour of a plate.
#pragma once

#include <cstdint>

#include "frame/frame_buffer.h"
#include "vivavoru61_frame.h"
#include "zbuffer/span_writers.h"

namespace vv {

// A checked style with what the frame reads per plate.
struct frame_style {
    vvf_style s;
    bool depth_out;  // DL_DEPTH_OUT: shades are the levels 1 .. 7
    // With DL_DEPTH_OUT, 8 colours per range (the ranges by value1, then the
    // common range last): colour k for level k, spread over the range.
    const uint32_t *levels;

    // The range of a plate whose value1 is v.
    int32_t range_of(int32_t v) const {
        return v >= 0 && v < s.range_count ? v : s.range_count;
    }
    int32_t first(int32_t r) const { return r < s.range_count ? s.ranges[2 * r] : s.shade_first; }
    int32_t count(int32_t r) const {
        return r < s.range_count ? s.ranges[2 * r + 1] : s.shade_count;
    }
    // The colours of a plate's shades, for the shaded writer and the flat
    // colour alike.
    shade_lookup lookup(int32_t value1) const {
        const int32_t r = range_of(value1);
        if (depth_out) return {levels + 8 * r, 1, 7};
        return {s.palette, first(r), first(r) + count(r) - 1};
    }
    uint32_t vector_colour(int32_t value1) const {
        const int32_t r = range_of(value1);
        return s.palette[first(r) + count(r) / 2];
    }
};

// Checks style (null: the default) and fills out; null, or the reason the
// style cannot be drawn.  levels is the engine's table for DL_DEPTH_OUT.
const char *check_style(const vvf_style *style, bool depth_out, frame_buffer<uint32_t> &levels,
                        frame_style &out);

}  // namespace vv
