// SPDX-License-Identifier: MIT
// Transformation of world points into view space, their outcode and their
// screen position.
#include <cstdint>
#include <limits>

#include "scene/table_room.h"
#include "view/outcode.h"
#include "view/projection.h"
#include "view/transform.h"
#include "view/view_arith.h"
#include "vivavoru61.h"
#include "internal/isa.h"

namespace {

// Everything the transformation reads from the display list, copied once
// per call: the point records written in the loop could otherwise alias
// the display list, and every field would be read again for every point.
struct transform_setup {
    int64_t rot_sin, rot_cos, elev_sin, elev_cos;
    bool narrow;  // every scaled sine and cosine within +-narrow_factor
    bool narrow_map;       // perspective without screen depth, lens x min_dim < 2^31
    double lens_min_dim;  // lens x min_dim, exact in double precision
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
            static_cast<double>(lens_min_dim), dl->eye_x, dl->eye_y, dl->eye_z,
            dl->pan_x, dl->pan_z,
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
        vv::project(t.map, &pt->sx, &pt->sy, &pt->sz, vx, vy, vz);
    } else {
        // Only points inside the view volume get a screen position; the
        // screen depth keeps whatever it held.
        pt->sx = -1;
        pt->sy = -1;
    }
}

// ---- the whole table in the usual perspective view -------------------------
//
// With narrow factors and a narrow lens x min_dim and no screen depth (the
// view of nearly every frame), a point within reach of the eye needs
// nothing wider than the narrow rotation and double precision.  The table is then
// worked a block at a time in three passes: the offsets from the eye are
// gathered into lanes, the arithmetic runs over the lanes with selects in
// place of branches, so that the compiler can give it vector instructions,
// and the results are written back, a point out of reach taking transform()
// itself.  The lanes give exactly the values transform() does:
// - the rotation is the same 32-bit one;
// - the outcode's products are below 2^21 x 2^31 = 2^52 (|vx|, |vz| <
//   2^21 there), exact in double precision, so each comparison is exact;
// - the projection's products vx x lens x min_dim stay below 2^52 too, and
//   their quotient by vy x 200, rounded in double precision and then
//   truncated, is the truncated integer quotient: where the divisor b does
//   not divide the product a, the true quotient lies at least 1/|b| from
//   every integer, and the rounded one within half an ulp of it, at most
//   |a / b| x 2^-53 < 1 / (2|b|), so no rounding reaches an integer; where
//   it divides, the integer quotient comes out as it is.  Clamping to 32
//   bits before truncating clamps the truncated value, as both are
//   monotonic and the bounds integers.  The half window plus a 32-bit
//   quotient is exact in double precision as well.  Every product being
//   exact, a fused multiply-add could change nothing either.
// The arithmetic is compiled for the baseline and, on x86, once more for
// AVX2, and runs in the form internal/isa.h chose.
constexpr int32_t lane_count = 64;

struct transform_lanes {
    int32_t x[lane_count], y[lane_count], z[lane_count];  // world coordinates
    int32_t vx[lane_count], vy[lane_count], vz[lane_count];
    int32_t code[lane_count], sx[lane_count], sy[lane_count];
    int32_t in_reach[lane_count];  // 0 for a point that needs the wide path
};

// The coordinates within reach of the eye, as a range of each world axis.
struct reach_box {
    int32_t lo_x, hi_x, lo_y, hi_y, lo_z, hi_z;
};

reach_box reach_of(const transform_setup &t) {
    using vv::sat32;
    return {sat32(t.eye_x - narrow_reach), sat32(t.eye_x + narrow_reach),
            sat32(t.eye_y - narrow_reach), sat32(t.eye_y + narrow_reach),
            sat32(t.eye_z - narrow_reach), sat32(t.eye_z + narrow_reach)};
}

// x - eye where that is within reach (the difference then fits, and the
// unsigned one is exact), 0 elsewhere.
inline int32_t offset_of(int32_t x, uint32_t eye, int32_t in) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) - eye) & -in;
}

inline double clamp31(double v) {
    const double lo = v < -2147483648.0 ? -2147483648.0 : v;
    return lo > 2147483647.0 ? 2147483647.0 : lo;
}

// The arithmetic of lanes 0 .. m - 1.
[[gnu::always_inline]] inline void lane_arithmetic(const transform_setup &t, transform_lanes &l,
                                                   int32_t m) {
    const int32_t rs = static_cast<int32_t>(t.rot_sin), rc = static_cast<int32_t>(t.rot_cos);
    const int32_t es = static_cast<int32_t>(t.elev_sin), ec = static_cast<int32_t>(t.elev_cos);
    const double lim_x = t.limits.persp_lim_x, lim_z = t.limits.persp_lim_z;
    const int32_t near_limit = t.limits.near;
    const reach_box r = reach_of(t);
    const uint32_t ex = static_cast<uint32_t>(t.eye_x), ey = static_cast<uint32_t>(t.eye_y),
                   ez = static_cast<uint32_t>(t.eye_z);
    const double lens_min_dim = t.lens_min_dim;
    const double half_w = static_cast<double>(t.map.half_w), half_h = static_cast<double>(t.map.half_h);
    for (int32_t i = 0; i < m; ++i) {
        const int32_t x = l.x[i], y = l.y[i], z = l.z[i];
        const int32_t in = (x >= r.lo_x) & (x <= r.hi_x) & (y >= r.lo_y) & (y <= r.hi_y) &
                           (z >= r.lo_z) & (z <= r.hi_z);
        const int32_t a = offset_of(x, ex, in), b = offset_of(y, ey, in), c = offset_of(z, ez, in);
        const int32_t vx = (a * rc - b * rs) / 1000;
        const int32_t depth = (a * rs + b * rc) / 1000;
        const int32_t vy = (depth * ec - c * es) / 1000;
        const int32_t vz = (depth * es + c * ec) / 1000;
        const double dx = vx, dy = vy, dz = vz;
        const double side_x = dx * lim_x, side_z = dz * lim_z, lim = dy * 110.0;
        const int32_t code = (lim < side_x ? OUT_RIGHT : 0) | (lim < -side_x ? OUT_LEFT : 0) |
                             (lim < side_z ? OUT_TOP : 0) | (lim < -side_z ? OUT_BOTTOM : 0) |
                             (vy < near_limit ? OUT_NEAR : 0);
        // A zero divisor gives a quotient of 0: the division by 1 instead
        // and the quotient masked off.  Both are chosen by arithmetic, as
        // the compiler would turn selects of floating-point values into
        // branches here and keep the loop from vector instructions.
        const int32_t live = vy != 0;
        const double den = dy * 200.0 + static_cast<double>(1 - live);
        const int32_t qx = static_cast<int32_t>(clamp31(dx * lens_min_dim / den)) & -live;
        const int32_t qz = static_cast<int32_t>(clamp31(dz * lens_min_dim / den)) & -live;
        const int32_t sx = static_cast<int32_t>(clamp31(half_w + qx));
        const int32_t sy = static_cast<int32_t>(clamp31(half_h - qz));
        l.in_reach[i] = in;
        l.vx[i] = vx;
        l.vy[i] = vy;
        l.vz[i] = vz;
        l.code[i] = code;
        l.sx[i] = code == 0 ? sx : -1;
        l.sy[i] = code == 0 ? sy : -1;
    }
}

void lanes_baseline(const transform_setup &t, transform_lanes &l, int32_t m) {
    lane_arithmetic(t, l, m);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VV_TRANSFORM_AVX2 1
__attribute__((target("avx2"), flatten)) void lanes_avx2(const transform_setup &t,
                                                         transform_lanes &l, int32_t m) {
    lane_arithmetic(t, l, m);
}
#endif

void transform_lanes_all(const transform_setup &t, point_rec *table, int32_t n) {
#if defined(VV_TRANSFORM_AVX2)
    const bool avx2 = vv::vector_isa() == vv::isa::avx2;
#endif
    transform_lanes l;
    for (int32_t first = 0; first < n; first += lane_count) {
        point_rec *pts = table + first;
        const int32_t m = n - first < lane_count ? n - first : lane_count;
        for (int32_t i = 0; i < m; ++i) {
            l.x[i] = pts[i].x;
            l.y[i] = pts[i].y;
            l.z[i] = pts[i].z;
        }
#if defined(VV_TRANSFORM_AVX2)
        if (avx2)
            lanes_avx2(t, l, m);
        else
#endif
            lanes_baseline(t, l, m);
        for (int32_t i = 0; i < m; ++i) {
            point_rec &p = pts[i];
            if (!l.in_reach[i]) {
                transform<true, false>(t, &p);
                continue;
            }
            p.vx = l.vx[i];
            p.vy = l.vy[i];
            p.vz = l.vz[i];
            p.outcode = l.code[i];
            p.sx = l.sx[i];
            p.sy = l.sy[i];
        }
    }
}

template <bool Persp>
void transform_all(const transform_setup &t, point_rec *table, int32_t n) {
    if (Persp && t.narrow && t.narrow_map) {
        transform_lanes_all(t, table, n);
    } else if (t.narrow) {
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

namespace vv {

int32_t transform_count(const displist *dl) {
    if (!dl || !dl->points) return 0;
    return table_room(dl->points).records(dl->point_count, sizeof(point_rec));
}

void transform_range(const displist *dl, int32_t from, int32_t to) {
    if (!dl || !dl->points || from >= to) return;
    const transform_setup t = setup_of(dl);
    if (t.limits.persp)
        transform_all<true>(t, dl->points + from, to - from);
    else
        transform_all<false>(t, dl->points + from, to - from);
}

}  // namespace vv

extern "C" {

VV_API void VV_CALL displist_transform_point(const displist *dl, point_rec *pt) {
    if (!dl || !pt) return;
    transform_one(dl, pt);
}

VV_API void VV_CALL displist_transform_point_all(displist *dl) {
    vv::transform_range(dl, 0, vv::transform_count(dl));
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
