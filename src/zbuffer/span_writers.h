// SPDX-License-Identifier: MIT
// The span writers of the polygon engine: one stretch of one row, with the
// depth stepped from the left crossing to the right one and every pixel
// tested against the depth plane.
//
// All three share the clipping and the depth stepper; they differ in the
// right end (fill includes it, border and mask exclude it), the depth test
// (nearer for fill and border, farther for mask) and what they store.
#pragma once

#include <algorithm>
#include <cstdint>

#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_step.h"

namespace vv {

// The pixels are written without branches: where the test fails the cell
// is stored back unchanged, so the compiler turns a span into vector code
// (for whichever instruction set the engine is compiled for, internal/isa.h).

// The nearer-wins write of one pixel.
struct nearer_pixel {
    uint32_t color;
    void operator()(int32_t &zd, uint32_t &zc, int32_t d) const {
        const int32_t old = zd;
        const bool nearer = d < old;
        zd = nearer ? d : old;
        zc = nearer ? color : zc;
    }
    void one(int32_t &zd, uint32_t &zc, int32_t d) const {
        if (d < zd) {
            zd = d;
            zc = color;
        }
    }
};

// Mask mode changes only what the polygon lies behind (a strictly greater
// depth), takes the polygon's own depth there, and clears the colour's bits
// outside `mask`, setting `set` (the fill colour inside, nothing on the
// outline).
struct mask_pixel {
    uint32_t mask, set;
    void operator()(int32_t &zd, uint32_t &zc, int32_t d) const {
        const int32_t old = zd;
        const bool farther = d > old;
        zd = farther ? d : old;
        zc = farther ? (zc & mask) | set : zc;
    }
    void one(int32_t &zd, uint32_t &zc, int32_t d) const {
        if (d > zd) {
            zd = d;
            zc = (zc & mask) | set;
        }
    }
};

// From this many pixels on a span is long enough for its alignment to matter.
constexpr int32_t long_span = 64;

// The span from left to right on the row whose cells start at depth and
// color.  The width S = right.x - left.x is taken before any clipping and
// the depth is stepped over it, so a clipped pixel keeps the depth it would
// have had: pixel j carries the depth after j advances of the span's
// stepper.  Inclusive spans are cut at the last column, exclusive ones at
// the width.
template <bool Inclusive, typename Pixel>
inline void write_span(int32_t *depth, uint32_t *color, int32_t width, const zb_crossing &left,
                       const zb_crossing &right, const Pixel &pixel_of_caller) {
    const Pixel pixel = pixel_of_caller;  // a local: no store to the planes can change it
    if ((left.x < 0 && right.x < 0) || (left.x >= width && right.x >= width)) return;
    const int64_t span = int64_t{right.x} - left.x;
    if (span < 0) return;
    const int32_t to = Inclusive ? std::min(right.x, width - 1) + 1 : std::min(right.x, width);
    int32_t from = left.x;
    int64_t j = 0;  // advances made at column `from`
    if (left.x < 0) {
        j = -int64_t{left.x};
        from = 0;
    } else {
        if (from >= to) return;
        pixel.one(depth[from], color[from], left.depth);  // pixel 0: no advance yet
        if (++from >= to) return;
        j = 1;
    }
    const zb_step st = zb_step_start(int64_t{right.depth} - left.depth, span);
    const uint32_t base = static_cast<uint32_t>(left.depth);
    const uint32_t negate = st.negative ? ~0u : 0u;
    // j <= span, so j * step <= |change| << 16, below 2^49.
    const int64_t sum = st.acc + j * st.step;
    // The sum after the last pixel's add: within 32 bits (always so inside
    // the 16.16 limits) each pixel is one 32-bit add and shift.
    if (sum + int64_t{to - from} * st.step <= INT32_MAX) {
        int32_t acc = static_cast<int32_t>(sum);
        const int32_t step = static_cast<int32_t>(st.step);
        int32_t x = from;
        // A long span first walks to a 32-byte boundary of the depth row, so
        // that the vector stores do not each straddle two cache lines (the
        // planes, blocks of one size from the same allocator, share their
        // alignment, so the colour row is then aligned alike).
        if (to - x >= long_span)
            for (; x < to && (reinterpret_cast<uintptr_t>(depth + x) & 31) != 0; ++x, acc += step)
                pixel(depth[x], color[x], static_cast<int32_t>(zb_step_moved(base, acc, negate)));
        for (; x < to; ++x, acc += step)
            pixel(depth[x], color[x], static_cast<int32_t>(zb_step_moved(base, acc, negate)));
        return;
    }
    int64_t acc = sum;
    for (int32_t x = from; x < to; ++x, acc += st.step)
        pixel(depth[x], color[x], static_cast<int32_t>(zb_step_moved(base, acc, negate)));
}

// The colours of a shaded span: a pixel of shade s is colours[s], s first
// clamped to lo .. hi (the plate's own range: a corner shared with plates of
// another range carries a mean that may lie outside it).
struct shade_lookup {
    const uint32_t *colours;
    int32_t lo, hi;
    uint32_t colour(int32_t s) const { return colours[s < lo ? lo : s > hi ? hi : s]; }
};

// The inclusive span of write_span with fill's nearer-wins test, every pixel
// in the colour of its own shade: the shade is stepped from the left
// crossing's to the right one's over the same width S as the depth, pixel j
// carrying the values after j advances of both steppers (pixel 0 the left
// crossing's own), so its depths are exactly those of the flat span.  The
// sums are kept in 64 bits on every build.
inline void write_shaded_span(int32_t *depth, uint32_t *color, int32_t width,
                              const zb_shade_crossing &left, const zb_shade_crossing &right,
                              const shade_lookup &look_of_caller) {
    const shade_lookup look = look_of_caller;
    if ((left.x < 0 && right.x < 0) || (left.x >= width && right.x >= width)) return;
    const int64_t span = int64_t{right.x} - left.x;
    if (span < 0) return;
    const int32_t to = std::min(right.x, width - 1) + 1;
    int32_t from = left.x;
    int64_t j = 0;
    if (left.x < 0) {
        j = -int64_t{left.x};
        from = 0;
    } else {
        if (from >= to) return;
        if (left.depth < depth[from]) {
            depth[from] = left.depth;
            color[from] = look.colour(left.shade);
        }
        if (++from >= to) return;
        j = 1;
    }
    const zb_step ds = zb_step_start(int64_t{right.depth} - left.depth, span);
    const zb_step ss = zb_step_start(int64_t{right.shade} - left.shade, span);
    const uint32_t d_base = static_cast<uint32_t>(left.depth);
    const uint32_t s_base = static_cast<uint32_t>(left.shade);
    const uint32_t d_neg = ds.negative ? ~0u : 0u;
    const uint32_t s_neg = ss.negative ? ~0u : 0u;
    int64_t d_acc = ds.acc + j * ds.step;
    int64_t s_acc = ss.acc + j * ss.step;
    for (int32_t x = from; x < to; ++x, d_acc += ds.step, s_acc += ss.step) {
        const int32_t d = static_cast<int32_t>(zb_step_moved(d_base, d_acc, d_neg));
        if (d < depth[x]) {
            depth[x] = d;
            color[x] = look.colour(static_cast<int32_t>(zb_step_moved(s_base, s_acc, s_neg)));
        }
    }
}

}  // namespace vv
