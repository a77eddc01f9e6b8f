// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

// Leaves a freed 0xA5 block of a display list's size at the head of the
// allocator's free list, so that a create that forgot to clear its record
// shows 0xA5 bytes instead of fresh zero pages.
void dirty_the_heap() {
    for (int i = 0; i < 4; ++i) std::free(vv_test::dirty_malloc(sizeof(displist)));
}

TEST(DisplistCreate, EveryFieldHasItsDefault) {
    zbuffer *zb = reinterpret_cast<zbuffer *>(static_cast<uintptr_t>(0x1234560));
    for (zbuffer *arg : {static_cast<zbuffer *>(nullptr), zb}) {
        dirty_the_heap();
        displist *dl = displist_create(arg);
        ASSERT_NE(dl, nullptr);

        displist want;
        std::memset(&want, 0, sizeof want);  // padding of 64-bit builds too
        want.object_size = 44;
        want.flags = 0x16;
        want.light_elev = 60;
        want.light_azim = 30;
        want.light_x = 0.433012694f;
        want.light_y = 0.866025388f;
        want.light_z = 0.25f;
        want.light_len = 1.0f;
        want.lens = 100;
        want.near_persp = 20;
        want.view_size = 25000;
        want.near_par = -20000;
        want.aux1 = 1000;
        want.depth_bias = 1000;
        want.depth_scale = 50;
        want.aux2 = 6;
        want.aux3 = 5;
        want.width = 1;
        want.height = 1;
        want.zbuffer = arg;
        want.rounding[0] = 0.5f;
        want.rounding[1] = -0.5f;

        EXPECT_EQ(dl->light_x, want.light_x);
        EXPECT_EQ(dl->light_y, want.light_y);
        EXPECT_EQ(dl->light_z, want.light_z);
        EXPECT_EQ(dl->light_len, want.light_len);
        EXPECT_EQ(dl->flags, 0x16u);
        EXPECT_EQ(dl->zbuffer, arg);
        // Every other byte, the zero ones included.
        const unsigned char *got = reinterpret_cast<const unsigned char *>(dl);
        const unsigned char *exp = reinterpret_cast<const unsigned char *>(&want);
        for (size_t b = 0; b < sizeof want; ++b) EXPECT_EQ(got[b], exp[b]) << "byte " << b;

        displist_destroy(&dl);
    }
}

TEST(DisplistCreate, SinesAndCosinesWaitForSetAngles) {
    displist *dl = displist_create(nullptr);
    EXPECT_EQ(dl->rot_cos, 0);
    EXPECT_EQ(dl->elev_cos, 0);
    EXPECT_TRUE(dl->flags & DL_ANGLES_SET);  // reported as set nonetheless
    displist_destroy(&dl);
}

struct DisplistTables : ::testing::Test {
    displist *dl = displist_create(nullptr);
    void SetUp() override {
        ASSERT_EQ(point_init(&dl->points, 4), 1);
        ASSERT_EQ(object_init(&dl->objects, 4, dl->object_size), 1);
        point_add(dl->points, &dl->point_count, 1, 2, 3);
        dl->object_count = 2;
        dl->scale = 7.0f;
    }
    void TearDown() override { displist_destroy(&dl); }
};

TEST_F(DisplistTables, ResetKeepingTablesEmptiesThemOnly) {
    point_rec *points = dl->points;
    void *objects = dl->objects;
    displist_reset(dl, 1);
    EXPECT_EQ(dl->points, points);
    EXPECT_EQ(dl->objects, objects);
    EXPECT_EQ(dl->point_count, 0);
    EXPECT_EQ(dl->object_count, 0);
    EXPECT_EQ(dl->scale, 7.0f);  // settings stay
}

TEST_F(DisplistTables, ResetWithKeepZeroReleasesBothTables) {
    displist_reset(dl, 0);  // ASan reports a leak if a table is not freed
    EXPECT_EQ(dl->points, nullptr);
    EXPECT_EQ(dl->objects, nullptr);
    EXPECT_EQ(dl->point_count, 0);
    EXPECT_EQ(dl->object_count, 0);
    displist_reset(dl, 0);  // null tables: nothing to release
}

TEST(DisplistDestroy, NullsTheReferenceAndLeavesTheZbuffer) {
    zbuffer zb{};
    zb.width = 9;
    displist *dl = displist_create(&zb);
    ASSERT_EQ(point_init(&dl->points, 2), 1);
    displist_destroy(&dl);
    EXPECT_EQ(dl, nullptr);
    EXPECT_EQ(zb.width, 9);
    displist_destroy(&dl);       // null reference
    displist_destroy(nullptr);   // null address
}

TEST(DisplistSetSize, StoresWithoutTest) {
    displist *dl = displist_create(nullptr);
    displist_set_size(dl, 640, 480);
    EXPECT_EQ(dl->width, 640);
    EXPECT_EQ(dl->height, 480);
    displist_set_size(dl, -5, 0);
    EXPECT_EQ(dl->width, -5);
    EXPECT_EQ(dl->height, 0);
    displist_destroy(&dl);
}

}  // namespace
