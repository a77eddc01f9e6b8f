// SPDX-License-Identifier: MIT
// The outcode test and the projection onto the screen.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "view/outcode.h"
#include "view_fixture.h"

namespace {

using vv_test::view;

struct outcode_case {
    int32_t vx, vy, vz;
    int32_t code;
};

TEST(Outcode, ParallelView) {
    // 640 x 480, view_size 25000: the limit 13750 is compared with vx x 0.75
    // and vz x 1.0; every comparison is strict.
    const outcode_case cases[] = {
        {0, 0, 0, 0},
        {18334, 0, 0, 0},  // x' = 13750 is on the limit
        {18335, 0, 0, OUT_RIGHT},
        {-18334, 0, 0, 0},
        {-18335, 0, 0, OUT_LEFT},
        {0, 0, 13750, 0},
        {0, 0, 13751, OUT_TOP},
        {0, 0, -13750, 0},
        {0, 0, -13751, OUT_BOTTOM},
        {0, -20000, 0, 0},  // exactly at the near depth
        {0, -20001, 0, OUT_NEAR},
        {0, 2000000000, 0, 0},  // no far plane
        {18335, -20001, 13751, OUT_RIGHT | OUT_TOP | OUT_NEAR},
        {INT_MAX, INT_MAX, INT_MAX, OUT_RIGHT | OUT_TOP},
        {INT_MIN, INT_MIN, INT_MIN, OUT_LEFT | OUT_BOTTOM | OUT_NEAR},
    };
    view v(0);
    for (const auto &c : cases)
        EXPECT_EQ(vv::view_outcode(v.dl, c.vx, c.vy, c.vz), c.code)
            << c.vx << ", " << c.vy << ", " << c.vz;
}

TEST(Outcode, PerspectiveView) {
    // lens 100: the side planes are vx x 75 = +-110 vy and vz x 100 = +-110 vy.
    const outcode_case cases[] = {
        {1000, 600, 0, OUT_RIGHT},  // 75000 > 66000
        {-1000, 600, 0, OUT_LEFT},
        {880, 600, 0, 0},  // 66000 is on the plane
        {881, 600, 0, OUT_RIGHT},
        {0, 600, 660, 0},
        {0, 600, 661, OUT_TOP},
        {0, 600, -661, OUT_BOTTOM},
        {0, 20, 0, 0},
        {0, 19, 0, OUT_NEAR},
        // Behind the eye the limit is negative: opposite bits together.
        {0, -1000, 0, OUT_TOP | OUT_BOTTOM | OUT_LEFT | OUT_RIGHT | OUT_NEAR},
        // Products beyond 32 bits keep their true side.
        {INT_MAX, INT_MAX, 0, 0},
        {INT_MAX / 2, INT_MAX / 100, 0, OUT_RIGHT},
        {INT_MIN, INT_MIN, INT_MIN, OUT_TOP | OUT_BOTTOM | OUT_LEFT | OUT_RIGHT | OUT_NEAR},
    };
    view v(DL_PERSPECTIVE);
    for (const auto &c : cases)
        EXPECT_EQ(vv::view_outcode(v.dl, c.vx, c.vy, c.vz), c.code)
            << c.vx << ", " << c.vy << ", " << c.vz;
}

TEST(Outcode, StoredFactorsThatNoFrameSetUpMakes) {
    // A record loaded from a scene file may hold any float before its next
    // displist_before_paint: NaN counts as a zero product, an infinity as
    // the farthest one.
    view v(0);
    v.dl->aspect_x = std::numeric_limits<float>::quiet_NaN();
    v.dl->aspect_z = std::numeric_limits<float>::infinity();
    EXPECT_EQ(vv::view_outcode(v.dl, INT_MAX, 0, 1), OUT_TOP);
    EXPECT_EQ(vv::view_outcode(v.dl, INT_MIN, 0, -1), OUT_BOTTOM);
    EXPECT_EQ(vv::view_outcode(v.dl, 5, 0, 0), 0);
}

struct projection_case {
    uint32_t flags;
    int32_t vx, vy, vz;
    int32_t sx, sy, sz;
};

TEST(Projection, ScreenPositionAndDepth) {
    const uint32_t persp = DL_PERSPECTIVE | DL_DEPTH_OUT, par = DL_DEPTH_OUT;
    const projection_case cases[] = {
        // Perspective: 0 next to the eye, growing with the distance.
        {persp, 1000, 5000, 500, 368, 216, 6},
        {persp, 0, 1000, 500, 320, 120, 1},
        {persp, 0, 20, 5, 320, 180, 0},
        {persp, -1001, 5000, -501, 272, 264, 6},  // fractions dropped toward the centre
        // Parallel: grows toward the viewer, 0 at vy = 10000.
        {par, 1000, 0, 500, 339, 231, 8},
        {par, -1000, 0, -500, 301, 249, 8},
        {par, 0, 10000, 0, 320, 240, 0},
        {par, 0, -20000, 0, 320, 240, 18},
    };
    for (const auto &c : cases) {
        view v(c.flags);
        int32_t sx = -7, sy = -7, sz = -7;
        disp_clipGetScreenCoors(v.dl, &sx, &sy, &sz, c.vx, c.vy, c.vz);
        EXPECT_EQ(sx, c.sx) << c.vx << ", " << c.vy << ", " << c.vz;
        EXPECT_EQ(sy, c.sy) << c.vx << ", " << c.vy << ", " << c.vz;
        EXPECT_EQ(sz, c.sz) << c.vx << ", " << c.vy << ", " << c.vz;
    }
}

TEST(Projection, WithoutDepthOutTheDepthAddressIsNeverTouched) {
    for (uint32_t flags : {0u, DL_PERSPECTIVE}) {
        view v(flags);
        int32_t sx, sy;
        disp_clipGetScreenCoors(v.dl, &sx, &sy, nullptr, 1000, 5000, 500);
        EXPECT_EQ(sx, flags ? 368 : 339);
        int32_t sz = 4711;
        disp_clipGetScreenCoors(v.dl, &sx, &sy, &sz, 1000, 5000, 500);
        EXPECT_EQ(sz, 4711);
    }
}

TEST(Projection, ZeroDivisorsGiveAZeroQuotient) {
    // vy x 200 = 0 (reachable only with a near limit below 1): the point
    // lands on the centre.
    view p(DL_PERSPECTIVE | DL_DEPTH_OUT);
    int32_t sx, sy, sz;
    disp_clipGetScreenCoors(p.dl, &sx, &sy, &sz, 5000, 0, -5000);
    EXPECT_EQ(sx, 320);
    EXPECT_EQ(sy, 240);
    EXPECT_EQ(sz, 0);
    // depth_bias - d = 0 at vy = 40000 in a 500 x 500 window.
    view q(DL_PERSPECTIVE | DL_DEPTH_OUT, 500, 500);
    disp_clipGetScreenCoors(q.dl, &sx, &sy, &sz, 0, 40000, 0);
    EXPECT_EQ(sz, 0);
    disp_clipGetScreenCoors(q.dl, &sx, &sy, &sz, 0, 40040, 0);
    EXPECT_EQ(sz, -50050);  // d = 1001: 50 x 1001 / -1
    // depth_bias + d = 0 in the parallel view: d = -1000 at vy = 62084.
    view r(DL_DEPTH_OUT);
    disp_clipGetScreenCoors(r.dl, &sx, &sy, &sz, 0, 62084, 0);
    EXPECT_EQ(sz, 0);
    // view_size 0 in the parallel view.
    r.dl->view_size = 0;
    disp_clipGetScreenCoors(r.dl, &sx, &sy, &sz, 1000, 0, 1000);
    EXPECT_EQ(sx, 320);
    EXPECT_EQ(sy, 240);
}

TEST(Projection, FarOffPointsAreClampedNotWrapped) {
    view p(DL_PERSPECTIVE | DL_DEPTH_OUT);
    int32_t sx, sy, sz;
    // vx x lens x min_dim leaves even 64 bits here.
    p.dl->lens = INT_MAX;
    disp_clipGetScreenCoors(p.dl, &sx, &sy, &sz, INT_MAX, 1, INT_MIN);
    EXPECT_EQ(sx, INT_MAX);
    EXPECT_EQ(sy, INT_MAX);
    disp_clipGetScreenCoors(p.dl, &sx, &sy, &sz, INT_MIN, 1, INT_MAX);
    EXPECT_EQ(sx, 320 + INT_MIN);
    EXPECT_EQ(sy, 240 - INT_MAX);
    // Beyond 32 bits but within 64 the quotient is exact.
    view q(DL_DEPTH_OUT);
    disp_clipGetScreenCoors(q.dl, &sx, &sy, &sz, INT_MAX, INT_MIN, INT_MIN);
    EXPECT_EQ(sx, 320 + 41231686);  // 2147483647 x 480 / 25000
    EXPECT_EQ(sy, 240 + 41231686);
    for (int32_t a : {INT_MIN, -1, 0, 1, INT_MAX})
        for (int32_t b : {INT_MIN, -1, 0, 1, INT_MAX}) {
            disp_clipGetScreenCoors(p.dl, &sx, &sy, &sz, a, b, a);
            disp_clipGetScreenCoors(q.dl, &sx, &sy, &sz, a, b, a);
        }
}

}  // namespace
