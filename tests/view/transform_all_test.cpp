// SPDX-License-Identifier: MIT
// displist_transform_point_all takes a 32-bit rotation and projection for
// the points where no value can leave 32 bits; displist_transform_point
// always takes the wide path.  The two must agree on every field of every
// point: near the origin, across the edge of the 32-bit path's reach, and
// far beyond it, in both views, with and without screen depths, with the
// scaled sines of real angles and with factors no angle gives.  The usual
// perspective view (real angles, no screen depth) takes a form of its own
// over blocks of points, on every instruction set this processor runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "vivavoru61.h"
#include "internal/isa.h"
#include "support/every_isa.h"

namespace {

// A whole number from lo to hi.
struct picker {
    std::mt19937 rng;
    int32_t operator()(int64_t lo, int64_t hi) {
        return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % uint64_t(hi - lo + 1)));
    }
};

TEST(TransformAll, AgreesWithThePointByPointTransformation) {
    displist *dl = displist_create(nullptr);
    ASSERT_NE(dl, nullptr);
    picker pick{std::mt19937(7)};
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

// Points within reach of the eye and just beyond it, in the perspective view
// without screen depth: the whole table's block form, in the baseline and
// AVX2 forms, against the point-by-point transformation.  Lenses, windows
// and near limits of every size give quotients of every size, zero divisors
// (a near limit of 0 or less) and clamped screen positions.
TEST(TransformAll, BlockFormAgreesOnEveryInstructionSet) {
    displist *dl = displist_create(nullptr);
    ASSERT_NE(dl, nullptr);
    picker pick{std::mt19937(61)};
    const int32_t n = 1000;  // blocks and a part block
    ASSERT_EQ(point_init(&dl->points, n), 1);
    std::vector<point_rec> single(n), first(n);
    int32_t inside = 0;
    for (int round = 0; round < 300; ++round) {
        const int32_t reach = round % 3 == 0 ? 600000 : round % 3 == 1 ? 524288 : 5000;
        displist_set_size(dl, pick(1, 2000), pick(1, 2000));
        // Every other round looks straight along +y at points ahead.
        const bool ahead = round % 2 == 1;
        if (ahead)
            displist_set_angles(dl, 0, 0);
        else
            displist_set_angles(dl, pick(-359, 359), pick(-359, 359));
        dl->flags = (dl->flags & ~DL_DEPTH_OUT) | DL_PERSPECTIVE;
        dl->lens = round % 4 == 3 ? pick(-3000, 3000) : pick(1, 3000);
        dl->near_persp = pick(-5, 100);
        dl->eye_x = pick(INT32_MIN, INT32_MAX);
        dl->eye_y = round % 5 == 0 ? INT32_MAX - pick(0, 1000) : pick(-1000000, 1000000);
        dl->eye_z = round % 5 == 1 ? INT32_MIN + pick(0, 1000) : pick(-1000000, 1000000);
        displist_before_paint(dl);
        dl->point_count = 0;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t dy = ahead ? pick(1, reach) : pick(-reach, reach);
            const int32_t side = ahead ? dy / 2 : reach;
            auto near_eye = [&](int32_t eye, int32_t d) {
                return static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t{eye} + d, INT32_MIN, INT32_MAX));
            };
            point_add(dl->points, &dl->point_count, near_eye(dl->eye_x, pick(-side, side)),
                      near_eye(dl->eye_y, dy), near_eye(dl->eye_z, pick(-side, side)));
            dl->points[i].sz = 12345;
        }
        std::memcpy(single.data(), dl->points, sizeof(point_rec) * n);
        std::memcpy(first.data(), dl->points, sizeof(point_rec) * n);
        for (point_rec &p : single) displist_transform_point(dl, &p);
        vv_test::in_every_isa([&](vv::isa form) {
            std::memcpy(dl->points, first.data(), sizeof(point_rec) * n);
            displist_transform_point_all(dl);
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(0, std::memcmp(&single[i], &dl->points[i], sizeof(point_rec)))
                    << "round " << round << " point " << i << ", AVX2 "
                    << (form == vv::isa::avx2);
        });
        if (HasFatalFailure()) return;
        for (int32_t i = 0; i < n; ++i) inside += single[i].outcode == 0;
    }
    EXPECT_GT(inside, 20000);  // screen positions were compared, not only outcodes
    displist_destroy(&dl);
}

}  // namespace
