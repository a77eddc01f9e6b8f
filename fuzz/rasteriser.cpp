// SPDX-License-Identifier: MIT
// Fuzz target: the z-buffer polygon and polyline operations on surfaces of
// arbitrary size, with arbitrary vertices and counts.
//
// The z-buffer record is made here, with planes of exactly `capacity`
// bytes, so AddressSanitizer catches any cell written past them.  Its width
// and height are either chosen to fit the planes or taken raw (negative,
// or too large for the planes: then nothing may be written at all), and a
// plane may be absent.  Every cell beyond width x height starts with a
// sentinel that no operation may change (with a size that does not fit,
// that is every cell).
//
// Input, in reading order:
//   u16 plane cells (0..16384); u8 capacity mode (bits 0-1 added bytes, bit 2 raw size,
//       bit 3 colour plane absent, bit 4 depth plane absent)
//   width, height: fitted (u16, u16) or raw (i32, i32)
//   u32 background
//   then up to 24 operations, each:
//     u8  operation: 0 zbuffer_poly, 1 zbuffer_poly_border,
//         2 zbuffer_poly_border_and_mask, 3 zbuffer_poly_line,
//         4 zbuffer_reset, 5 zbuffer_reset_color, 6 zbuffer_reset_depth
//     u8  vertex count (0..20: the small polygons of real scenes, where
//         the set-up paths differ most; larger ones add nothing new)
//     u32 colour, u32 second colour or mask, u8 border / closed switch
//     count x (coord x, coord y, coord depth)   (see Input::coord)
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/fuzz_input.h"
#include "vivavoru61.h"

namespace {

constexpr uint32_t kColorSentinel = 0xC0FFEE11u;
constexpr int32_t kDepthSentinel = -0x3A3A3A3B;

void check(bool ok) {
    if (!ok) std::abort();
}

struct Surface {
    zbuffer zb{};
    size_t cells = 0;
    // The cells in use, or 0 when width x height do not fit the planes.
    size_t used() const {
        if (zb.width < 0 || zb.height < 0) return 0;
        uint64_t n = static_cast<uint64_t>(zb.width) * static_cast<uint64_t>(zb.height);
        return n <= cells ? static_cast<size_t>(n) : 0;
    }
};

void check_untouched_beyond(const Surface &s) {
    for (size_t i = s.used(); i < s.cells; ++i) {
        if (s.zb.color) check(s.zb.color[i] == kColorSentinel);
        if (s.zb.depth) check(s.zb.depth[i] == kDepthSentinel);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vv_fuzz::Input in(data, size);
    Surface s;
    // Up to 128 x 128 cells: larger planes add time, not paths.
    s.cells = static_cast<size_t>(in.range(0, 16384));
    const uint8_t mode = in.u8();
    const uint32_t capacity = static_cast<uint32_t>(s.cells * 4 + (mode & 3));
    s.zb.valid = 1;
    s.zb.capacity = capacity;
    if (mode & 4) {
        s.zb.width = in.i32();
        s.zb.height = in.i32();
    } else {
        s.zb.width = in.range(0, static_cast<int32_t>(s.cells));
        int32_t rows = s.zb.width > 0 ? static_cast<int32_t>(s.cells / static_cast<size_t>(s.zb.width)) : 65535;
        s.zb.height = in.range(0, rows);
    }
    s.zb.background = in.u32();

    // Planes of exactly `capacity` bytes (one byte when it is 0, so that the
    // pointer is valid and any cell access is still caught).
    uint32_t *color = static_cast<uint32_t *>(std::malloc(capacity ? capacity : 1));
    int32_t *depth = static_cast<int32_t *>(std::malloc(capacity ? capacity : 1));
    for (size_t i = 0; i < s.cells; ++i) {
        color[i] = kColorSentinel;
        depth[i] = kDepthSentinel;
    }
    s.zb.color = (mode & 8) ? nullptr : color;
    s.zb.depth = (mode & 16) ? nullptr : depth;

    std::vector<zb_vertex> verts;
    for (int op_index = 0; op_index < 24 && in.remaining() > 0; ++op_index) {
        const uint8_t op = in.u8() % 7;
        const int32_t count = in.range(0, 20);
        const uint32_t colour = in.u32();
        const uint32_t second = in.u32();
        const int32_t flag = in.u8() & 1;
        // Exactly count vertices, so a read past the count is caught.
        verts.assign(static_cast<size_t>(count), zb_vertex{});
        for (zb_vertex &v : verts) {
            v.x = in.coord();
            v.y = in.coord();
            v.depth = in.coord();
        }
        const zb_vertex *vp = verts.data();
        switch (op) {
            case 0: zbuffer_poly(&s.zb, vp, count, colour); break;
            case 1: zbuffer_poly_border(&s.zb, vp, count, colour, second); break;
            case 2: zbuffer_poly_border_and_mask(&s.zb, vp, count, colour, flag, second); break;
            case 3: zbuffer_poly_line(&s.zb, vp, count, colour, flag); break;
            case 4: zbuffer_reset(&s.zb); break;
            case 5: zbuffer_reset_color(&s.zb); break;
            case 6: zbuffer_reset_depth(&s.zb); break;
        }
    }
    check_untouched_beyond(s);
    std::free(color);
    std::free(depth);
    return 0;
}
