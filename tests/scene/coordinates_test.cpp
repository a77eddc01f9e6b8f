// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "vivavoru61.h"

namespace {

// Checks the conversions between real and world coordinates, displist_real_to_int and
// displist_int_to_real, through the origin, scale and rounding fields of a display list. Each test
// gets a fresh list from the fixture, which destroys it afterwards. A new list has scale 0, so the
// tests set the scale before they convert.
struct Coordinates : ::testing::Test {
    displist *dl = displist_create(nullptr);
    void TearDown() override { displist_destroy(&dl); }
    // Converts along x only; the starting -7 is no expected result, so an output left unwritten
    // shows.
    int32_t world_x(float real) {
        int32_t x = -7, y = -7, z = -7;
        displist_real_to_int(dl, &x, &y, &z, real, 0.0f, 0.0f);
        return x;
    }
};

// (real - origin) * scale rounded half away from zero, the sign taken from
// the difference.
TEST_F(Coordinates, RealToWorldRounding) {
    // With scale -1, 2.5 becomes -2.5, but the positive difference still adds 0.5, giving -2 and
    // not -3.
    struct { float origin, scale, real; int32_t world; } table[] = {
        {0, 1, 2.5f, 3},       {0, 1, -2.5f, -3},     {0, 1, 2.4f, 2},
        {0, 1, -2.4f, -2},     {0, 1, 0.0f, 0},       {0, 1, -0.0f, 0},
        {0, 10, 0.25f, 3},     {0, 10, -0.25f, -3},   {12.5f, 2, 10.0f, -5},
        {0, -1, 2.5f, -2},     {0, -1, -2.5f, 2},     {0, 0, 123.0f, 0},
        {0, 0, -1e30f, 0},
    };
    for (auto c : table) {
        dl->origin_x = c.origin;
        dl->scale = c.scale;
        EXPECT_EQ(world_x(c.real), c.world) << c.real << " scale " << c.scale;
    }
}

TEST_F(Coordinates, DifferenceIsAFloat) {
    // 3 - 1e-8 is 3 as a float: the tiny origin is lost before scaling.
    dl->origin_x = 1e-8f;
    dl->scale = 1e8f;
    // Carried in double, the difference would give 299999999.
    EXPECT_EQ(world_x(3.0f), 300000000);
}

TEST_F(Coordinates, EachAxisHasItsOwnOrigin) {
    displist_set_origin(dl, 1.0f, 2.0f, -3.0f);
    EXPECT_EQ(dl->origin_x, 1.0f);
    EXPECT_EQ(dl->origin_y, 2.0f);
    EXPECT_EQ(dl->origin_z, -3.0f);
    dl->scale = 100.0f;
    int32_t x, y, z;
    // One real value on three different origins exposes swapped axes.
    displist_real_to_int(dl, &x, &y, &z, 1.5f, 1.5f, 1.5f);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, -50);
    EXPECT_EQ(z, 450);
}

TEST_F(Coordinates, RoundingValuesAreReadFromTheRecord) {
    dl->scale = 1.0f;
    dl->rounding[0] = 0.0f;
    dl->rounding[1] = 0.0f;
    EXPECT_EQ(world_x(2.9f), 2);
    EXPECT_EQ(world_x(-2.9f), -2);
}

// Converting an out-of-range float to int is undefined in C++, so the limits must be applied
// before the cast.
TEST_F(Coordinates, OutOfRangeWorldValuesSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    dl->scale = 1.0f;
    EXPECT_EQ(world_x(3e9f), INT32_MAX);
    EXPECT_EQ(world_x(-3e9f), INT32_MIN);
    EXPECT_EQ(world_x(inf), INT32_MAX);
    EXPECT_EQ(world_x(-inf), INT32_MIN);
    EXPECT_EQ(world_x(nan), 0);
    dl->scale = inf;
    EXPECT_EQ(world_x(0.0f), 0);  // 0 * inf is NaN
    dl->scale = 1e30f;
    EXPECT_EQ(world_x(1.0f), INT32_MAX);
}

TEST_F(Coordinates, WorldToReal) {
    float x, y, z;
    dl->scale = 2.0f;
    displist_int_to_real(dl, &x, &y, &z, 3, -3, 0);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -1.5f);
    EXPECT_EQ(z, 0.0f);
    displist_set_origin(dl, 12.5f, 0.0f, -1.0f);
    // World values are divided by the scale before the origin is added: 25 / 2 + 12.5 is 25.
    displist_int_to_real(dl, &x, &y, &z, 25, 25, 25);
    EXPECT_EQ(x, 25.0f);
    EXPECT_EQ(y, 12.5f);
    EXPECT_EQ(z, 11.5f);
}

TEST_F(Coordinates, WorldToRealWithScaleZeroGivesTheOrigin) {
    displist_set_origin(dl, 1.0f, -2.0f, 3.5f);
    dl->scale = 0.0f;
    float x, y, z;
    // Plain division by 0 would give infinity for 100 and NaN for 0.
    displist_int_to_real(dl, &x, &y, &z, 100, INT32_MIN, 0);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 3.5f);
}

}  // namespace
