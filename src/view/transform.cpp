// Transformation of world points into view space, their outcode and their
// screen position.
#include <cstdint>
#include <limits>

#include "view/outcode.h"
#include "view/projection.h"
#include "view/view_arith.h"
#include "vivavoru61.h"

namespace {

// Everything the transformation reads from the display list, copied once
// per call: the point records written in the loop could otherwise alias
// the display list, and every field would be read again for every point.
struct transform_setup {
    int64_t rot_sin, rot_cos, elev_sin, elev_cos;
    int64_t eye_x, eye_y, eye_z;
    int64_t pan_x, pan_z;
    vv::view_limits limits;
    vv::screen_map map;
};

transform_setup setup_of(const displist *dl) {
    return {dl->rot_sin, dl->rot_cos, dl->elev_sin, dl->elev_cos, dl->eye_x, dl->eye_y, dl->eye_z,
            dl->pan_x,   dl->pan_z,   vv::limits_of(dl), vv::screen_map_of(dl)};
}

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

template <bool Persp>
inline void transform(const transform_setup &t, point_rec *pt) {
    int64_t a = pt->x, b = pt->y, c = pt->z;
    if (Persp) {
        // The perspective view turns the world about the eye.
        a -= t.eye_x;
        b -= t.eye_y;
        c -= t.eye_z;
    }
    // Two integer rotations by sines and cosines scaled by 1000, each line
    // truncated on its own: the elevation works on the truncated depth, not
    // on the exact one.
    int32_t vx = rotate_line(a * t.rot_cos, -(b * t.rot_sin));
    const int64_t depth = rotate_line(a * t.rot_sin, b * t.rot_cos);
    const int32_t vy = rotate_line(depth * t.elev_cos, -(c * t.elev_sin));
    int32_t vz = rotate_line(depth * t.elev_sin, c * t.elev_cos);
    if (!Persp) {
        // The parallel view turns about the world origin and is then
        // shifted by the pan; the depth is not panned.
        vx = vv::sat32(vx - t.pan_x);
        vz = vv::sat32(vz - t.pan_z);
    }
    pt->vx = vx;
    pt->vy = vy;
    pt->vz = vz;
    const int32_t code = vv::outcode(t.limits, vx, vy, vz);
    pt->outcode = code;
    if (code == 0) {
        vv::project(t.map, &pt->sx, &pt->sy, &pt->sz, vx, vy, vz);
    } else {
        // Only points inside the view volume get a screen position; the
        // screen depth keeps whatever it held.
        pt->sx = -1;
        pt->sy = -1;
    }
}

template <bool Persp>
void transform_all(const transform_setup &t, point_rec *table, int32_t n) {
    for (int32_t i = 0; i < n; ++i) transform<Persp>(t, table + i);
}

void transform_one(const displist *dl, point_rec *pt) {
    const transform_setup t = setup_of(dl);
    if (t.limits.persp)
        transform<true>(t, pt);
    else
        transform<false>(t, pt);
}

}  // namespace

extern "C" {

VV_API void VV_CALL displist_transform_point(const displist *dl, point_rec *pt) {
    transform_one(dl, pt);
}

VV_API void VV_CALL displist_transform_point_all(displist *dl) {
    point_rec *table = dl->points;
    if (!table) return;
    const transform_setup t = setup_of(dl);
    if (t.limits.persp)
        transform_all<true>(t, table, dl->point_count);
    else
        transform_all<false>(t, table, dl->point_count);
}

VV_API int32_t VV_CALL displist_get_screen_coord(const displist *dl, int32_t *sx, int32_t *sy,
                                                 int32_t x, int32_t y, int32_t z) {
    point_rec pt{};
    pt.x = x;
    pt.y = y;
    pt.z = z;
    transform_one(dl, &pt);
    if (pt.outcode != 0) return 0;
    *sx = pt.sx;
    *sy = pt.sy;
    return 1;
}

}  // extern "C"
