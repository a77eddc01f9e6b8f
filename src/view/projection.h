// SPDX-License-Identifier: MIT
// Projection of a view-space point onto the screen, shared by the exported
// disp_clipGetScreenCoors, the transformation and the clipper.  The
// settings are copied out of the display list once per call.
#pragma once

#include <cstdint>

#include "internal/arith.h"
#include "view/view_arith.h"
#include "vivavoru61.h"

namespace vv {

struct screen_map {
    bool persp, depth;
    int64_t min_dim, half_w, half_h;
    int32_t lens, view_size, depth_scale, depth_bias;
};

inline screen_map screen_map_of(const displist *dl) {
    return {(dl->flags & DL_PERSPECTIVE) != 0, (dl->flags & DL_DEPTH_OUT) != 0,
            dl->min_dim, asr(dl->width, 1), asr(dl->height, 1),
            dl->lens, dl->view_size, dl->depth_scale, dl->depth_bias};
}

// Screen x and y of (vx, vy, vz), and the screen depth into *sz when
// DL_DEPTH_OUT is set and sz is not null; *sz is not touched otherwise.
//
// Each quotient is truncated before it is added to or taken from the half
// window, so the fraction is always dropped toward the centre.  Products
// are formed in 64 bits (and beyond through mul_div); a result that does
// not fit 32 bits is clamped.  A zero divisor (view_size 0, vy * 200 = 0,
// or a depth divisor of 0) gives a quotient of 0.
inline void project(const screen_map &s, int32_t *sx, int32_t *sy, int32_t *sz, int32_t vx,
                    int32_t vy, int32_t vz) {
    const int64_t m = s.min_dim;
    const bool depth = s.depth && sz;
    if (s.persp) {
        if (depth) {
            // Grows with the distance from the eye, 0 next to it.
            const int64_t d = qdiv(vy * m, 20000);
            *sz = sat32(mul_div(s.depth_scale, d, s.depth_bias - d));
        }
        const int64_t den = static_cast<int64_t>(vy) * 200;
        const int64_t qx = mul_div(static_cast<int64_t>(vx) * s.lens, m, den);
        const int64_t qz = mul_div(static_cast<int64_t>(vz) * s.lens, m, den);
        *sx = sat32(s.half_w + sat32(qx));
        *sy = sat32(s.half_h - sat32(qz));
    } else {
        *sx = sat32(s.half_w + qdiv(vx * m, s.view_size));
        *sy = sat32(s.half_h - qdiv(vz * m, s.view_size));
        if (depth) {
            // Grows toward the viewer and is 0 at vy = 10000.
            const int64_t d = qdiv((10000 - static_cast<int64_t>(vy)) * m, s.view_size);
            *sz = sat32(mul_div(s.depth_scale, d, s.depth_bias + d));
        }
    }
}

}  // namespace vv
