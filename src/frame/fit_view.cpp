// SPDX-License-Identifier: MIT
// vvf_fit_view, vvf_aim, vvf_turntable_angles: framing that fits, the
// model's projected bounds filling the picture.
#include <algorithm>
#include <cmath>

#include "internal/arith.h"
#include "scene/table_room.h"
#include "vivavoru61_frame.h"

namespace vv {
namespace {

constexpr uint32_t known_flags = VVF_FIT_KEEP_SIZE | VVF_FIT_KEEP_PAN | VVF_FIT_KEEP_LENS;

// The angle settings fit_view changes and gives back.
struct angle_state {
    int32_t rot_sin, rot_cos, elev_sin, elev_cos, rot_angle, elev_angle;
    uint32_t flags;
    explicit angle_state(const displist &dl)
        : rot_sin(dl.rot_sin), rot_cos(dl.rot_cos), elev_sin(dl.elev_sin), elev_cos(dl.elev_cos),
          rot_angle(dl.rot_angle), elev_angle(dl.elev_angle), flags(dl.flags) {}
    void restore(displist &dl) const {
        dl.rot_sin = rot_sin, dl.rot_cos = rot_cos, dl.elev_sin = elev_sin, dl.elev_cos = elev_cos;
        dl.rot_angle = rot_angle, dl.elev_angle = elev_angle, dl.flags = flags;
    }
};

// Every point in view space (right, depth, up) from every angle, by the
// library's rotation: about the world origin in the parallel view, about
// the centre (where the eye looks) in the perspective one.
template <typename Use>
void each_view_point(displist *dl, const int32_t *angles, int32_t angle_count,
                     const double centre[3], bool about_centre, Use &&use) {
    // The points the table holds: a count beyond one of the library's
    // tables is capped at it.
    const point_view points(dl);
    for (int32_t a = 0; a < angle_count; ++a) {
        displist_set_angles(dl, angles[2 * a], angles[2 * a + 1]);
        const double rs = dl->rot_sin / 1000.0, rc = dl->rot_cos / 1000.0;
        const double es = dl->elev_sin / 1000.0, ec = dl->elev_cos / 1000.0;
        for (int32_t i = 0; i < points.count; ++i) {
            const point_rec &p = points.points[i];
            double x = p.x, y = p.y, z = p.z;
            if (about_centre) x -= centre[0], y -= centre[1], z -= centre[2];
            const double d = x * rs + y * rc;
            use(x * rc - y * rs, d * ec - z * es, d * es + z * ec);
        }
    }
}

int32_t clamp_round(double v, double low, double high) {
    return static_cast<int32_t>(std::clamp(std::round(v), low, high));
}

// True when the points fit whole: no view size or pan was clamped and no
// point lies nearer than the near limit, which cuts it away.
bool fit_parallel(displist *dl, const int32_t *angles, int32_t n, double free, uint32_t flags,
                  vvf_view &f) {
    const double w = dl->width, h = dl->height, min_dim = std::min(w, h);
    double low_x = INFINITY, high_x = -INFINITY, low_z = INFINITY, high_z = -INFINITY;
    double nearest = INFINITY;
    each_view_point(dl, angles, n, f.centre, false, [&](double vx, double vy, double vz) {
        low_x = std::min(low_x, vx), high_x = std::max(high_x, vx);
        low_z = std::min(low_z, vz), high_z = std::max(high_z, vz);
        nearest = std::min(nearest, vy);
    });
    const double per_pixel = std::max((high_x - low_x) / w, (high_z - low_z) / h) / free;
    const double size = std::ceil(per_pixel * min_dim);
    f.view_size = static_cast<int32_t>(std::clamp(size, 500.0, 50000.0));
    // Halves round away from zero.
    const double pan_x = std::round((low_x + high_x) / 2), pan_z = std::round((low_z + high_z) / 2);
    f.pan_x = clamp_round(pan_x, -18500, 18500);
    f.pan_z = clamp_round(pan_z, -18500, 18500);
    if (!(flags & VVF_FIT_KEEP_SIZE)) displist_set_view_size(dl, f.view_size);
    if (!(flags & VVF_FIT_KEEP_PAN)) displist_set_pan(dl, f.pan_x, f.pan_z);
    return size <= 50000 && pan_x == f.pan_x && pan_z == f.pan_z && nearest >= dl->near_par;
}

void fit_perspective(displist *dl, const int32_t *angles, int32_t n, double free,
                     double distance, uint32_t flags, vvf_view &f) {
    const double w = dl->width, h = dl->height, min_dim = std::min(w, h);
    auto each = [&](auto &&use) { each_view_point(dl, angles, n, f.centre, true, use); };
    // A point at (x, depth, z) from the eye lands x * k / depth pixels from
    // the middle, k = lens x shorter side / 200.
    const double k = dl->lens * min_dim / 200;
    double nearest = 0, radius = 0;
    each([&](double vx, double vy, double vz) {
        nearest = std::max(nearest, -vy);
        radius = std::max(radius, vx * vx + vy * vy + vz * vz);
    });
    // In front of every point, and outside the bounding sphere: nearer, a
    // wide lens would show one face from up close.
    const double closest = std::max(nearest + dl->near_persp + 1, 1.1 * std::sqrt(radius));
    f.shift_x = f.shift_z = 0;
    auto fitting_distance = [&] {
        double d = closest;
        each([&](double vx, double vy, double vz) {
            d = std::max({d, std::fabs(vx - f.shift_x) * k / (w / 2 * free) - vy,
                          std::fabs(vz - f.shift_z) * k / (h / 2 * free) - vy});
        });
        return d;
    };
    // The projected box, with the depths of the points at its sides.
    struct box_side {
        double at, depth;
    };
    box_side low_x, high_x, low_z, high_z;
    auto measure = [&] {
        low_x = low_z = {INFINITY, 1};
        high_x = high_z = {-INFINITY, 1};
        each([&](double vx, double vy, double vz) {
            const double depth = vy + f.eye_distance;
            const double sx = (vx - f.shift_x) / depth, sz = (vz - f.shift_z) / depth;
            if (sx < low_x.at) low_x = {sx, depth};
            if (sx > high_x.at) high_x = {sx, depth};
            if (sz < low_z.at) low_z = {sz, depth};
            if (sz > high_z.at) high_z = {sz, depth};
        });
        return high_x.at >= low_x.at;
    };
    // A move of s shifts a point at depth D by s / D, so the move that
    // centres the box is its middle over the mean of its sides' 1 / D; a
    // few rounds, since each move may change the points at the sides (and,
    // without a given distance, lets the distance shrink a little).
    const bool fixed = distance > 0;
    f.eye_distance = fixed ? std::max(distance, nearest + dl->near_persp + 1) : 0;
    f.lens = dl->lens;
    for (int round = 0; round < 6; ++round) {
        if (!fixed) f.eye_distance = fitting_distance();
        if (!measure()) return;
        f.shift_x += (low_x.at + high_x.at) / (1 / low_x.depth + 1 / high_x.depth);
        f.shift_z += (low_z.at + high_z.at) / (1 / low_z.depth + 1 / high_z.depth);
    }
    if (!fixed) {
        f.eye_distance = fitting_distance();
    } else if (!(flags & VVF_FIT_KEEP_LENS) && measure()) {
        // The largest lens under which the box's larger half fits.
        const double half_x = std::max(-low_x.at, high_x.at), half_z = std::max(-low_z.at, high_z.at);
        const double lens = 200 / min_dim *
                            std::min(half_x > 0 ? w / 2 * free / half_x : INFINITY,
                                     half_z > 0 ? h / 2 * free / half_z : INFINITY);
        f.lens = static_cast<int32_t>(std::clamp(std::floor(lens), 20.0, 1000.0));
        dl->lens = f.lens;
    }
}

}  // namespace
}  // namespace vv

using namespace vv;

VV_API int32_t VV_CALL vvf_fit_view(displist *dl, const int32_t *angles, int32_t angle_count,
                                    double margin, double distance, uint32_t flags,
                                    vvf_view *view) {
    if (!dl || !view || !angles || !dl->points || point_view(dl).count < 1) return 0;
    if (dl->width < 1 || dl->height < 1) return 0;
    if (angle_count < 1 || angle_count > VVF_FIT_MAX_ANGLES) return 0;
    if (!(margin >= 0 && margin <= 0.45) || !(distance >= 0 && std::isfinite(distance))) return 0;
    if (flags & ~known_flags) return 0;
    const bool perspective = (dl->flags & DL_PERSPECTIVE) != 0;
    if (perspective && dl->lens < 1) return 0;
    const angle_state angles_before(*dl);
    vvf_view f = *view;
    const double free = 1 - 2 * margin;
    bool whole = true;
    if (perspective)
        fit_perspective(dl, angles, angle_count, free, distance, flags, f);
    else
        whole = fit_parallel(dl, angles, angle_count, free, flags, f);
    angles_before.restore(*dl);
    *view = f;
    return whole ? 1 : 2;
}

VV_API int32_t VV_CALL vvf_aim(displist *dl, const vvf_view *view, int32_t rotation,
                               int32_t elevation) {
    if (!dl || !view) return 0;
    displist_set_angles(dl, rotation, elevation);
    if (!(dl->flags & DL_PERSPECTIVE)) return 1;
    // The view direction in world space is the inverse rotation of +vy:
    // (cos e sin r, cos e cos r, -sin e).  The eye stands back from the
    // centre against it; a shift moves it along the view's right
    // (cos r, -sin r, 0) and up (sin e sin r, sin e cos r, cos e) axes.
    const double d = view->eye_distance;
    const double sr = dl->rot_sin / 1000.0, cr = dl->rot_cos / 1000.0;
    const double se = dl->elev_sin / 1000.0, ce = dl->elev_cos / 1000.0;
    const double right = view->shift_x, up = view->shift_z;
    const double *c = view->centre;
    // Nearest, halves away from zero; beyond the 32-bit range clamped.
    auto place = [](double v) { return trunc_i32(std::round(v)); };
    dl->eye_x = place(c[0] - d * ce * sr + right * cr + up * se * sr);
    dl->eye_y = place(c[1] - d * ce * cr - right * sr + up * se * cr);
    dl->eye_z = place(c[2] + d * se + up * ce);
    return 1;
}

VV_API int32_t VV_CALL vvf_turntable_angles(int32_t *out, int32_t room, int32_t rotation,
                                            int32_t elevation, int32_t frames) {
    if (!out || room < 1 || frames < 1) return 0;
    const int32_t step =
        frames > VVF_TURNTABLE_SAMPLES ? (frames - 1) / VVF_TURNTABLE_SAMPLES + 1 : 1;
    int32_t n = 0;
    for (int32_t f = 0; f < frames && n < room; f += step) {
        out[2 * n] = wadd(rotation, static_cast<int32_t>(int64_t{360} * f / frames));
        out[2 * n + 1] = elevation;
        ++n;
    }
    return n;
}
