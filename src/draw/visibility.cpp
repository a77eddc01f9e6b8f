// SPDX-License-Identifier: MIT
// The back-face test.
#include "draw/facing.h"
#include "draw/plate_view.h"
#include "internal/arith.h"

extern "C" {

VV_API int32_t VV_CALL displist_IsVisible(const displist *dl, const void *plate) {
    using namespace vv;
    plate_corners c;
    if (!dl || !first_corners(dl, point_view(dl), plate, c)) return 0;
    // N = A x B; its y component alone decides in the parallel view, where
    // every sight line runs along +vy.  In the perspective view the sight
    // line to the plate is P0 itself.  Both signs are exact.
    if (!(dl->flags & DL_PERSPECTIVE)) return normal_y_sign(*c.p0, *c.p1, *c.p2) < 0 ? 1 : 0;
    return normal_dot_sign(*c.p0, *c.p1, *c.p2) < 0 ? 1 : 0;
}

}  // extern "C"
