// Transformation of world points into view space, their outcode and their
// screen position.
#include <cstdint>
#include <limits>

#include "view/outcode.h"
#include "view/projection.h"
#include "view/view_arith.h"
#include "vivavoru61.h"

namespace {

// (p + q) / 1000 truncated: one line of the rotation, with its two products
// p and q already formed in 64 bits.  Within 32 bits this is the plain
// integer sum and quotient; a sum beyond 64 bits is far beyond 32 and is
// clamped with its sign.
inline int32_t rotate_line(int64_t p, int64_t q) {
    int64_t s;
    if (__builtin_add_overflow(p, q, &s))
        return p < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    if (s == static_cast<int32_t>(s)) return static_cast<int32_t>(s) / 1000;
    return vv::sat32(s / 1000);
}

inline void transform(const displist *dl, point_rec *pt) {
    const bool persp = (dl->flags & DL_PERSPECTIVE) != 0;
    int64_t a = pt->x, b = pt->y, c = pt->z;
    if (persp) {
        // The perspective view turns the world about the eye.
        a -= dl->eye_x;
        b -= dl->eye_y;
        c -= dl->eye_z;
    }
    // Two integer rotations by sines and cosines scaled by 1000, each line
    // truncated on its own: the elevation works on the truncated depth t,
    // not on the exact one.
    const int64_t rs = dl->rot_sin, rc = dl->rot_cos, es = dl->elev_sin, ec = dl->elev_cos;
    int32_t vx = rotate_line(a * rc, -(b * rs));
    const int64_t t = rotate_line(a * rs, b * rc);
    const int32_t vy = rotate_line(t * ec, -(c * es));
    int32_t vz = rotate_line(t * es, c * ec);
    if (!persp) {
        // The parallel view turns about the world origin and is then
        // shifted by the pan; the depth is not panned.
        vx = vv::sat32(static_cast<int64_t>(vx) - dl->pan_x);
        vz = vv::sat32(static_cast<int64_t>(vz) - dl->pan_z);
    }
    pt->vx = vx;
    pt->vy = vy;
    pt->vz = vz;
    const int32_t code = vv::disp_clipOutcode(dl, vx, vy, vz);
    pt->outcode = code;
    if (code == 0) {
        vv::project(dl, &pt->sx, &pt->sy, &pt->sz, vx, vy, vz);
    } else {
        // Only points inside the view volume get a screen position; the
        // screen depth keeps whatever it held.
        pt->sx = -1;
        pt->sy = -1;
    }
}

}  // namespace

extern "C" {

VV_API void VV_CALL displist_transform_point(const displist *dl, point_rec *pt) {
    transform(dl, pt);
}

VV_API void VV_CALL displist_transform_point_all(displist *dl) {
    point_rec *table = dl->points;
    if (!table) return;
    const int32_t n = dl->point_count;
    for (int32_t i = 0; i < n; ++i) transform(dl, table + i);
}

VV_API int32_t VV_CALL displist_get_screen_coord(const displist *dl, int32_t *sx, int32_t *sy,
                                                 int32_t x, int32_t y, int32_t z) {
    point_rec pt{};
    pt.x = x;
    pt.y = y;
    pt.z = z;
    transform(dl, &pt);
    if (pt.outcode != 0) return 0;
    *sx = pt.sx;
    *sy = pt.sy;
    return 1;
}

}  // extern "C"
