// SPDX-License-Identifier: MIT
#include "fit.h"

#include <algorithm>
#include <cmath>

namespace render {

std::vector<std::pair<int32_t, int32_t>> fit_angles(int32_t rotation, int32_t elevation,
                                                    int frames) {
    constexpr int most = 72;
    std::vector<std::pair<int32_t, int32_t>> out;
    int step = frames > most ? (frames + most - 1) / most : 1;
    for (int f = 0; f < frames; f += step) out.push_back({rotation + 360 * f / frames, elevation});
    return out;
}

Framing fit_framing(displist *dl, const double centre[3],
                    const std::vector<std::pair<int32_t, int32_t>> &angles, double distance,
                    bool fit_lens) {
    const double free = 1 - 2 * fit_margin;
    const double w = dl->width, h = dl->height, min_dim = std::min(w, h);
    const bool persp = (dl->flags & DL_PERSPECTIVE) != 0;
    // Every point in view space (right, depth, up) from every angle, by the
    // library's rotation: about the world origin in the parallel view, about
    // the centre (where the eye looks) in the perspective one.
    auto each = [&](auto &&use) {
        for (const auto &[rot, elev] : angles) {
            displist_set_angles(dl, rot, elev);
            const double rs = dl->rot_sin / 1000.0, rc = dl->rot_cos / 1000.0;
            const double es = dl->elev_sin / 1000.0, ec = dl->elev_cos / 1000.0;
            for (int32_t i = 0; i < dl->point_count; ++i) {
                const point_rec &p = dl->points[i];
                double a = p.x, b = p.y, c = p.z;
                if (persp) a -= centre[0], b -= centre[1], c -= centre[2];
                double d = a * rs + b * rc;
                use(a * rc - b * rs, d * ec - c * es, d * es + c * ec);
            }
        }
    };
    Framing f;
    if (!persp) {
        double low_x = INFINITY, high_x = -INFINITY, low_z = INFINITY, high_z = -INFINITY;
        each([&](double vx, double, double vz) {
            low_x = std::min(low_x, vx), high_x = std::max(high_x, vx);
            low_z = std::min(low_z, vz), high_z = std::max(high_z, vz);
        });
        if (!(high_x >= low_x)) return f;
        const double per_pixel = std::max((high_x - low_x) / w, (high_z - low_z) / h) / free;
        f.view_size = static_cast<int32_t>(std::clamp(std::ceil(per_pixel * min_dim), 500.0, 50000.0));
        f.pan_x = static_cast<int32_t>(std::clamp(std::lround((low_x + high_x) / 2), -18500L, 18500L));
        f.pan_z = static_cast<int32_t>(std::clamp(std::lround((low_z + high_z) / 2), -18500L, 18500L));
        return f;
    }
    // Perspective: a point at (x, depth, z) from the eye lands x * k / depth
    // pixels from the middle, k = lens x shorter side / 200.
    const double k = dl->lens * min_dim / 200;
    double nearest = 0, radius = 0;
    each([&](double vx, double vy, double vz) {
        nearest = std::max(nearest, -vy);
        radius = std::max(radius, vx * vx + vy * vy + vz * vz);
    });
    // In front of every point, and outside the bounding sphere: nearer, a
    // wide lens would show one face from up close.
    const double closest = std::max(nearest + dl->near_persp + 1, 1.1 * std::sqrt(radius));
    auto fitting_distance = [&] {
        double d = closest;
        each([&](double vx, double vy, double vz) {
            d = std::max({d, std::fabs(vx - f.shift_x) * k / (w / 2 * free) - vy,
                          std::fabs(vz - f.shift_z) * k / (h / 2 * free) - vy});
        });
        return d;
    };
    // The projected box, with the depths of the points at its sides.
    struct Side {
        double at, depth;
    };
    Side low_x, high_x, low_z, high_z;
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
    for (int round = 0; round < 6; ++round) {
        if (!fixed) f.eye_distance = fitting_distance();
        if (!measure()) return f;
        f.shift_x += (low_x.at + high_x.at) / (1 / low_x.depth + 1 / high_x.depth);
        f.shift_z += (low_z.at + high_z.at) / (1 / low_z.depth + 1 / high_z.depth);
    }
    if (!fixed) {
        f.eye_distance = fitting_distance();
    } else if (fit_lens && measure()) {
        // The largest lens under which the box's larger half fits.
        const double half_x = std::max(-low_x.at, high_x.at), half_z = std::max(-low_z.at, high_z.at);
        const double lens = 200 / min_dim *
                            std::min(half_x > 0 ? w / 2 * free / half_x : INFINITY,
                                     half_z > 0 ? h / 2 * free / half_z : INFINITY);
        f.lens = static_cast<int32_t>(std::clamp(std::floor(lens), 20.0, 1000.0));
    }
    return f;
}

}  // namespace render
