// SPDX-License-Identifier: MIT
// displist_before_paint: the derived limits and scales, and the z-buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "view_fixture.h"

namespace {

using vv_test::view;

// The fields are read right after the view is constructed, so the fixture has already run the
// setup for that window size.
TEST(BeforePaint, DerivedFieldsOfTheWindow) {
    struct {
        int32_t w, h;
        int32_t min_dim;
        float aspect_x, aspect_z;
        int32_t par_lim, persp_lim_x, persp_lim_z;
        float units_per_pixel;
        int32_t par_lim_x, par_lim_z;
    } cases[] = {
        // t = 25000 x 55 / min_dim is truncated before it is scaled, so
        // par_lim_z of 640 x 480 is 13747, not the 13750 of par_lim.
        {640, 480, 480, 0.75f, 1.0f, 13750, 75, 100, 52.083332f, 18329, 13747},
        {800, 600, 600, 0.75f, 1.0f, 13750, 75, 100, 41.666668f, 18328, 13746},
        {300, 300, 300, 1.0f, 1.0f, 13750, 100, 100, 83.333336f, 13749, 13749},
        // 0.7 as a 32-bit float is 0.699999988, so the limit is 69, not 70.
        {10, 7, 7, 0.699999988f, 1.0f, 13750, 69, 100, 3571.4285f, 19642, 13749},
        {7, 10, 7, 1.0f, 0.699999988f, 13750, 100, 69, 3571.4285f, 13749, 19642},
        {1, 1, 1, 1.0f, 1.0f, 13750, 100, 100, 25000.0f, 13750, 13750},
    };
    for (const auto &c : cases) {
        view v(DL_PERSPECTIVE, c.w, c.h);
        const displist *dl = v.dl;
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(dl->min_dim, c.min_dim);
        // The floats are compared exactly on purpose, since the truncated limits below depend on
        // their last bit. Each aspect is min_dim divided by that side, for example 480 / 640 =
        // 0.75, so the shorter side has 1.
        EXPECT_EQ(dl->aspect_x, c.aspect_x);
        EXPECT_EQ(dl->aspect_z, c.aspect_z);
        EXPECT_EQ(dl->par_lim, c.par_lim);
        // For 10 x 7 the product of lens and aspect has to be formed in more than float precision:
        // 100 x 0.699999988 rounded to a float is exactly 70 and would truncate to 70 instead of
        // 69.
        EXPECT_EQ(dl->persp_lim_x, c.persp_lim_x);
        EXPECT_EQ(dl->persp_lim_z, c.persp_lim_z);
        EXPECT_EQ(dl->units_per_pixel, c.units_per_pixel);
        // For 800 x 600, t is 1375000 / 600 = 2291, and the limits are 2291 x 800 / 100 = 18328
        // and 2291 x 600 / 100 = 13746.
        EXPECT_EQ(dl->par_lim_x, c.par_lim_x);
        EXPECT_EQ(dl->par_lim_z, c.par_lim_z);
    }
}

TEST(BeforePaint, ViewSizeAndLensFollowTheRecord) {
    view v(0);
    v.dl->view_size = 500;
    v.dl->lens = 250;
    // Writing view_size or lens changes no derived field by itself; the setup has to run again
    // before they are read.
    displist_before_paint(v.dl);
    // 500 x 55 / 100.
    EXPECT_EQ(v.dl->par_lim, 275);
    EXPECT_EQ(v.dl->persp_lim_x, 187);  // 250 x 0.75 = 187.5
    EXPECT_EQ(v.dl->persp_lim_z, 250);
    EXPECT_EQ(v.dl->units_per_pixel, 500.0f / 480.0f);
    EXPECT_EQ(v.dl->par_lim_x, 364);  // t = 27500 / 480 = 57; 57 x 640 / 100
    EXPECT_EQ(v.dl->par_lim_z, 273);
}

// A z-buffer made by hand around two planes of exactly `cells` cells, so the
// sanitizer sees any write past them.
struct small_zbuffer {
    // The capacity counts the bytes of one plane, four for each cell. The starting size 3 x 2
    // differs from the windows used below, so a changed width or height is noticed.
    explicit small_zbuffer(uint32_t cells) {
        zb.valid = 1;
        zb.color = static_cast<uint32_t *>(vv_test::dirty_malloc(cells * 4));
        zb.depth = static_cast<int32_t *>(vv_test::dirty_malloc(cells * 4));
        zb.capacity = cells * 4;
        zb.width = 3;
        zb.height = 2;
        zb.background = 0x00112233u;
    }
    // The planes belong to this type and the display list only borrows the record. The tests
    // declare it before the view, so it is destroyed after the view that points to it.
    ~small_zbuffer() {
        std::free(zb.color);
        std::free(zb.depth);
    }
    // Copies the colour plane followed by the depth plane, so one comparison covers both.
    std::vector<unsigned char> planes() const {
        std::vector<unsigned char> bytes(2 * zb.capacity);
        std::memcpy(bytes.data(), zb.color, zb.capacity);
        std::memcpy(bytes.data() + zb.capacity, zb.depth, zb.capacity);
        return bytes;
    }
    zbuffer zb;
};

TEST(BeforePaint, WithoutTheZBufferFlagTheZBufferIsUntouched) {
    small_zbuffer z(64);
    // Both copies are taken before the view exists, so a change made at any later step would show.
    const zbuffer record = z.zb;
    const auto planes = z.planes();
    view v(DL_PERSPECTIVE | DL_DEPTH_OUT, 8, 4);
    v.dl->zbuffer = &z.zb;
    displist_before_paint(v.dl);
    EXPECT_EQ(std::memcmp(&z.zb, &record, sizeof record), 0);
    EXPECT_EQ(z.planes(), planes);
}

TEST(BeforePaint, WithTheZBufferFlagTheZBufferTakesTheWindowAndIsCleared) {
    // The window takes 8 x 4 = 32 of the 40 cells. The last 8 have to keep the 0xA5 filler, which
    // shows that clearing goes by the window and not by the capacity.
    small_zbuffer z(40);
    view v(DL_ZBUFFER, 8, 4);
    v.dl->zbuffer = &z.zb;
    displist_before_paint(v.dl);
    EXPECT_EQ(z.zb.width, 8);
    EXPECT_EQ(z.zb.height, 4);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(z.zb.color[i], 0x00112233u) << i;
        EXPECT_EQ(z.zb.depth[i], ZB_EMPTY_DEPTH) << i;
    }
    for (int i = 32; i < 40; ++i) {
        EXPECT_EQ(z.zb.color[i], 0xA5A5A5A5u) << i;
        EXPECT_EQ(static_cast<uint32_t>(z.zb.depth[i]), 0xA5A5A5A5u) << i;
    }
}

TEST(BeforePaint, AWindowLargerThanThePlanesIsNotCleared) {
    // The z-buffer takes the size, but nothing is cleared (nor drawn) until
    // the window fits its planes again.
    for (auto [w, h] : {std::pair{9, 5}, {100000, 1}, {-8, 4}, {INT_MAX, INT_MAX}}) {
        small_zbuffer z(40);
        const auto planes = z.planes();
        view v(DL_ZBUFFER, w, h);
        v.dl->zbuffer = &z.zb;
        displist_before_paint(v.dl);
        EXPECT_EQ(z.zb.width, w);
        EXPECT_EQ(z.zb.height, h);
        EXPECT_EQ(z.planes(), planes) << w << " x " << h;
    }
}

// No results are compared with fixed values here; the test passes when each step runs to its end
// and the vertex count keeps its bound.
TEST(BeforePaint, DegenerateWindowsAndSettingsDoNotFault) {
    struct {
        int32_t w, h, view_size, lens, near_persp;
    } cases[] = {
        {0, 0, 25000, 100, 20},       {0, 480, 25000, 100, 20},    {640, 0, 25000, 100, 20},
        {-640, 480, 25000, 100, 20},  {640, -480, 25000, 100, 20}, {1, 1, 25000, 100, 20},
        {100000, 1, 25000, 100, 20},  {1, 100000, 25000, 100, 20}, {640, 480, 25000, 0, 20},
        {640, 480, 25000, 100, 0},    {640, 480, 0, 100, 20},      {640, 480, INT_MAX, INT_MAX, 0},
        {INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MIN},             {INT_MAX, -1, -1, -1, -1},
    };
    for (uint32_t flags : {0u, DL_PERSPECTIVE | DL_DEPTH_OUT | DL_ZBUFFER}) {
        for (const auto &c : cases) {
            view v(flags, c.w, c.h);
            v.dl->view_size = c.view_size;
            v.dl->lens = c.lens;
            v.dl->near_persp = c.near_persp;
            // The constructor ran the setup with the default settings, so it is repeated for the
            // changed ones.
            displist_before_paint(v.dl);
            // A frame in that view: points inside, outside and behind the
            // eye, transformed, projected and clipped.
            for (int32_t x : {0, 1000, -30000, INT_MAX, INT_MIN})
                for (int32_t y : {0, 5000, -1000})
                    v.add(x, y, x / 2);
            v.transform();
            // The pointers are collected once all 15 points are in the table, and go to the
            // clipper as one closed polygon.
            std::vector<point_rec *> all;
            for (int32_t i = 0; i < v.dl->point_count; ++i) all.push_back(&v.pt(i));
            std::vector<clip_vertex> out(4 * all.size());
            std::vector<int32_t> depths(4 * all.size());
            const int32_t n = disp_clipObject_slow(v.dl, all.data(), static_cast<int32_t>(all.size()),
                                                   out.data(), depths.data(), 1);
            EXPECT_LE(n, static_cast<int32_t>(4 * all.size()));
        }
    }
}

TEST(BeforePaint, OneByOneAndVeryWideWindows) {
    view one(0, 1, 1);
    EXPECT_EQ(one.dl->min_dim, 1);
    EXPECT_EQ(one.dl->units_per_pixel, 25000.0f);
    // In perspective a smaller limit means a wider view: at depth 10000 a limit of 75 puts the
    // side plane near 110 x 10000 / 75 = 14667. That is why the limit of the long side shrinks
    // with the aspect.
    view wide(DL_PERSPECTIVE, 100000, 1);
    EXPECT_EQ(wide.dl->min_dim, 1);
    EXPECT_EQ(wide.dl->aspect_x, 1.0f / 100000.0f);
    EXPECT_EQ(wide.dl->persp_lim_x, 0);  // 100 x 0.00001 truncates to 0
    EXPECT_EQ(wide.dl->persp_lim_z, 100);
}

// In plain float arithmetic 0 / 0 would be NaN and 25000 / 0 infinity. NaN equals nothing, itself
// included, so these comparisons would fail on either.
TEST(BeforePaint, AnEmptyWindowGivesZeroForTheRealQuotients) {
    view v(0, 0, 480);
    EXPECT_EQ(v.dl->min_dim, 0);
    EXPECT_EQ(v.dl->aspect_x, 0.0f);
    EXPECT_EQ(v.dl->aspect_z, 0.0f);
    EXPECT_EQ(v.dl->units_per_pixel, 0.0f);
    EXPECT_EQ(v.dl->persp_lim_x, 0);
    EXPECT_EQ(v.dl->par_lim_x, 0);  // t = 1375000 / 0 is 0
}

}  // namespace
