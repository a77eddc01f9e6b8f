// Projection of a view-space point onto the screen, shared by the exported
// disp_clipGetScreenCoors, the transformation and the clipper.
#pragma once

#include <cstdint>

#include "internal/arith.h"
#include "view/view_arith.h"
#include "vivavoru61.h"

namespace vv {

// Screen x and y of (vx, vy, vz), and the screen depth into *sz when
// DL_DEPTH_OUT is set and sz is not null; *sz is not touched otherwise.
//
// Each quotient is truncated before it is added to or taken from the half
// window, so the fraction is always dropped toward the centre.  Products
// are formed in 64 bits (and beyond through mul_div); a result that does
// not fit 32 bits is clamped.  A zero divisor (view_size 0, vy * 200 = 0,
// or a depth divisor of 0) gives a quotient of 0.
inline void project(const displist *dl, int32_t *sx, int32_t *sy, int32_t *sz, int32_t vx,
                    int32_t vy, int32_t vz) {
    const int64_t m = dl->min_dim;
    const int64_t half_w = asr(dl->width, 1);
    const int64_t half_h = asr(dl->height, 1);
    const bool depth = (dl->flags & DL_DEPTH_OUT) && sz;
    if (dl->flags & DL_PERSPECTIVE) {
        if (depth) {
            // Grows with the distance from the eye, 0 next to it.
            const int64_t d = qdiv(vy * m, 20000);
            *sz = sat32(mul_div(dl->depth_scale, d, dl->depth_bias - d));
        }
        const int64_t den = static_cast<int64_t>(vy) * 200;
        const int64_t qx = mul_div(static_cast<int64_t>(vx) * dl->lens, m, den);
        const int64_t qz = mul_div(static_cast<int64_t>(vz) * dl->lens, m, den);
        *sx = sat32(half_w + sat32(qx));
        *sy = sat32(half_h - sat32(qz));
    } else {
        const int32_t size = dl->view_size;
        *sx = sat32(half_w + qdiv(vx * m, size));
        *sy = sat32(half_h - qdiv(vz * m, size));
        if (depth) {
            // Grows toward the viewer and is 0 at vy = 10000.
            const int64_t d = qdiv((10000 - static_cast<int64_t>(vy)) * m, size);
            *sz = sat32(mul_div(dl->depth_scale, d, dl->depth_bias + d));
        }
    }
}

}  // namespace vv
