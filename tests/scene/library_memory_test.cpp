// SPDX-License-Identifier: MIT
// vv_malloc and vv_free, the library's own heap for hosts of another C
// runtime: tables from vv_malloc are released by the library, and vv_free
// releases what the library hands over.
#include <gtest/gtest.h>

#include <cstdint>

#include "vivavoru61.h"

namespace {

TEST(LibraryMemory, TablesFromVvMallocAreReleasedByTheLibrary) {
    displist *dl = displist_create(nullptr);
    dl->points = static_cast<point_rec *>(vv_malloc(3 * sizeof(point_rec)));
    dl->objects = vv_malloc(44);
    ASSERT_NE(dl->points, nullptr);
    ASSERT_NE(dl->objects, nullptr);
    // A host's table: the library trusts the counts the host keeps.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(point_add(dl->points, &dl->point_count, i, i, i), i);
    EXPECT_EQ(object_gen_vector(dl->objects, &dl->object_count, 44, 0, 0, 2, 0, OBJ_VECTOR), 0);
    displist_reset(dl, 0);  // the library's free on blocks of its malloc
    EXPECT_EQ(dl->points, nullptr);
    dl->points = static_cast<point_rec *>(vv_malloc(0));  // 0 bytes is still a block
    EXPECT_NE(dl->points, nullptr);
    displist_destroy(&dl);
    vv_free(nullptr);
}

// A table of the library's keeps its capacity recorded until the library
// releases it; vv_free is such a release, so the address is forgotten and
// no later block there is taken for a table of 2 points.  The freed
// address is only looked up, never read.
TEST(LibraryMemory, VvFreeForgetsTheCapacityOfATableOfTheLibrary) {
    point_rec *table = nullptr;
    ASSERT_EQ(point_init(&table, 2), 1);
    EXPECT_NE(point_get_ptr(table, 1), nullptr);
    EXPECT_EQ(point_get_ptr(table, 2), nullptr);  // beyond the library's table
    const uintptr_t at = reinterpret_cast<uintptr_t>(table);
    vv_free(table);
    EXPECT_NE(point_get_ptr(reinterpret_cast<point_rec *>(at), 2), nullptr);
}

}  // namespace
