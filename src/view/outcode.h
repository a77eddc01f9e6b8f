// SPDX-License-Identifier: MIT
// The outcode test: which of the five planes of the view volume a
// view-space point lies beyond.  The transformation runs it for every point
// and the clipper for every vertex it makes, so it is inline, on the view's
// limits copied out of the display list once per call.
#pragma once

#include <cstdint>
#include <limits>

#include "vivavoru61.h"

namespace vv {

struct view_limits {
    bool persp;
    int32_t persp_lim_x, persp_lim_z;  // perspective side-plane slopes
    float aspect_x, aspect_z;          // parallel scaling of vx and vz
    int32_t par_lim;                   // parallel side limit after scaling
    int32_t near;                      // near_persp or near_par
};

inline view_limits limits_of(const displist *dl) {
    const bool persp = (dl->flags & DL_PERSPECTIVE) != 0;
    return {persp,       dl->persp_lim_x, dl->persp_lim_z, dl->aspect_x,
            dl->aspect_z, dl->par_lim,    persp ? dl->near_persp : dl->near_par};
}

// v x f truncated toward zero, in 64 bits.  The product of an i32 and a
// float from an i32 quotient never leaves 64 bits; a float from elsewhere
// (a scene file's garbage) saturates, and NaN counts as 0.
inline int64_t scaled(int32_t v, float f) {
    const double p = static_cast<double>(v) * static_cast<double>(f);
    if (p >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (p <= -9.2e18) return -std::numeric_limits<int64_t>::max();
    if (p != p) return 0;
    return static_cast<int64_t>(p);
}

// OUT_* bits of the point (vx, vy, vz); 0 is inside.  Every comparison is
// strict, so a point exactly on a limit is inside.
inline int32_t outcode(const view_limits &v, int32_t vx, int32_t vy, int32_t vz) {
    int64_t x, z, lim;
    if (v.persp) {
        // Side planes vx * persp_lim_x = +-110 * vy.  The products are
        // formed in 64 bits: exact where 32 bits suffice, and points far
        // off keep their true side.  Behind the eye the limit is negative,
        // so such a point carries opposite bits together.
        x = static_cast<int64_t>(vx) * v.persp_lim_x;
        z = static_cast<int64_t>(vz) * v.persp_lim_z;
        lim = static_cast<int64_t>(vy) * 110;
    } else {
        // The parallel test scales both axes by their aspect factor (in
        // double precision) and compares with one limit.
        x = scaled(vx, v.aspect_x);
        z = scaled(vz, v.aspect_z);
        lim = v.par_lim;
    }
    int32_t code = 0;
    if (lim < x) code |= OUT_RIGHT;
    if (lim < -x) code |= OUT_LEFT;
    if (lim < z) code |= OUT_TOP;
    if (lim < -z) code |= OUT_BOTTOM;
    if (vy < v.near) code |= OUT_NEAR;
    return code;
}

// The outcode of (vx, vy, vz) for the display list's current view.
inline int32_t view_outcode(const displist *dl, int32_t vx, int32_t vy, int32_t vz) {
    return outcode(limits_of(dl), vx, vy, vz);
}

}  // namespace vv
