#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "platform/memory.h"
#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

using vv::load_i32;
using vv::load_u16;

TEST(ObjectInit, AllocatesAndResets) {
    void *table = reinterpret_cast<void *>(1);  // overwritten, never freed
    int32_t count = 5;
    ASSERT_EQ(object_init(&table, 3, 44), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_GE(vv::platform::usable_size(table), 3u * 44);
    EXPECT_EQ(object_get_ptr(table, 2, 44), static_cast<char *>(table) + 88);
    EXPECT_EQ(object_get_ptr(table, 1, 45), static_cast<char *>(table) + 45);
    EXPECT_EQ(object_get_ptr(nullptr, 1, 44), nullptr);

    void *kept = table;
    object_reset(&table, &count, 7);
    EXPECT_EQ(table, kept);
    EXPECT_EQ(count, 0);
    object_reset(&table, &count, 0);
    EXPECT_EQ(table, nullptr);
    object_reset(&table, &count, 0);  // nothing to release
}

TEST(ObjectInit, RefusesSizesThatCannotBeAllocated) {
    struct { int32_t n, size; } table[] = {
        {-1, 44}, {3, -44}, {INT32_MIN, 44}, {INT32_MAX, INT32_MAX},
    };
    for (auto c : table) {
        // A product this large exceeds a 32-bit address space only.
        if (c.n == INT32_MAX && sizeof(void *) > 4) continue;
        void *t = reinterpret_cast<void *>(1);
        EXPECT_EQ(object_init(&t, c.n, c.size), 0) << c.n << " x " << c.size;
        EXPECT_EQ(t, nullptr);
    }
}

}  // namespace
