// SPDX-License-Identifier: MIT
// Per-frame view set-up: the limits and scales that the outcode test, the
// projection and the clipper read, derived from window size, view size and
// lens, and the clearing of the attached z-buffer.
#include "internal/arith.h"
#include "view/view_setup.h"
#include "vivavoru61.h"

namespace {

// A real quotient of two integers, rounded to a 32-bit float.  The stored
// float, not the double, is what later steps multiply with: a 10 x 7 window
// has an aspect of 0.699999988 and so a perspective limit of 69, not 70.
// A zero divisor (an empty window) gives 0 rather than an infinity, so the
// limits derived from it stay ordinary numbers.
float real_quotient(int32_t a, int32_t b) {
    if (b == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(a) / static_cast<double>(b));
}

}  // namespace

namespace vv {

void derive_view(displist *dl) {
    const int32_t w = dl->width;
    const int32_t h = dl->height;
    const int32_t m = w <= h ? w : h;
    dl->min_dim = m;
    dl->aspect_x = real_quotient(m, w);
    dl->aspect_z = real_quotient(m, h);

    // 55 / 100 of the view size: the side limits lie at 110 % of the half
    // window, so only primitives reaching well past the window are cut.
    const int32_t reach = vv::wmul(dl->view_size, 55);
    dl->par_lim = vv::tdiv(reach, 100);
    dl->persp_lim_x = vv::trunc_i32(static_cast<double>(dl->lens) * static_cast<double>(dl->aspect_x));
    dl->persp_lim_z = vv::trunc_i32(static_cast<double>(dl->lens) * static_cast<double>(dl->aspect_z));
    dl->units_per_pixel = real_quotient(dl->view_size, m);

    // The same limits in view units for the clipper.  t is truncated before
    // it is scaled by the window, which is why par_lim_z of a 640 x 480
    // window is 13747 and not the 13750 of par_lim.
    const int32_t t = vv::tdiv(reach, m);
    dl->par_lim_x = vv::tdiv(vv::wmul(t, w), 100);
    dl->par_lim_z = vv::tdiv(vv::wmul(t, h), 100);
}

}  // namespace vv

extern "C" {

VV_API void VV_CALL displist_before_paint(displist *dl) {
    if (!dl) return;
    vv::derive_view(dl);
    const int32_t w = dl->width;
    const int32_t h = dl->height;
    if ((dl->flags & DL_ZBUFFER) && dl->zbuffer) {
        zbuffer *zb = dl->zbuffer;
        zb->width = w;
        zb->height = h;
        zbuffer_reset(zb);
    }
}

}  // extern "C"
