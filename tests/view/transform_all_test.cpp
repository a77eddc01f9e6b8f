// displist_transform_point_all takes a 32-bit rotation and projection for
// the points where no value can leave 32 bits; displist_transform_point
// always takes the wide path.  The two must agree on every field of every
// point: near the origin, across the edge of the 32-bit path's reach, and
// far beyond it, in both views, with and without screen depths, with the
// scaled sines of real angles and with factors no angle gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "vivavoru61.h"

namespace {

TEST(TransformAll, AgreesWithThePointByPointTransformation) {
    displist *dl = displist_create(nullptr);
    ASSERT_NE(dl, nullptr);
    std::mt19937 rng(7);
    auto pick = [&](int64_t lo, int64_t hi) {
        return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % uint64_t(hi - lo + 1)));
    };
    const int32_t reaches[] = {3000, 600000, 40000000, INT32_MAX};
    const int32_t n = 400;
    ASSERT_EQ(point_init(&dl->points, n), 1);
    std::vector<point_rec> single(n);
    for (int round = 0; round < 400; ++round) {
        const int32_t reach = reaches[round % 4];
        displist_set_size(dl, pick(1, 2000), pick(1, 2000));
        if (round % 5 == 4) {  // factors of no angle, also beyond the 32-bit path's
            dl->rot_sin = pick(-5000, 5000);
            dl->rot_cos = pick(-5000, 5000);
            dl->elev_sin = pick(-1100, 1100);
            dl->elev_cos = pick(-1100, 1100);
        } else {
            displist_set_angles(dl, pick(-359, 359), pick(-359, 359));
        }
        dl->flags = (dl->flags & ~(DL_PERSPECTIVE | DL_DEPTH_OUT)) |
                    (round & 1 ? DL_PERSPECTIVE : 0u) | (round & 2 ? DL_DEPTH_OUT : 0u);
        dl->lens = round % 7 == 6 ? pick(INT32_MIN, INT32_MAX) : pick(1, 3000);
        dl->near_persp = pick(-5, 100);
        dl->eye_x = pick(-reach, reach);
        dl->eye_y = pick(-reach, reach);
        dl->eye_z = pick(-reach, reach);
        displist_set_pan(dl, pick(-20000, 20000), pick(-20000, 20000));
        displist_set_view_size(dl, pick(500, 50000));
        displist_before_paint(dl);
        dl->point_count = 0;
        for (int32_t i = 0; i < n; ++i) {
            point_add(dl->points, &dl->point_count, pick(-reach, reach), pick(-reach, reach),
                      pick(-reach, reach));
            dl->points[i].sz = 12345;  // kept where no screen depth is written
        }
        std::memcpy(single.data(), dl->points, sizeof(point_rec) * n);
        for (point_rec &p : single) displist_transform_point(dl, &p);
        displist_transform_point_all(dl);
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(0, std::memcmp(&single[i], &dl->points[i], sizeof(point_rec)))
                << "round " << round << " point " << i << " (" << single[i].x << ", "
                << single[i].y << ", " << single[i].z << ")";
    }
    displist_destroy(&dl);
}

}  // namespace
