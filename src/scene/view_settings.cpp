// SPDX-License-Identifier: MIT
// Camera angles, light, view size, pan, eye and the pixel-to-view mapping.
#include <cmath>

#include "internal/arith.h"
#include "scene/degrees.h"
#include "vivavoru61.h"

namespace {

// Sines and cosines are held scaled by 1000.  The half is added before the
// truncation toward zero whatever the sign, so negative values come out one
// nearer zero than rounding would give them (cos 180 degrees is -999).
int32_t scaled(double v) { return vv::trunc_i32(v * 1000.0 + 0.5); }

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// (pixel - centre) * units_per_pixel, truncated, plus the pan.  The pixel
// offset is exact in 64 bits; a result beyond the 32-bit range saturates.
int32_t view_coord(int32_t offset_from, int32_t offset_to, float units_per_pixel, int32_t pan) {
    double offset = static_cast<double>(static_cast<int64_t>(offset_from) - offset_to);
    int64_t v = static_cast<int64_t>(vv::trunc_i32(offset * units_per_pixel)) + pan;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" {

VV_API void VV_CALL displist_set_angles(displist *dl, int32_t rot, int32_t elev) {
    if (!dl) return;
    int32_t r = vv::tmod(rot, 360);
    int32_t e = vv::tmod(elev, 360);
    double rr = vv::radians(r);
    double er = vv::radians(e);
    dl->rot_sin = scaled(std::sin(rr));
    dl->rot_cos = scaled(std::cos(rr));
    dl->elev_sin = scaled(std::sin(er));
    dl->elev_cos = scaled(std::cos(er));
    dl->rot_angle = r;
    dl->elev_angle = e;
    dl->flags |= DL_ANGLES_SET;
}

VV_API void VV_CALL displist_get_angles(displist *dl, int32_t *rot, int32_t *elev) {
    if (!dl || !rot || !elev) return;
    *rot = dl->rot_angle;
    *elev = dl->elev_angle;
    dl->angle_flag = 0;
}

VV_API void VV_CALL displist_init_light(displist *dl, int32_t azim, int32_t elev) {
    if (!dl) return;
    dl->light_azim = azim;
    dl->light_elev = elev;
    displist_set_light(dl);
}

VV_API void VV_CALL displist_set_light(displist *dl) {
    if (!dl) return;
    double e = vv::radians(dl->light_elev);
    double a = vv::radians(dl->light_azim);
    double cos_e = std::cos(e);
    dl->light_y = static_cast<float>(std::sin(e));
    dl->light_x = static_cast<float>(cos_e * std::cos(a));
    dl->light_z = static_cast<float>(cos_e * std::sin(a));
    // The length of the stored (float) components, not of the exact vector.
    dl->light_len = hypot_F3(dl->light_x, dl->light_y, dl->light_z);
}

VV_API void VV_CALL displist_get_light(const displist *dl, float *x, float *y, float *z) {
    if (!dl || !x || !y || !z) return;
    *x = dl->light_x;
    *y = dl->light_y;
    *z = dl->light_z;
}

VV_API void VV_CALL displist_set_view_size(displist *dl, int32_t size) {
    if (!dl) return;
    dl->view_size = clamp(size, 500, 50000);
}

VV_API void VV_CALL displist_set_pan(displist *dl, int32_t pan_x, int32_t pan_z) {
    if (!dl) return;
    dl->pan_x = clamp(pan_x, -18500, 18500);
    dl->pan_z = clamp(pan_z, -18500, 18500);
}

VV_API void VV_CALL displist_get_pan(const displist *dl, int32_t *pan_x, int32_t *pan_z) {
    if (!dl || !pan_x || !pan_z) return;
    *pan_x = dl->pan_x;
    *pan_z = dl->pan_z;
}

VV_API void VV_CALL displist_get_eye_loc(const displist *dl, int32_t *x, int32_t *y, int32_t *z) {
    if (!dl || !x || !y || !z) return;
    *x = dl->eye_x;
    *y = dl->eye_y;
    *z = dl->eye_z;
}

VV_API void VV_CALL displist_get_eye_dest(const displist *dl, int32_t *x, int32_t *y,
                                          int32_t *z) {
    if (!dl || !x || !y || !z) return;
    *x = dl->dest_x;
    *y = dl->dest_y;
    *z = dl->dest_z;
}

VV_API void VV_CALL displist_get_view_coord(const displist *dl, int32_t *x, int32_t *z,
                                            int32_t px, int32_t py) {
    if (!dl || !x || !z) return;
    // Pixel y grows downward and view z upward, hence the reversed offset.
    *x = view_coord(px, vv::asr(dl->width, 1), dl->units_per_pixel, dl->pan_x);
    *z = view_coord(vv::asr(dl->height, 1), py, dl->units_per_pixel, dl->pan_z);
}

}  // extern "C"
