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
                    const std::vector<std::pair<int32_t, int32_t>> &angles) {
    const double free = 1 - 2 * fit_margin;
    const double w = dl->width, h = dl->height, min_dim = std::min(w, h);
    const bool persp = (dl->flags & DL_PERSPECTIVE) != 0;
    // Perspective: a point at (x, depth, z) from the eye lands x * k / depth
    // pixels from the centre.
    const double k = dl->lens * min_dim / 200;
    double low_x = INFINITY, high_x = -INFINITY, low_z = INFINITY, high_z = -INFINITY;
    double distance = 0, nearest = 0;
    for (const auto &[rot, elev] : angles) {
        displist_set_angles(dl, rot, elev);
        const double rs = dl->rot_sin / 1000.0, rc = dl->rot_cos / 1000.0;
        const double es = dl->elev_sin / 1000.0, ec = dl->elev_cos / 1000.0;
        for (int32_t i = 0; i < dl->point_count; ++i) {
            const point_rec &p = dl->points[i];
            // The library's rotation: about the world origin in the
            // parallel view, about the centre (where the eye looks) in the
            // perspective one.
            double a = p.x, b = p.y, c = p.z;
            if (persp) a -= centre[0], b -= centre[1], c -= centre[2];
            double vx = a * rc - b * rs, d = a * rs + b * rc;
            double vy = d * ec - c * es, vz = d * es + c * ec;
            if (persp) {
                distance = std::max({distance, std::fabs(vx) * k / (w / 2 * free) - vy,
                                     std::fabs(vz) * k / (h / 2 * free) - vy});
                nearest = std::max(nearest, -vy);
            } else {
                low_x = std::min(low_x, vx), high_x = std::max(high_x, vx);
                low_z = std::min(low_z, vz), high_z = std::max(high_z, vz);
            }
        }
    }
    Framing f;
    if (persp) {
        // The eye stays in front of every point, past the near limit.
        f.eye_distance = std::max(distance, nearest + dl->near_persp + 1);
        return f;
    }
    if (!(high_x >= low_x)) return f;
    const double per_pixel = std::max((high_x - low_x) / w, (high_z - low_z) / h) / free;
    f.view_size = static_cast<int32_t>(std::clamp(std::ceil(per_pixel * min_dim), 500.0, 50000.0));
    f.pan_x = static_cast<int32_t>(std::clamp(std::lround((low_x + high_x) / 2), -18500L, 18500L));
    f.pan_z = static_cast<int32_t>(std::clamp(std::lround((low_z + high_z) / 2), -18500L, 18500L));
    return f;
}

}  // namespace render
