// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <utility>

#include "vivavoru61.h"

namespace {

// Checks the view settings of a display list: angles, light, view size, pan, eye position and the
// mapping from window pixels to view coordinates. Each test gets a fresh list, made with the
// fixture and destroyed in TearDown. The tests change it through the library or by writing fields
// directly, then compare fields and getter results with tables of exact values. ViewCoord builds
// on the same fixture and adds a window size and a scale, which its pixel tests need.
struct Displist : ::testing::Test {
    displist *dl = displist_create(nullptr);
    void TearDown() override { displist_destroy(&dl); }
};

// Scaled sine and cosine of every listed angle: T(v) = trunc(v * 1000 + 0.5),
// so negative values land one nearer zero than rounding would.
TEST_F(Displist, AngleTable) {
    // The reduced angle is the remainder by 360 with its sign kept, so -390 becomes -30 while -270
    // stays. For 210 degrees the sine gives -500 + 0.5 = -499.5, cut to -499; for 30 degrees 500.5
    // is cut to 500.
    struct { int32_t angle, reduced, sin, cos; } table[] = {
        {0, 0, 0, 1000},      {360, 0, 0, 1000},      {30, 30, 500, 866},
        {45, 45, 707, 707},   {60, 60, 866, 500},     {90, 90, 1000, 0},
        {120, 120, 866, -499}, {135, 135, 707, -706}, {150, 150, 500, -865},
        {180, 180, 0, -999},  {210, 210, -499, -865}, {270, 270, -999, 0},
        {300, 300, -865, 500}, {359, 359, -16, 1000}, {-30, -30, -499, 866},
        {-90, -90, -999, 0},  {390, 30, 500, 866},    {-390, -30, -499, 866},
        {-720, 0, 0, 1000},   {-270, -270, 1000, 0},
    };
    for (auto c : table) {
        // As rotation, with a fixed elevation, and as elevation.
        displist_set_angles(dl, c.angle, 45);
        EXPECT_EQ(dl->rot_angle, c.reduced) << c.angle;
        EXPECT_EQ(dl->rot_sin, c.sin) << c.angle;
        EXPECT_EQ(dl->rot_cos, c.cos) << c.angle;
        // The fixed 45 degrees must still give 707, which shows that the two angles do not write
        // into each other's fields.
        EXPECT_EQ(dl->elev_sin, 707);
        displist_set_angles(dl, 45, c.angle);
        EXPECT_EQ(dl->elev_angle, c.reduced) << c.angle;
        EXPECT_EQ(dl->elev_sin, c.sin) << c.angle;
        EXPECT_EQ(dl->elev_cos, c.cos) << c.angle;
        EXPECT_EQ(dl->rot_sin, 707);
    }
}

TEST_F(Displist, SetAnglesSetsOnlyTheAnglesFlag) {
    dl->flags = 0x80000001u;
    displist_set_angles(dl, 390, -30);
    // Only the bit of value 2 is added; the highest and lowest bits set beforehand survive.
    EXPECT_EQ(dl->flags, 0x80000003u);
    EXPECT_EQ(dl->rot_angle, 30);
    EXPECT_EQ(dl->elev_angle, -30);
    displist_set_angles(dl, INT32_MIN, INT32_MAX);  // remainders -128 and 127
    // 360 * 5965232 is 2147483520, which leaves 128 of 2^31 and 127 of 2^31 - 1.
    EXPECT_EQ(dl->rot_angle, -128);
    EXPECT_EQ(dl->elev_angle, 127);
}

TEST_F(Displist, GetAnglesReportsReducedAnglesAndClearsAngleFlag) {
    dl->angle_flag = 5;
    displist_set_angles(dl, -390, 720);
    // Neither expected result is 1, so an output that was not written is noticed.
    int32_t rot = 1, elev = 1;
    displist_get_angles(dl, &rot, &elev);
    EXPECT_EQ(rot, -30);
    EXPECT_EQ(elev, 0);
    EXPECT_EQ(dl->angle_flag, 0);
}

TEST_F(Displist, LightVectors) {
    // y is the sine of the elevation; its cosine is shared out to x and z by the cosine and sine
    // of the azimuth. For 30/60 that is x = 0.5 * 0.866 = 0.433 and z = 0.5 * 0.5 = 0.25.
    struct { int32_t azim, elev; float x, y, z, len; } table[] = {
        {30, 60, 0.433012694f, 0.866025388f, 0.25f, 1.0f},
        {0, 0, 1.0f, 0.0f, 0.0f, 1.0f},
        {45, 45, 0.5f, 0.707106769f, 0.5f, 1.0f},
    };
    for (auto c : table) {
        displist_init_light(dl, c.azim, c.elev);
        EXPECT_EQ(dl->light_azim, c.azim);
        EXPECT_EQ(dl->light_elev, c.elev);
        float x = -9, y = -9, z = -9;
        displist_get_light(dl, &x, &y, &z);
        EXPECT_EQ(x, c.x) << c.azim << "/" << c.elev;
        EXPECT_EQ(y, c.y) << c.azim << "/" << c.elev;
        EXPECT_EQ(z, c.z) << c.azim << "/" << c.elev;
        EXPECT_EQ(dl->light_len, c.len) << c.azim << "/" << c.elev;
    }
}

TEST_F(Displist, SetLightReadsTheAnglesFromTheRecord) {
    // Elevation 90 is straight along the depth axis, up to the error of the
    // library's degree constant; angles are not reduced.
    dl->light_elev = 90 + 360;
    dl->light_azim = 0;
    displist_set_light(dl);
    EXPECT_EQ(dl->light_y, 1.0f);
    EXPECT_NEAR(dl->light_x, 0.0f, 1e-8f);
    EXPECT_NE(dl->light_x, 0.0f);
    // Exactly zero, unlike x: the tiny cosine of the elevation is multiplied by the sine of
    // azimuth 0.
    EXPECT_EQ(dl->light_z, 0.0f);
    EXPECT_EQ(dl->light_len, 1.0f);
}

TEST_F(Displist, ViewSizeClamp) {
    struct { int32_t in, out; } table[] = {
        {499, 500}, {500, 500}, {12345, 12345}, {50000, 50000}, {50001, 50000},
        {INT32_MIN, 500}, {INT32_MAX, 50000},
    };
    for (auto c : table) {
        displist_set_view_size(dl, c.in);
        EXPECT_EQ(dl->view_size, c.out) << c.in;
    }
}

TEST_F(Displist, PanClampsEachAxisOnItsOwn) {
    // The limit is 18500 either way. Rows with one value in range, such as 7 or -3, show that
    // clamping one axis leaves the other alone.
    struct { int32_t x, z, want_x, want_z; } table[] = {
        {18500, -18500, 18500, -18500}, {18501, -20000, 18500, -18500},
        {INT32_MIN, 7, -18500, 7},      {-3, INT32_MIN, -3, -18500},
        {INT32_MAX, INT32_MIN, 18500, -18500},
    };
    for (auto c : table) {
        displist_set_pan(dl, c.x, c.z);
        int32_t x = 0, z = 0;
        displist_get_pan(dl, &x, &z);
        EXPECT_EQ(x, c.want_x) << c.x;
        EXPECT_EQ(z, c.want_z) << c.z;
        EXPECT_EQ(dl->pan_x, c.want_x);
        EXPECT_EQ(dl->pan_z, c.want_z);
    }
}

TEST_F(Displist, EyeGetters) {
    dl->eye_x = 1, dl->eye_y = -2, dl->eye_z = 3;
    dl->dest_x = 40, dl->dest_y = 50, dl->dest_z = -60;
    int32_t x, y, z;
    displist_get_eye_loc(dl, &x, &y, &z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(z, 3);
    displist_get_eye_dest(dl, &x, &y, &z);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(z, -60);
}

// A 640 x 480 window with view size 25000: 25000 / 480 units per pixel.
struct ViewCoord : Displist {
    void SetUp() override {
        displist_set_size(dl, 640, 480);
        // Set by hand, as the mapping reads the scale from this field; the tests below depend on
        // this exact float.
        dl->units_per_pixel = 25000.0f / 480;
    }
    std::pair<int32_t, int32_t> at(int32_t px, int32_t py) {
        int32_t x = 0, z = 0;
        displist_get_view_coord(dl, &x, &z, px, py);
        return {x, z};
    }
};

using xz = std::pair<int32_t, int32_t>;

TEST_F(ViewCoord, PixelsOfA640By480Window) {
    EXPECT_EQ(dl->units_per_pixel, 52.083332f);
    // 240 pixels come to about 12499.9997, because the float scale is slightly below 25000 / 480,
    // and are cut to 12499. Rounding that product to a float first would give 12500. Pixel rows
    // count downwards and z upwards, hence the opposite signs.
    EXPECT_EQ(at(0, 0), xz(-16666, 12499));
    EXPECT_EQ(at(320, 240), xz(0, 0));
    EXPECT_EQ(at(640, 480), xz(16666, -12499));
    EXPECT_EQ(at(321, 239), xz(52, 52));
    dl->pan_x = 100;
    dl->pan_z = -100;
    EXPECT_EQ(at(0, 0), xz(-16566, 12399));
    EXPECT_EQ(at(320, 240), xz(100, -100));
    // The pan is added after the offset is cut to an integer: 52 - 100 = -48. Cutting the sum,
    // about -47.9, would give -47.
    EXPECT_EQ(at(321, 239), xz(152, -48));
}

TEST_F(ViewCoord, OddWidthHasTheSameCentre) {
    displist_set_size(dl, 641, 481);
    // The centre is the size halved as an integer: 641 / 2 = 320 and 481 / 2 = 240.
    EXPECT_EQ(at(320, 240), xz(0, 0));
    EXPECT_EQ(at(321, 239), xz(52, 52));
}

TEST_F(ViewCoord, FarOutsideTheWindowSaturates) {
    EXPECT_EQ(at(INT32_MAX, INT32_MIN), xz(INT32_MAX, INT32_MAX));
    EXPECT_EQ(at(INT32_MIN, INT32_MAX), xz(INT32_MIN, INT32_MIN));
    dl->pan_x = 18500;  // the pan cannot wrap a saturated value around
    dl->pan_z = -18500;
    EXPECT_EQ(at(INT32_MAX, INT32_MAX), xz(INT32_MAX, INT32_MIN));
    dl->units_per_pixel = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(at(5, 5), xz(18500, -18500));  // NaN offsets count as 0
}

}  // namespace
