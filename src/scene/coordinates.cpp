// SPDX-License-Identifier: MIT
// Conversion between the host's real coordinates and integer world units.
#include "internal/arith.h"
#include "vivavoru61.h"

namespace {

// The sign is taken from the float difference, not from the product, so a
// negative scale rounds the half toward zero.  The product of two floats is
// exact in double; beyond the 32-bit range the result saturates and a NaN
// becomes 0.
int32_t to_world(const displist *dl, float real, float origin) {
    float d = real - origin;
    float rounding = dl->rounding[d < 0.0f ? 1 : 0];
    return vv::trunc_i32(static_cast<double>(d) * dl->scale + rounding);
}

// A scale of 0 has no inverse: every world position is then taken to be the
// origin itself.
float to_real(const displist *dl, int32_t world, float origin) {
    if (dl->scale == 0.0f) return origin;
    return static_cast<float>(world / static_cast<double>(dl->scale) + origin);
}

}  // namespace

extern "C" {

VV_API void VV_CALL displist_set_origin(displist *dl, float x, float y, float z) {
    if (!dl) return;
    dl->origin_x = x;
    dl->origin_y = y;
    dl->origin_z = z;
}

VV_API void VV_CALL displist_real_to_int(const displist *dl, int32_t *x, int32_t *y, int32_t *z,
                                         float rx, float ry, float rz) {
    if (!dl || !x || !y || !z) return;
    *x = to_world(dl, rx, dl->origin_x);
    *y = to_world(dl, ry, dl->origin_y);
    *z = to_world(dl, rz, dl->origin_z);
}

VV_API void VV_CALL displist_int_to_real(const displist *dl, float *rx, float *ry, float *rz,
                                         int32_t x, int32_t y, int32_t z) {
    if (!dl || !rx || !ry || !rz) return;
    *rx = to_real(dl, x, dl->origin_x);
    *ry = to_real(dl, y, dl->origin_y);
    *rz = to_real(dl, z, dl->origin_z);
}

}  // extern "C"
