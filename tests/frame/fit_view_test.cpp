// SPDX-License-Identifier: MIT
// vvf_fit_view, vvf_aim and vvf_turntable_angles: the mesh fills the
// picture less its margin, from every angle the fit was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "frame/mesh_fixtures.h"

namespace {

using vv_test::cube;
using vv_test::loaded;

struct Extent {
    int32_t low_x = INT_MAX, high_x = INT_MIN, low_y = INT_MAX, high_y = INT_MIN;
    bool all_inside = true;
};

// Where the points land on the screen from the angles, the camera placed
// by vvf_aim.
Extent screen_extent(displist *dl, const vvf_view &view, const std::vector<int32_t> &angles) {
    Extent e;
    for (size_t a = 0; a + 1 < angles.size(); a += 2) {
        vvf_aim(dl, &view, angles[a], angles[a + 1]);
        displist_before_paint(dl);
        displist_transform_point_all(dl);
        for (int32_t i = 0; i < dl->point_count; ++i) {
            const point_rec &p = dl->points[i];
            e.all_inside &= p.outcode == 0;
            e.low_x = std::min(e.low_x, p.sx), e.high_x = std::max(e.high_x, p.sx);
            e.low_y = std::min(e.low_y, p.sy), e.high_y = std::max(e.high_y, p.sy);
        }
    }
    return e;
}

TEST(FitView, TheMeshFillsThePictureLessTheMargin) {
    struct Case {
        const char *what;
        bool perspective;
        double distance;
        uint32_t flags;
    } cases[] = {
        {"parallel", false, 0, 0},
        {"perspective at a distance, lens fitted", true, 4000, 0},
        {"perspective, nearest distance for the lens", true, 0, 0},
    };
    const std::vector<int32_t> angles = {30, 25, 120, 25, 210, 25, 300, 25};
    for (const Case &c : cases) {
        loaded l(cube().view());
        displist *dl = l.dl;
        displist_set_size(dl, 400, 300);
        if (c.perspective) dl->flags |= DL_PERSPECTIVE, dl->lens = 200;
        vvf_view view{};
        ASSERT_EQ(vvf_fit_view(dl, angles.data(), 4, 0.05, c.distance, c.flags, &view), 1) << c.what;
        if (c.perspective) {
            EXPECT_EQ(dl->lens, view.lens) << c.what;
        } else {
            EXPECT_EQ(dl->view_size, view.view_size) << c.what;
        }
        const Extent e = screen_extent(dl, view, angles);
        EXPECT_TRUE(e.all_inside) << c.what;
        // Inside the margin of 20 x 15 pixels, and touching it on a side
        // of the width or of the height (within the rounding of the fit).
        EXPECT_GE(e.low_x, 20 - 1) << c.what;
        EXPECT_LE(e.high_x, 380 + 1) << c.what;
        EXPECT_GE(e.low_y, 15 - 1) << c.what;
        EXPECT_LE(e.high_y, 285 + 1) << c.what;
        const int32_t slack = std::min({e.low_x - 20, 380 - e.high_x, e.low_y - 15, 285 - e.high_y});
        EXPECT_LE(slack, 6) << c.what;
    }
}

// The parallel view holds at most 50000 units across and cuts what lies
// nearer than near_par (-20000): a cube whose bounding sphere passes either
// is framed as far as the view allows, and the fit says so.
TEST(FitView, AParallelViewTooSmallForTheMeshIsReported) {
    struct Case {
        int32_t radius;
        int32_t result;
    } cases[] = {
        {18000, 1},  // the render tool's radius: whole from every angle
        {25000, 2},  // fits across, but corners reach past the near limit
        {40000, 2},  // needs more than 50000 units across
    };
    const int32_t angles[] = {30, 20, 200, -40};
    const vv_test::test_mesh box = cube();
    for (const Case &c : cases) {
        vvf_mesh m = box.view();
        m.radius = c.radius;
        loaded l(m);
        displist_set_size(l.dl, 160, 120);
        vvf_view view{};
        EXPECT_EQ(vvf_fit_view(l.dl, angles, 2, 0.05, 0, 0, &view), c.result) << c.radius;
        EXPECT_EQ(l.dl->view_size, view.view_size) << c.radius;
        EXPECT_LE(view.view_size, 50000) << c.radius;
    }
}

TEST(FitView, KeptSettingsStayAndTheAnglesComeBack) {
    loaded l(cube().view());
    displist *dl = l.dl;
    displist_set_size(dl, 400, 300);
    displist_set_angles(dl, 10, 20);
    displist_set_view_size(dl, 7777);
    const int32_t angles[] = {200, -30};
    vvf_view view{};
    ASSERT_EQ(vvf_fit_view(dl, angles, 1, 0.05, 0, VVF_FIT_KEEP_SIZE | VVF_FIT_KEEP_PAN, &view), 1);
    EXPECT_EQ(dl->view_size, 7777);
    EXPECT_NE(view.view_size, 7777);
    EXPECT_EQ(dl->rot_angle, 10);
    EXPECT_EQ(dl->elev_sin, 342);
}

TEST(FitView, Refusals) {
    loaded l(cube().view());
    displist *dl = l.dl;
    displist_set_size(dl, 400, 300);
    const int32_t angles[] = {30, 25};
    vvf_view view{};
    const displist before = *dl;
    EXPECT_EQ(vvf_fit_view(nullptr, angles, 1, 0.05, 0, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, nullptr, 1, 0.05, 0, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.05, 0, 0, nullptr), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 0, 0.05, 0, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, VVF_FIT_MAX_ANGLES + 1, 0.05, 0, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.5, 0, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, NAN, 0, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.05, -1, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.05, INFINITY, 0, &view), 0);
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.05, 0, 0x80, &view), 0);
    dl->flags |= DL_PERSPECTIVE;
    dl->lens = 0;
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.05, 0, 0, &view), 0);
    dl->flags = before.flags;
    dl->lens = before.lens;
    dl->width = 0;
    EXPECT_EQ(vvf_fit_view(dl, angles, 1, 0.05, 0, 0, &view), 0);
    dl->width = before.width;
    EXPECT_EQ(std::memcmp(&before, dl, sizeof before), 0);
    EXPECT_EQ(vvf_aim(nullptr, &view, 0, 0), 0);
    EXPECT_EQ(vvf_aim(dl, nullptr, 0, 0), 0);
}

// A point count beyond the library's point table is capped at it: the fit
// is that of the points the table holds, in both views.
TEST(FitView, APointCountBeyondTheLibrarysTableIsCapped) {
    for (uint32_t perspective : {0u, uint32_t{DL_PERSPECTIVE}}) {
        for (int32_t beyond : {1, 1000, INT32_MAX}) {
            const int32_t angles[] = {30, 25, 200, -40};
            vvf_view want{}, got{};
            loaded a(cube().view()), b(cube().view());
            for (displist *dl : {a.dl, b.dl}) {
                displist_set_size(dl, 400, 300);
                dl->flags |= perspective;
            }
            ASSERT_EQ(vvf_fit_view(a.dl, angles, 2, 0.05, 0, 0, &want), 1);
            const int32_t points = b.dl->point_count;
            b.dl->point_count = int32_t(std::min<int64_t>(int64_t{points} + beyond, INT32_MAX));
            ASSERT_EQ(vvf_fit_view(b.dl, angles, 2, 0.05, 0, 0, &got), 1) << beyond;
            b.dl->point_count = points;
            EXPECT_EQ(got.view_size, want.view_size) << beyond;
            EXPECT_EQ(got.lens, want.lens) << beyond;
            EXPECT_EQ(got.eye_distance, want.eye_distance) << beyond;
            EXPECT_EQ(got.shift_x, want.shift_x) << beyond;
        }
    }
}

TEST(FitView, AnEyeBeyondTheRangeIsClamped) {
    displist *dl = displist_create(nullptr);
    dl->flags |= DL_PERSPECTIVE;
    vvf_view view{};
    view.eye_distance = 1e12;
    view.centre[2] = NAN;
    ASSERT_EQ(vvf_aim(dl, &view, 0, 0), 1);  // looking along +y: the eye far behind
    EXPECT_EQ(dl->eye_y, INT32_MIN);
    EXPECT_EQ(dl->eye_x, 0);
    EXPECT_EQ(dl->eye_z, 0);  // NaN
    displist_destroy(&dl);
}

TEST(TurntableAngles, EveryFrameOrAnEvenSample) {
    struct Case {
        int32_t frames, room, count, second_rotation, last_rotation;
    } cases[] = {
        {1, 10, 1, -1, 30},
        {4, 10, 4, 120, 300},
        {72, 100, 72, 35, 30 + 355},
        {73, 100, 37, 39, 30 + 360 * 72 / 73},  // every second frame
        {8, 3, 3, 75, 120},                      // as many as there is room for
    };
    for (const Case &c : cases) {
        std::vector<int32_t> out(2 * size_t(c.room), -7);
        const int32_t n = vvf_turntable_angles(out.data(), c.room, 30, 25, c.frames);
        EXPECT_EQ(n, c.count) << c.frames;
        if (n > 1) {
            EXPECT_EQ(out[2], c.second_rotation) << c.frames;
        }
        EXPECT_EQ(out[2 * (n - 1)], c.last_rotation) << c.frames;
        EXPECT_EQ(out[1], 25);
    }
    int32_t out[2];
    EXPECT_EQ(vvf_turntable_angles(nullptr, 1, 0, 0, 1), 0);
    EXPECT_EQ(vvf_turntable_angles(out, 0, 0, 0, 1), 0);
    EXPECT_EQ(vvf_turntable_angles(out, 1, 0, 0, 0), 0);
}

}  // namespace
