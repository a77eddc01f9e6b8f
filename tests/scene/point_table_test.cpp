// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

// A table over 0xA5 bytes, so that nothing passes because memory was zero.
struct PointTable : ::testing::Test {
    // This block comes from malloc and not from point_init, so TearDown gives it back with free
    // instead of point_reset.
    point_rec *table = static_cast<point_rec *>(vv_test::dirty_malloc(8 * sizeof(point_rec)));
    int32_t count = 0;
    void TearDown() override { std::free(table); }
};

TEST_F(PointTable, AdditionsGetIndicesInOrder) {
    EXPECT_EQ(point_add(table, &count, 10, -20, 30), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(point_add(table, &count, 4, 5, 6), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(table[0].x, 10);
    EXPECT_EQ(table[0].y, -20);
    EXPECT_EQ(table[0].z, 30);
    EXPECT_EQ(table[0].extra, 256);
    // Only x, y, z and extra are written.
    point_rec dirty;
    // A whole record filled with the fixture's byte gives the expected value of an untouched field
    // whatever its type or width.
    std::memset(&dirty, 0xA5, sizeof dirty);
    EXPECT_EQ(table[0].sx, dirty.sx);
    EXPECT_EQ(table[0].outcode, dirty.outcode);
    EXPECT_EQ(table[0].shade_sum, dirty.shade_sum);
    EXPECT_EQ(point_get_ptr(table, 1), &table[1]);
    // Index 7 is the last of the eight records and was never added: the lookup is not given the
    // count, so it cannot be limited by it.
    EXPECT_EQ(point_get_ptr(table, 7), &table[7]);
}

TEST_F(PointTable, NullTableAddsNothing) {
    // A refused addition returns 0, which is also the index of a first record. Starting from 3
    // tells the two apart: success would return 3 and raise the count to 4.
    count = 3;
    EXPECT_EQ(point_add(nullptr, &count, 1, 2, 3), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(point_get_ptr(nullptr, 2), nullptr);
    // Neither call returns anything to check; the test passes if they come back without following
    // the null pointers, although the length is 5.
    point_distribute(nullptr, nullptr, 5, 1);
    point_reset_shade(nullptr, 5);
}

TEST_F(PointTable, DistributeAddsOncePerListedIndex) {
    // The accumulators still hold 0xA5 bytes, and point_distribute adds to what is there, so they
    // must be cleared first.
    point_reset_shade(table, 8);
    // Index 0 is listed twice, so record 0 gets 5 + 5 = 10 and a count of 2; record 2 gets 5 once
    // and record 1 nothing.
    const int32_t plate[] = {0, 2, 0};
    point_distribute(table, plate, 3, 5);
    EXPECT_EQ(table[0].shade_sum, 10);
    EXPECT_EQ(table[0].shade_count, 2);
    EXPECT_EQ(table[1].shade_sum, 0);
    EXPECT_EQ(table[1].shade_count, 0);
    EXPECT_EQ(table[2].shade_sum, 5);
    EXPECT_EQ(table[2].shade_count, 1);
    point_distribute(table, plate, 0, 5);
    point_distribute(table, plate, -1, 5);
    EXPECT_EQ(table[0].shade_sum, 10);
}

TEST_F(PointTable, ResetShadeTouchesOnlyTheAccumulatorsOfTheFirstN) {
    // The fourth record is filled like the others but lies just past the 3 that are reset, so a
    // reset running one too far would show in it.
    for (int32_t i = 0; i < 4; ++i) point_add(table, &count, i, i, i);
    point_reset_shade(table, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].shade_sum, 0);
        EXPECT_EQ(table[i].shade_count, 0);
        EXPECT_EQ(table[i].x, i);
        EXPECT_EQ(table[i].extra, 256);
        EXPECT_EQ(table[i].vy, static_cast<int32_t>(0xA5A5A5A5u));
    }
    EXPECT_EQ(table[3].shade_sum, static_cast<int32_t>(0xA5A5A5A5u));
    EXPECT_EQ(table[3].shade_count, static_cast<int32_t>(0xA5A5A5A5u));
}

TEST(PointInit, AllocatesAndResets) {
    point_rec *table = reinterpret_cast<point_rec *>(1);  // overwritten, never freed
    int32_t count = 5;
    ASSERT_EQ(point_init(&table, 3), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(count, 5);  // not touched
    EXPECT_EQ(point_get_ptr(table, 2), table + 2);
    EXPECT_EQ(point_get_ptr(table, 3), nullptr);  // beyond the library's table

    point_rec *kept = table;
    // The last argument chooses between keeping and releasing the block and is not a new size:
    // after 1, two additions still fit, while 0 frees the table and nulls the pointer.
    point_reset(&table, &count, 1);
    EXPECT_EQ(table, kept);
    EXPECT_EQ(count, 0);
    point_add(table, &count, 7, 7, 7);
    EXPECT_EQ(point_add(table, &count, 1, 2, 3), 1);
    count = 0;
    EXPECT_EQ(point_add(table, &count, 9, 8, 7), 0);  // record 0 is overwritten
    EXPECT_EQ(table[0].x, 9);

    point_reset(&table, &count, 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(count, 0);
    point_reset(&table, &count, 0);  // nothing to release
}

TEST(PointInit, RefusesSizesThatCannotBeAllocated) {
    for (int32_t n : {-1, INT32_MIN, INT32_MAX}) {
        // 52 x INT32_MAX bytes exceed a 32-bit address space only.
        if (n == INT32_MAX && sizeof(void *) > 4) continue;
        // Starting from a non-null value proves that a failed point_init stores null itself.
        point_rec *table = reinterpret_cast<point_rec *>(1);
        EXPECT_EQ(point_init(&table, n), 0) << n;
        EXPECT_EQ(table, nullptr) << n;
    }
}

// A table of the library holds what point_init was asked for: an addition
// past it is refused, and AddressSanitizer sees no write beyond it.
TEST(PointCapacity, AdditionPastTheBlockIsRefused) {
    point_rec *table = nullptr;
    int32_t count = 0;
    ASSERT_EQ(point_init(&table, 5), 1);
    const int32_t capacity = 5;
    for (int32_t i = 0; i < capacity; ++i) ASSERT_EQ(point_add(table, &count, i, i, i), i);
    EXPECT_EQ(point_add(table, &count, 1, 1, 1), 0);
    EXPECT_EQ(count, capacity);
    // Both counts are unusable as an index: INT32_MAX could not be incremented without overflow,
    // and -1 would address the record before the table.
    count = INT32_MAX;
    EXPECT_EQ(point_add(table, &count, 1, 1, 1), 0);
    count = -1;
    EXPECT_EQ(point_add(table, &count, 1, 1, 1), 0);
    EXPECT_EQ(count, -1);
    point_reset(&table, &count, 0);
}

TEST(PointCapacity, AccumulatorsOutsideTheBlockAreLeftAlone) {
    point_rec *table = nullptr;
    ASSERT_EQ(point_init(&table, 2), 1);
    point_reset_shade(table, 2);
    point_reset_shade(table, INT32_MAX);  // stops at the end of the block
    // Only 1 and 0 are inside the two-record block. The valid 0 comes last to show that bad
    // indices are skipped and do not end the loop.
    const int32_t indices[] = {1, -1, 1000000, INT32_MIN, INT32_MAX, 0};
    point_distribute(table, indices, 6, 3);
    EXPECT_EQ(table[0].shade_sum, 3);
    EXPECT_EQ(table[1].shade_sum, 3);
    EXPECT_EQ(table[1].shade_count, 1);
    int32_t count = 0;
    point_reset(&table, &count, 0);
}

TEST(DisplistAdd, ConvertsRealsAndAppends) {
    displist *dl = displist_create(nullptr);
    EXPECT_EQ(displist_add(dl, 1, 2, 3), 0);  // no table yet
    EXPECT_EQ(dl->point_count, 0);
    ASSERT_EQ(point_init(&dl->points, 4), 1);
    dl->scale = 1.0f;
    // Record 0 is taken first so that the next success returns 1, distinct from the 0 of a
    // refusal.
    point_add(dl->points, &dl->point_count, 0, 0, 0);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where truncation or rounding to
    // even would give 2 and -2.
    EXPECT_EQ(displist_add(dl, 2.5f, -2.5f, 0.4f), 1);
    EXPECT_EQ(dl->point_count, 2);
    EXPECT_EQ(dl->points[1].x, 3);
    EXPECT_EQ(dl->points[1].y, -3);
    EXPECT_EQ(dl->points[1].z, 0);
    EXPECT_EQ(dl->points[1].extra, 256);
    displist_destroy(&dl);
}

}  // namespace
