// The span writers: one stretch of one line, with the depth stepped from the
// left crossing to the right one.
#include <algorithm>
#include <cstdint>

#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_step.h"

namespace vv {

namespace {

// Pixel j of a span (j = 0 at the left crossing) carries the depth after j
// advances of its stepper, that is left.depth moved by
// floor((acc + j * step) / 65536) for j >= 1.  The loop keeps that sum as it
// is instead of carrying it into the depth pixel by pixel, so each pixel is
// one add, one shift and the depth test.  Within the 16.16 limit (a depth
// change of at most 32767) the sum fits in 32 bits for the whole span; a
// larger change runs the same loop in 64 bits.
template <typename Acc, typename Pixel>
void step_pixels(int32_t *depth, uint32_t *color, int32_t from, int32_t to, uint32_t base,
                 uint32_t negate, Acc sum, Acc step, Pixel pixel) {
    for (int32_t x = from; x < to; ++x) {
        // base -/+ moved, modulo 2^32: (moved ^ negate) - negate is -moved
        // when negate is all ones.
        const uint32_t moved = static_cast<uint32_t>(sum >> 16);
        pixel(depth[x], color[x], static_cast<int32_t>(base + ((moved ^ negate) - negate)));
        sum += step;
    }
}

template <typename Pixel>
void write_span(zbuffer *zb, int32_t y, const zb_crossing &left, const zb_crossing &right,
                bool inclusive, Pixel pixel) {
    const int32_t width = zb->width;
    if (y < 0 || y >= zb->height) return;
    if ((left.x < 0 && right.x < 0) || (left.x >= width && right.x >= width)) return;
    const int64_t span = int64_t{right.x} - left.x;  // before any clipping
    if (span < 0) return;
    // Fill includes its right end, so it is cut at the last column; the
    // other writers exclude it and are cut at the width.
    const int32_t to = inclusive ? std::min(right.x, width - 1) + 1 : std::min(right.x, width);
    const zb_step st = zb_step_start(int64_t{right.depth} - left.depth, span);

    const int64_t row = int64_t{y} * width;
    int32_t *depth = zb->depth + row;
    uint32_t *color = zb->color + row;
    const uint32_t base = static_cast<uint32_t>(left.depth);
    const uint32_t negate = st.negative ? ~0u : 0u;

    // Left clipping: the span starts at column 0 with the depth after
    // -left.x advances, as if the clipped pixels had been walked.
    int64_t j = 0;
    int32_t from = left.x;
    if (left.x < 0) {
        j = -int64_t{left.x};
        from = 0;
    } else if (from < to) {
        pixel(depth[from], color[from], left.depth);  // pixel 0: no advance yet
        j = 1;
        ++from;
    }
    if (from >= to) return;
    // j <= span here, so j * step <= |change| << 16 (below 2^49).
    const int64_t sum = st.acc + j * st.step;
    // The sum after the loop's final add, so the 32-bit form never overflows.
    const int64_t end_sum = sum + int64_t{to - from} * st.step;
    if (end_sum <= INT32_MAX)
        step_pixels<int32_t>(depth, color, from, to, base, negate, static_cast<int32_t>(sum),
                             static_cast<int32_t>(st.step), pixel);
    else
        step_pixels<int64_t>(depth, color, from, to, base, negate, sum, st.step, pixel);
}

}  // namespace

void zbuffer_span_fill(zbuffer *zb, int32_t y, const zb_crossing &left, const zb_crossing &right,
                       uint32_t fill_color, int32_t, uint32_t) {
    write_span(zb, y, left, right, true, [fill_color](int32_t &zd, uint32_t &zc, int32_t d) {
        if (d < zd) {
            zd = d;
            zc = fill_color;
        }
    });
}

void zbuffer_span_border(zbuffer *zb, int32_t y, const zb_crossing &left,
                         const zb_crossing &right, uint32_t fill_color, int32_t mode,
                         uint32_t border_color) {
    const uint32_t c = mode == SPAN_BORDER ? border_color : fill_color;
    write_span(zb, y, left, right, false, [c](int32_t &zd, uint32_t &zc, int32_t d) {
        if (d < zd) {
            zd = d;
            zc = c;
        }
    });
}

// Mask mode changes only what the polygon lies behind (a strictly greater
// depth), and takes the polygon's own depth there.
void zbuffer_span_mask(zbuffer *zb, int32_t y, const zb_crossing &left, const zb_crossing &right,
                       uint32_t fill_color, int32_t mode, uint32_t mask) {
    const uint32_t set = mode == SPAN_BORDER ? 0u : fill_color;
    write_span(zb, y, left, right, false, [set, mask](int32_t &zd, uint32_t &zc, int32_t d) {
        if (d > zd) {
            zd = d;
            zc = (zc & mask) | set;
        }
    });
}

}  // namespace vv
