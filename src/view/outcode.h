// The outcode test: which of the five planes of the view volume a
// view-space point lies beyond.  The transformation runs it for every point
// and the clipper for every vertex it makes, so it is inline.
#pragma once

#include <cmath>
#include <cstdint>

#include "vivavoru61.h"

namespace vv {

// OUT_* bits of the point (vx, vy, vz) for the current view; 0 is inside.
// Every comparison is strict, so a point exactly on a limit is inside.
inline int32_t disp_clipOutcode(const displist *dl, int32_t vx, int32_t vy, int32_t vz) {
    int32_t code = 0;
    if (dl->flags & DL_PERSPECTIVE) {
        // Side planes vx * persp_lim_x = +-110 * vy.  The products are
        // formed in 64 bits: exact where 32 bits suffice, and points far
        // off keep their true side.  Behind the eye the limit is negative,
        // so such a point carries opposite bits together.
        const int64_t x = static_cast<int64_t>(vx) * dl->persp_lim_x;
        const int64_t z = static_cast<int64_t>(vz) * dl->persp_lim_z;
        const int64_t lim = static_cast<int64_t>(vy) * 110;
        if (lim < x) code |= OUT_RIGHT;
        if (lim < -x) code |= OUT_LEFT;
        if (lim < z) code |= OUT_TOP;
        if (lim < -z) code |= OUT_BOTTOM;
        if (vy < dl->near_persp) code |= OUT_NEAR;
    } else {
        // The parallel test scales both axes by their aspect factor and
        // compares against one limit.  The truncated products stay in
        // double precision, where they are exact integers, so no value of
        // the stored factors can make the conversion misbehave.
        const double x = std::trunc(static_cast<double>(vx) * dl->aspect_x);
        const double z = std::trunc(static_cast<double>(vz) * dl->aspect_z);
        const double lim = dl->par_lim;
        if (lim < x) code |= OUT_RIGHT;
        if (lim < -x) code |= OUT_LEFT;
        if (lim < z) code |= OUT_TOP;
        if (lim < -z) code |= OUT_BOTTOM;
        if (vy < dl->near_par) code |= OUT_NEAR;
    }
    return code;
}

}  // namespace vv
