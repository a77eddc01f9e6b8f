// SPDX-License-Identifier: MIT
#include "frame/frame_style.h"

namespace vv {

namespace {

constexpr uint32_t known_flags = VVF_CULL_BACK | VVF_TWO_SIDED | VVF_SMOOTH | VVF_NO_VECTORS | VVF_EDGES;

// The default: 64 greys from dark to white over one range.
struct grey_ramp {
    uint32_t colours[64];
    grey_ramp() {
        for (uint32_t k = 0; k < 64; ++k) {
            // The product is divided last, so the steps spread evenly: k = 1 gives 32 + 223 / 63 =
            // 35, and k = 63 gives exactly 255.
            const uint32_t g = 32 + k * (255 - 32) / 63;
            colours[k] = g << 16 | g << 8 | g;
        }
    }
};
// Static storage, because a default frame_style keeps a pointer to these colours after check_style
// returns.
const grey_ramp greys;

// Subtracting instead of testing first + count keeps huge values from overflowing; first <
// palette_count is already known there.
bool range_fits(int32_t first, int32_t count, int32_t palette_count) {
    return first >= 0 && count >= 1 && first < palette_count && count <= palette_count - first;
}

}  // namespace

const char *check_style(const vvf_style *style, bool depth_out, frame_buffer<uint32_t> &levels,
                        frame_style &out) {
    // A shallow copy: palette and ranges still point at the caller's arrays, which must outlive
    // the use of out.
    if (style) {
        out.s = *style;
    } else {
        out.s = vvf_style{};
        out.s.palette = greys.colours;
        out.s.palette_count = 64;
        out.s.shade_first = 0;
        out.s.shade_count = 64;
    }
    const vvf_style &s = out.s;
    if (!s.palette || s.palette_count < 1) return "the style has no palette";
    if (s.flags & ~known_flags) return "the style has a flag this library does not know";
    if (!range_fits(s.shade_first, s.shade_count, s.palette_count))
        return "the style's shade range lies outside its palette";
    if (s.range_count < 0 || (s.range_count > 0 && !s.ranges))
        return "the style's ranges are missing";
    // Checked here once, so that first() and count() can index the palette per plate without
    // tests.
    for (int32_t r = 0; r < s.range_count; ++r)
        if (!range_fits(s.ranges[2 * r], s.ranges[2 * r + 1], s.palette_count))
            return "a range of the style lies outside its palette";
    if (s.line_width < 0 || s.line_width > 64) return "the style's line width is not 0 .. 64";
    out.depth_out = depth_out;
    out.levels = nullptr;
    if (depth_out) {
        // Level k of 1 .. 7 takes the colour (k - 1) / 6 of the way up the
        // range, so the seven levels span it from its darkest to its
        // lightest colour.
        const size_t ranges = static_cast<size_t>(s.range_count) + 1;
        if (!levels.reserve(8 * ranges)) return "memory is short";
        // The last pass has ri == range_count, for which first() and count() give the common shade
        // range.
        for (size_t r = 0; r < ranges; ++r) {
            const int32_t ri = static_cast<int32_t>(r);
            const int32_t first = out.first(ri), count = out.count(ri);
            levels[8 * r] = s.palette[first];
            // With 64 colours, levels 1, 4 and 7 take offsets 0, 31 and 63; the 64-bit product
            // cannot overflow for a long range.
            for (int32_t k = 1; k <= 7; ++k)
                levels[8 * r + static_cast<size_t>(k)] =
                    s.palette[first + static_cast<int32_t>(int64_t{k - 1} * (count - 1) / 6)];
        }
        out.levels = levels.data();
    }
    return nullptr;
}

}  // namespace vv
