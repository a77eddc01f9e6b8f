// SPDX-License-Identifier: MIT
// The transformation of world points into view space and onto the screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "view_fixture.h"

namespace {

using vv_test::angles;
using vv_test::view;

struct transform_case {
    uint32_t flags;
    angles a;
    int32_t pan_x, pan_z, eye_x, eye_y, eye_z;
    int32_t x, y, z;
    int32_t vx, vy, vz, outcode, sx, sy;
};

constexpr angles identity{};
constexpr angles rot30{500, 866, 0, 1000};
constexpr angles elev30{0, 1000, 500, 866};
constexpr angles both30{500, 866, 500, 866};

TEST(Transform, ViewCoordinatesOutcodeAndScreen) {
    const uint32_t P = DL_PERSPECTIVE;
    const transform_case cases[] = {
        // Parallel view: rotation about the world origin.
        {0, rot30, 0, 0, 0, 0, 0, 1000, 0, 0, 866, 500, 0, 0, 336, 240},
        {0, rot30, 0, 0, 0, 0, 0, 0, 1000, 0, -500, 866, 0, 0, 311, 240},
        {0, rot30, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 320, 240},  // -866 / 1000 is 0
        {0, elev30, 0, 0, 0, 0, 0, 0, 1000, 0, 0, 866, 500, 0, 320, 231},
        {0, elev30, 0, 0, 0, 0, 0, 0, 0, 1000, 0, -500, 866, 0, 320, 224},
        // The pan shifts across and up, not in depth; the eye is ignored.
        {0, identity, 1000, -500, 7, 8, 9, 1000, 0, 500, 0, 0, 1000, 0, 320, 221},
        // Inside the guard band left of the window: outcode 0 and sx -1.
        {0, identity, 0, 0, 0, 0, 0, -16750, 0, 0, -16750, 0, 0, 0, -1, 240},
        {0, identity, 0, 0, 0, 0, 0, 30000, 0, 0, 30000, 0, 0, OUT_RIGHT, -1, -1},
        // Perspective view: rotation about the eye; the pan is ignored.
        {P, identity, 1000, -500, 0, -5000, 0, 1000, 0, 500, 1000, 5000, 500, 0, 368, 216},
        {P, both30, 0, 0, 100, 200, 300, 1100, 5200, 300, -1634, 4182, 2415, 0, 227, 102},
        {P, identity, 0, 0, 0, 0, 0, 0, -1000, 0, 0, -1000, 0, 31, -1, -1},
        {P, identity, 0, 0, 0, 0, 0, 0, 19, 0, 0, 19, 0, OUT_NEAR, -1, -1},
    };
    for (const auto &c : cases) {
        view v(c.flags);
        v.set_angles(c.a);
        v.dl->pan_x = c.pan_x;
        v.dl->pan_z = c.pan_z;
        v.dl->eye_x = c.eye_x;
        v.dl->eye_y = c.eye_y;
        v.dl->eye_z = c.eye_z;
        v.add(c.x, c.y, c.z);
        v.transform();
        const point_rec &p = v.pt(0);
        SCOPED_TRACE(testing::Message() << "world " << c.x << ", " << c.y << ", " << c.z);
        EXPECT_EQ(p.vx, c.vx);
        EXPECT_EQ(p.vy, c.vy);
        EXPECT_EQ(p.vz, c.vz);
        EXPECT_EQ(p.outcode, c.outcode);
        EXPECT_EQ(p.sx, c.sx);
        EXPECT_EQ(p.sy, c.sy);
    }
}

TEST(Transform, ScreenDepthOnlyForInsidePointsWithDepthOut) {
    view v(DL_PERSPECTIVE | DL_DEPTH_OUT);
    v.dl->eye_y = -5000;
    v.add(1000, 0, 500);      // inside
    v.add(0, -6000, 0);       // behind the eye
    v.pt(1).sz = 12345;
    v.transform();
    EXPECT_EQ(v.pt(0).sz, 6);
    EXPECT_EQ(v.pt(1).outcode, 31);
    EXPECT_EQ(v.pt(1).sz, 12345);

    view w(DL_PERSPECTIVE);
    w.dl->eye_y = -5000;
    w.add(1000, 0, 500);
    w.pt(0).sz = 777;
    w.transform();
    EXPECT_EQ(w.pt(0).sx, 368);
    EXPECT_EQ(w.pt(0).sz, 777);
}

TEST(Transform, AllTransformsExactlyTheCountedPoints) {
    view v(0);
    v.add(1000, 0, 0);
    v.add(0, 0, 1000);
    const point_rec beyond_before = v.pt(2);  // garbage, one past the count
    v.transform();
    EXPECT_EQ(v.pt(0).sx, 339);
    EXPECT_EQ(v.pt(1).sy, 221);
    EXPECT_EQ(std::memcmp(&v.pt(2), &beyond_before, sizeof(point_rec)), 0);
    // Shade accumulators and extra are not the transformation's.
    EXPECT_EQ(v.pt(0).shade_count, 0);
    EXPECT_EQ(v.pt(0).extra, 256);
}

TEST(Transform, AllWithoutAPointTableDoesNothing) {
    view v(0);
    std::free(v.dl->points);
    v.dl->points = nullptr;
    v.dl->point_count = 5;
    displist_transform_point_all(v.dl);
    EXPECT_EQ(v.dl->points, nullptr);
}

TEST(Transform, ScreenCoordOfAWorldPoint) {
    view v(DL_PERSPECTIVE | DL_DEPTH_OUT);
    v.dl->eye_y = -5000;
    v.add(1000, 0, 500);
    v.transform();
    const point_rec table_before = v.pt(0);
    int32_t sx = -7, sy = -7;
    EXPECT_EQ(displist_get_screen_coord(v.dl, &sx, &sy, 1000, 0, 500), 1);
    EXPECT_EQ(sx, 368);
    EXPECT_EQ(sy, 216);
    // Behind the eye: 0 and the outputs stay as they were.
    sx = sy = -7;
    EXPECT_EQ(displist_get_screen_coord(v.dl, &sx, &sy, 0, -6000, 0), 0);
    EXPECT_EQ(sx, -7);
    EXPECT_EQ(sy, -7);
    EXPECT_EQ(std::memcmp(&v.pt(0), &table_before, sizeof(point_rec)), 0);
    EXPECT_EQ(v.dl->point_count, 1);
}

TEST(Transform, FarOffPointsAreClampedWithTheirSign) {
    // Products of a coordinate and a scaled sine leave 32 bits; the view
    // coordinate is exact while it fits and clamped beyond.
    view v(0);
    v.set_angles({707, 707, 0, 1000});
    v.add(INT_MAX, INT_MIN, 0);  // vx = (a x 707 + 2^31 x 707) / 1000
    v.add(2000000, 2000000, 0);  // the sum leaves 32 bits, the quotient does not
    v.add(INT_MIN, INT_MIN, INT_MIN);
    v.transform();
    EXPECT_EQ(v.pt(0).vx, INT_MAX);
    EXPECT_EQ(v.pt(0).vy, 0);  // (2^31 - 1 - 2^31) x 707 / 1000 truncates to 0
    EXPECT_EQ(v.pt(0).outcode, OUT_RIGHT);
    EXPECT_EQ(v.pt(1).vx, 0);
    EXPECT_EQ(v.pt(1).vy, 2828000);
    EXPECT_EQ(v.pt(2).vx, 0);
    EXPECT_EQ(v.pt(2).vy, INT_MIN);
    EXPECT_EQ(v.pt(2).vz, INT_MIN);

    // Eye and coordinates at opposite ends: a 33-bit difference.
    view p(DL_PERSPECTIVE | DL_DEPTH_OUT);
    p.dl->eye_x = INT_MIN;
    p.dl->eye_y = INT_MIN;
    p.add(INT_MAX, INT_MAX, 0);
    p.transform();
    EXPECT_EQ(p.pt(0).vx, INT_MAX);
    EXPECT_EQ(p.pt(0).vy, INT_MAX);
}

TEST(Transform, ExtremeSettingsDoNotFault) {
    const int32_t values[] = {INT_MIN, -1000, -1, 0, 1, 1000, INT_MAX};
    for (uint32_t flags : {0u, DL_PERSPECTIVE | DL_DEPTH_OUT, DL_DEPTH_OUT}) {
        for (int32_t s : values) {
            view v(flags);
            v.set_angles({s, s, s, INT_MIN});
            v.dl->eye_x = v.dl->eye_z = s;
            v.dl->pan_x = v.dl->pan_z = s;
            v.dl->near_persp = 0;
            for (int32_t x : values)
                for (int32_t y : values) v.add(x, y, x);
            std::vector<point_rec> before(v.dl->points, v.dl->points + v.dl->point_count);
            v.transform();
            // Every point as the single-point transformation gives it, the
            // host's fields untouched, and a screen position only inside.
            for (int32_t i = 0; i < v.dl->point_count; ++i) {
                point_rec one = before[size_t(i)];
                displist_transform_point(v.dl, &one);
                const point_rec &got = v.pt(i);
                ASSERT_EQ(std::memcmp(&got, &one, sizeof one), 0)
                    << "flags " << flags << ", setting " << s << ", point " << i;
                EXPECT_EQ(got.x, before[size_t(i)].x);
                EXPECT_EQ(got.extra, before[size_t(i)].extra);
                EXPECT_EQ(got.outcode & ~0x1F, 0);
                if (got.outcode != 0) {
                    EXPECT_EQ(got.sx, -1);
                    EXPECT_EQ(got.sy, -1);
                    EXPECT_EQ(got.sz, before[size_t(i)].sz);
                }
            }
        }
    }
}

}  // namespace
