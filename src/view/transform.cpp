// Transformation of world points into view space, their outcode and their
// screen position.
#include <cstdint>
#include <limits>

#include "scene/table_room.h"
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
    bool narrow;  // every scaled sine and cosine within +-narrow_factor
    bool narrow_map;       // perspective without screen depth, lens x min_dim < 2^31
    int64_t lens_min_dim;
    int64_t eye_x, eye_y, eye_z;
    int64_t pan_x, pan_z;
    vv::view_limits limits;
    vv::screen_map map;
};

// The 32-bit rotation below is exact for factors up to this magnitude (the
// scaled sines and cosines of angles are at most 1000) and offsets from
// the centre of rotation up to narrow_reach: then |a x f1| + |b x f2| stays
// below 2^30, the truncated depth t below 2^21, and |t x f3| + |c x f4|
// below 2^31.  So no sum leaves 32 bits, and the widened rotation, whose
// range checks never fire there, gives the same values.
constexpr int64_t narrow_factor = 1024;
constexpr int64_t narrow_reach = int64_t{1} << 19;

inline bool narrow_factor_ok(int64_t f) { return f >= -narrow_factor && f <= narrow_factor; }

transform_setup setup_of(const displist *dl) {
    const bool narrow = narrow_factor_ok(dl->rot_sin) && narrow_factor_ok(dl->rot_cos) &&
                        narrow_factor_ok(dl->elev_sin) && narrow_factor_ok(dl->elev_cos);
    const vv::screen_map map = vv::screen_map_of(dl);
    const int64_t lens_min_dim = int64_t{map.lens} * map.min_dim;
    const bool narrow_map = map.persp && !map.depth && lens_min_dim >= -(int64_t{1} << 31) &&
                            lens_min_dim <= (int64_t{1} << 31);
    return {dl->rot_sin, dl->rot_cos, dl->elev_sin, dl->elev_cos, narrow, narrow_map,
            lens_min_dim, dl->eye_x, dl->eye_y, dl->eye_z, dl->pan_x, dl->pan_z,
            vv::limits_of(dl), map};
}

inline bool within_reach(int64_t v) { return v >= -narrow_reach && v <= narrow_reach; }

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

// Narrow: the caller may take the 32-bit rotation for points within reach
// (the whole table's transformation does; a single point takes the wide
// path, which the tests compare it with).
template <bool Persp, bool Narrow>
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
    int32_t vx, vy, vz;
    const bool narrow = Narrow && within_reach(a) && within_reach(b) && within_reach(c);
    if (narrow) {
        const int32_t a32 = static_cast<int32_t>(a), b32 = static_cast<int32_t>(b),
                      c32 = static_cast<int32_t>(c);
        const int32_t rs = static_cast<int32_t>(t.rot_sin), rc = static_cast<int32_t>(t.rot_cos);
        const int32_t es = static_cast<int32_t>(t.elev_sin), ec = static_cast<int32_t>(t.elev_cos);
        vx = (a32 * rc - b32 * rs) / 1000;
        const int32_t depth = (a32 * rs + b32 * rc) / 1000;
        vy = (depth * ec - c32 * es) / 1000;
        vz = (depth * es + c32 * ec) / 1000;
    } else {
        vx = rotate_line(a * t.rot_cos, -(b * t.rot_sin));
        const int64_t depth = rotate_line(a * t.rot_sin, b * t.rot_cos);
        vy = rotate_line(depth * t.elev_cos, -(c * t.elev_sin));
        vz = rotate_line(depth * t.elev_sin, c * t.elev_cos);
    }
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
        if (Persp && narrow && t.narrow_map) {
            // |vx| and |vz| are below 2^21 here, so vx x lens x min_dim
            // stays below 2^52: the projection's product needs no check.
            const int64_t den = int64_t{vy} * 200;
            pt->sx = vv::sat32(t.map.half_w + vv::sat32(vv::qdiv(vx * t.lens_min_dim, den)));
            pt->sy = vv::sat32(t.map.half_h - vv::sat32(vv::qdiv(vz * t.lens_min_dim, den)));
        } else {
            vv::project(t.map, &pt->sx, &pt->sy, &pt->sz, vx, vy, vz);
        }
    } else {
        // Only points inside the view volume get a screen position; the
        // screen depth keeps whatever it held.
        pt->sx = -1;
        pt->sy = -1;
    }
}

template <bool Persp>
void transform_all(const transform_setup &t, point_rec *table, int32_t n) {
    if (t.narrow) {
        for (int32_t i = 0; i < n; ++i) transform<Persp, true>(t, table + i);
    } else {
        for (int32_t i = 0; i < n; ++i) transform<Persp, false>(t, table + i);
    }
}

void transform_one(const displist *dl, point_rec *pt) {
    const transform_setup t = setup_of(dl);
    if (t.limits.persp)
        transform<true, false>(t, pt);
    else
        transform<false, false>(t, pt);
}

}  // namespace

extern "C" {

VV_API void VV_CALL displist_transform_point(const displist *dl, point_rec *pt) {
    if (!dl || !pt) return;
    transform_one(dl, pt);
}

VV_API void VV_CALL displist_transform_point_all(displist *dl) {
    if (!dl) return;
    point_rec *table = dl->points;
    if (!table) return;
    const int32_t n = vv::table_room(table).records(dl->point_count, sizeof(point_rec));
    const transform_setup t = setup_of(dl);
    if (t.limits.persp)
        transform_all<true>(t, table, n);
    else
        transform_all<false>(t, table, n);
}

VV_API int32_t VV_CALL displist_get_screen_coord(const displist *dl, int32_t *sx, int32_t *sy,
                                                 int32_t x, int32_t y, int32_t z) {
    if (!dl || !sx || !sy) return 0;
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
