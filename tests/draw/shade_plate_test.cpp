// SPDX-License-Identifier: MIT
// displist_shade_plate: one flat shade per plate from the light.
#include <gtest/gtest.h>

#include <climits>

#include "draw_scene.h"

namespace {

using draw_test::record;
using draw_test::scene;
using draw_test::view_point;

// Put in the shade field before a call, so that a call that writes nothing can be told from one
// that stores a shade.
constexpr int32_t untouched = 0x5A5A5A5A;

// Vertices whose normal N = (100, 0, 0) points along +vx.
const view_point along_x[] = {{5, 0, 10}, {5, 10, 10}, {5, 10, 0}};

struct light {
    float x, y, z, len;
};

void set_light(displist *dl, light l) {
    dl->light_x = l.x;
    dl->light_y = l.y;
    dl->light_z = l.z;
    dl->light_len = l.len;
}

int32_t shade(uint32_t flags, const view_point (&v)[3], light l, int32_t first, int32_t count) {
    scene s(flags);
    set_light(s.dl, l);
    record plate(44);
    draw_test::write_plate(plate.get(), s.points({v[0], v[1], v[2]}));
    vv::store_i32(plate.get(), vv::obj::shade, untouched);
    displist_shade_plate(s.dl, plate.get(), first, count);
    return plate.i32(vv::obj::shade);
}

struct shade_case {
    const char *what;
    light l;
    int32_t range_shade;  // first 32, count 16
    int32_t seven_level;  // DL_DEPTH_OUT
};

// The cosine is N . L / (|N| len). For the light (0.5, 0, 0) of length 1 that is 50 / 100 = 0.5:
// the range gives 32 + trunc(7.5) = 39, the seven levels 1 + trunc(6 x 0.5) = 4. A cosine of
// 0.16666 gives 1 + trunc(0.99996) = 1, so rounding to nearest would fail here. Zero and negative
// cosines get the lowest shade.
TEST(ShadePlate, ShadeFollowsTheCosineToTheLight) {
    const view_point collinear[] = {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}};
    const shade_case table[] = {
        {"parallel to the light, c = 1", {1, 0, 0, 1}, 47, 7},
        {"c = 0.5: 32 + trunc(15 x 0.5)", {0.5f, 0, 0, 1}, 39, 4},
        {"c = 0.5 from a long light vector", {2, 0, 0, 4}, 39, 4},
        {"c just below 1/6 of the way", {0.16666f, 0, 0, 1}, 34, 1},
        {"perpendicular, c = 0", {0, 1, 0, 1}, 32, 1},
        {"facing away, c = -1", {-1, 0, 0, 1}, 32, 1},
        {"light of no length", {1, 0, 0, 0}, 32, 1},
    };
    for (const shade_case &c : table) {
        EXPECT_EQ(shade(0, along_x, c.l, 32, 16), c.range_shade) << c.what;
        EXPECT_EQ(shade(DL_DEPTH_OUT, along_x, c.l, 32, 16), c.seven_level) << c.what;
        // Seven-level mode ignores the range.
        EXPECT_EQ(shade(DL_DEPTH_OUT, along_x, c.l, -1000, 3), c.seven_level) << c.what;
    }
    EXPECT_EQ(shade(0, collinear, {1, 0, 0, 1}, 32, 16), 32);
    EXPECT_EQ(shade(DL_DEPTH_OUT, collinear, {1, 0, 0, 1}, 32, 16), 1);
}

// The shading normal comes from the same exact edges as the back-face test:
// a plate whose edges need 33 bits is shaded as the side that the test sees,
// as a small plate of the same shape is, where 32-bit edges would wrap and
// turn it round.  The default light (0.433, 0.866, 0.25) points away from
// the viewer: a face toward the viewer gets the lowest of the seven levels.
TEST(ShadePlate, LongEdgesAreShadedAsTheBackFaceTestSeesThem) {
    constexpr int32_t far = 1500000000;
    struct { const char *what; view_point v[3]; int32_t visible, seven_level; } cases[] = {
        {"front, 3 000 000 000 across", {{-far, 0, 0}, {far, 0, 0}, {far, 0, -10}}, 1, 1},
        {"back, 3 000 000 000 across",  {{far, 0, -10}, {far, 0, 0}, {-far, 0, 0}}, 0, 6},
        {"front, 3 across",             {{-1, 0, 0}, {2, 0, 0}, {2, 0, -10}},       1, 1},
        {"back, 3 across",              {{2, 0, -10}, {2, 0, 0}, {-1, 0, 0}},       0, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scene s(DL_DEPTH_OUT);
        record plate(44);
        draw_test::write_plate(plate.get(), s.points({c.v[0], c.v[1], c.v[2]}));
        EXPECT_EQ(displist_IsVisible(s.dl, plate.get()), c.visible);
        displist_shade_plate(s.dl, plate.get(), 0, 0);
        EXPECT_EQ(plate.i32(vv::obj::shade), c.seven_level);
    }
}

// The light vector points from the scene toward the light, in view space:
// the default one (elevation 60) lies behind the scene, so a face turned
// straight toward the viewer gets the lowest shade, and the elevation
// mirrored toward the viewer lights it.
TEST(ShadePlate, TheDefaultLightIsBehindTheScene) {
    struct { const char *what; int32_t azim, elev, seven_level; } cases[] = {
        {"the default, 30 / 60",       30, 60,   1},
        {"mirrored to the viewer",     30, -60,  6},
        {"from the upper left, front", 135, -45, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scene s(DL_DEPTH_OUT);
        displist_init_light(s.dl, c.azim, c.elev);
        record plate(44);
        // N = (0, -30, 0): toward the viewer, who looks along +vy.
        draw_test::write_plate(plate.get(), s.points({{-1, 5, 0}, {2, 5, 0}, {2, 5, -10}}));
        ASSERT_EQ(displist_IsVisible(s.dl, plate.get()), 1);
        displist_shade_plate(s.dl, plate.get(), 0, 0);
        EXPECT_EQ(plate.i32(vv::obj::shade), c.seven_level);
    }
}

TEST(ShadePlate, CosineRoundedAboveOneGivesTheTopShadeNotOnePast) {
    // N = (300, 400, 0) against the float light (0.6, 0.8, 0) of length 1:
    // the floats are a little long, c = 1.0000000238 before the clamp.
    const view_point v[] = {{10, 80, 50}, {50, 50, 50}, {50, 50, 60}};
    const light l = {0.6f, 0.8f, 0, 1};
    // count - 1 is 2^26 = 67108864, and 67108864 x 1.0000000238 is about 67108865.6, which
    // truncates to one past the top. With 16 shades the excess is far below one and would not
    // show.
    const int32_t count = (1 << 26) + 1;  // enough entries for the excess to show
    EXPECT_EQ(shade(0, v, l, 0, count), count - 1);
    EXPECT_EQ(shade(0, v, l, 100, 16), 115);
    EXPECT_EQ(shade(DL_DEPTH_OUT, v, l, 0, 0), 7);
}

TEST(ShadePlate, DegenerateRanges) {
    const light l = {1, 0, 0, 1};
    EXPECT_EQ(shade(0, along_x, l, 32, 1), 32);
    // At c = 1 a k of -1 would give 31, a shade below first.
    EXPECT_EQ(shade(0, along_x, l, 32, 0), 32);        // k = -1 becomes 0
    EXPECT_EQ(shade(0, along_x, l, INT_MAX, 2), INT_MIN);  // first + 1 wraps
    EXPECT_EQ(shade(0, along_x, l, 0, INT_MIN), INT_MAX);  // count - 1 wraps
}

// The first three vertices set the shade, and each listing of a point adds it once to that point's
// sum and count. Point 0 is in quad once and in twice two times: 3 x 39 = 117 over 3. Point 3 gets
// 39 from quad and 32 three times from flat. Point 4 is in no plate and stays at zero.
TEST(ShadePlate, EveryListedVertexReceivesTheShade) {
    scene s(0);
    set_light(s.dl, {0.5f, 0, 0, 1});
    auto p = s.points({{5, 0, 10}, {5, 10, 10}, {5, 10, 0}, {5, 0, 0}, {99, 99, 99}});
    record quad(44), twice(44), flat(44);
    draw_test::write_plate(quad.get(), {p[0], p[1], p[2], p[3]});
    draw_test::write_plate(twice.get(), {p[0], p[1], p[2], p[0]});
    displist_shade_plate(s.dl, quad.get(), 32, 16);
    displist_shade_plate(s.dl, twice.get(), 32, 16);
    // Collinear first vertices: the lowest shade, still handed out.
    draw_test::write_plate(flat.get(), {p[3], p[3], p[3], p[2]});
    displist_shade_plate(s.dl, flat.get(), 32, 16);
    struct { int32_t sum, count; } want[] = {
        {39 + 39 + 39, 3}, {39 + 39, 2}, {39 + 39 + 32, 3}, {39 + 32 * 3, 4}, {0, 0}};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s.dl->points[i].shade_sum, want[i].sum) << "point " << i;
        EXPECT_EQ(s.dl->points[i].shade_count, want[i].count) << "point " << i;
    }
}

TEST(ShadePlate, UnalignedRecord) {
    scene s(0);
    // With an odd record size, neighbouring records in a table cannot both be word-aligned, so
    // fields have to be loaded without relying on alignment.
    s.dl->object_size = 45;
    set_light(s.dl, {0.5f, 0, 0, 1});
    auto p = s.points({{5, 0, 10}, {5, 10, 10}, {5, 10, 0}});
    record plate(45, 1);
    draw_test::write_plate(plate.get(), {p[0], p[1], p[2], p[1]});
    displist_shade_plate(s.dl, plate.get(), 32, 16);
    EXPECT_EQ(plate.i32(vv::obj::shade), 39);
    EXPECT_EQ(s.dl->points[p[1]].shade_sum, 78);
    EXPECT_EQ(s.dl->points[p[1]].shade_count, 2);
}

// Bad indices are skipped one by one while the valid ones still receive the shade. A count the
// record cannot hold hands out nothing, not even to the indices that are there. The last case
// shows that the same setup does light a good plate.
TEST(ShadePlate, RecordsWithoutANormalGetTheLowestShade) {
    struct bad_case {
        const char *what;
        std::vector<int32_t> indices;
        // Stored as the record's vertex count whatever the number of indices, so a record can
        // claim more or fewer than it was given.
        int32_t count;
        int32_t shade;
        int32_t received;  // vertices whose accumulators grew
    };
    // Points 0 to 2 are the plate along x, fully lit at 47.
    const bad_case table[] = {
        {"two vertices", {0, 1, 2}, 2, 32, 2},
        {"a negative first index", {0, -1, 2}, 3, 32, 2},
        {"an index at point_count", {3, 1, 2}, 3, 32, 2},  // record 3 names no point
        {"an index far outside the table", {0, 1, 5000000}, 3, 32, 2},
        {"a count beyond the record", {0, 1, 2, 0}, 5, 32, 0},
        {"a negative count", {0, 1, 2}, -1, 32, 0},
        {"no vertex", {0, 1, 2}, 0, 32, 0},
        {"a good plate", {0, 1, 2}, 3, 47, 3},
    };
    for (const bad_case &c : table) {
        scene s(0);
        set_light(s.dl, {1, 0, 0, 1});
        s.points({along_x[0], along_x[1], along_x[2]});
        point_reset_shade(s.dl->points, 4);  // record 3 too, unused but allocated
        record plate(44);
        draw_test::write_plate(plate.get(), c.indices, c.count);
        displist_shade_plate(s.dl, plate.get(), 32, 16);
        EXPECT_EQ(plate.i32(vv::obj::shade), c.shade) << c.what;
        int32_t received = 0;
        // Record 3 is summed as well, so a shade handed to an index equal to point_count would be
        // noticed.
        for (int32_t i = 0; i < 4; ++i) received += s.dl->points[i].shade_count;
        EXPECT_EQ(received, c.received) << c.what;
    }
}

TEST(ShadePlate, NothingIsWrittenWithoutRoomOrRecord) {
    scene s(0);
    set_light(s.dl, {1, 0, 0, 1});
    auto p = s.points({along_x[0], along_x[1], along_x[2]});
    record plate(44);
    draw_test::write_plate(plate.get(), p);
    vv::store_i32(plate.get(), vv::obj::shade, untouched);
    // Only the size stated by the display list shrinks. The buffer keeps its 44 bytes, so the
    // shade field can still be read back.
    s.dl->object_size = 27;  // no room for the shade
    displist_shade_plate(s.dl, plate.get(), 32, 16);
    EXPECT_EQ(plate.i32(vv::obj::shade), untouched);
    displist_shade_plate(s.dl, nullptr, 32, 16);
    displist_shade_plate(nullptr, plate.get(), 32, 16);
    EXPECT_EQ(plate.i32(vv::obj::shade), untouched);
    // No point table: the lowest shade, handed to no one.
    s.dl->object_size = 44;
    point_rec *points = s.dl->points;
    // The pointer is put back before the loop below reads the points through it. With the table
    // this plate would get 47, so 32 shows that no normal was used.
    s.dl->points = nullptr;
    displist_shade_plate(s.dl, plate.get(), 32, 16);
    s.dl->points = points;
    EXPECT_EQ(plate.i32(vv::obj::shade), 32);
    for (int32_t i : p) EXPECT_EQ(s.dl->points[i].shade_count, 0);
}

}  // namespace
