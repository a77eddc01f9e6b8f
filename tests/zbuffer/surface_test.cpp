// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/screen.h"
#include "support/test_support.h"
#include "vivavoru61.h"
#include "zbuffer/zb_surface.h"
#if !defined(_WIN32)
#include "vivavoru61_platform.h"
#endif

namespace {

// Checks how the z-buffer record is sized, created, replaced, cleared and freed, and the depth
// test of a single cell write. Plane capacity follows the screen and not the requested width and
// height, so the tests change the reported screen to force a replacement and change the record's
// own fields to probe the clearing limits. Planes are first filled with this value, which differs
// from the backgrounds and the empty depth used here, so a cell that still holds it was not
// written.
constexpr uint32_t sentinel = 0x5A5A5A5Au;

// The plane size the screen that the platform reports asks for.
uint32_t expected_size() {
    // Four is added to each side, and then columns and rows get their minimum separately: an 800 x
    // 100 screen gives 804 x 600 cells of 4 bytes. The sums are 64-bit, so adding 4 cannot
    // overflow.
    int32_t w = 0, h = 0;
    vv::platform::screen_size(&w, &h);
    int64_t columns = w + int64_t{4} < 800 ? 800 : w + int64_t{4};
    int64_t rows = h + int64_t{4} < 600 ? 600 : h + int64_t{4};
    return static_cast<uint32_t>(columns * rows * 4);
}

// Capacity counts the bytes of one plane, hence the division by 4 to get cells. Both planes must
// be present.
void fill_planes(zbuffer *zb, uint32_t value) {
    std::fill_n(zb->color, zb->capacity / 4, value);
    std::fill_n(reinterpret_cast<uint32_t *>(zb->depth), zb->capacity / 4, value);
}

TEST(ZbufferSize, FollowsTheScreenThePlatformReports) {
    EXPECT_EQ(zbuffer_get_size(), expected_size());
}

#if !defined(_WIN32)
// The screen size set by these tests outlives them, so TearDown puts a common one back, also after
// a failed assertion has ended a test early.
class ScreenSize : public ::testing::Test {
protected:
    void TearDown() override { platform_set_screen_size(1920, 1080); }
};

TEST_F(ScreenSize, PlaneSizeTable) {
    struct { int32_t w, h; uint32_t bytes; } cases[] = {
        {640, 480, 1920000},   // the floor of 800 x 600
        {796, 596, 1920000},   // the sums are compared: exactly 800 x 600
        {797, 597, 801 * 601 * 4},
        {800, 600, 1942464},
        {1024, 768, 3174464},
        {1280, 1024, 5279808},
        {1920, 1080, 1924 * 1084 * 4},
        {800, 100, 804 * 600 * 4},
        {0, 0, 1920000},       // stored as 1 x 1
    };
    // The expected bytes are written out and do not come from expected_size; 1024 x 768, for
    // example, is 1028 * 772 * 4 = 3174464.
    for (auto c : cases) {
        platform_set_screen_size(c.w, c.h);
        EXPECT_EQ(zbuffer_get_size(), c.bytes) << c.w << " x " << c.h;
    }
}

TEST_F(ScreenSize, APlaneSizeBeyond32BitsIsZeroAndCreationFails) {
    // 40004 * 30004 is about 1.2 billion cells, which fits 32 bits, but the 4801120064 bytes do
    // not.
    platform_set_screen_size(40000, 30000);
    EXPECT_EQ(zbuffer_get_size(), 0u);
    EXPECT_EQ(zbuffer_create(), nullptr);
    EXPECT_EQ(zbuffer_init(nullptr, 10, 10, 0), nullptr);
    // Adding 4 already leaves the signed 32-bit range here, and the byte count passes 2^64.
    platform_set_screen_size(INT32_MAX, INT32_MAX);
    EXPECT_EQ(zbuffer_get_size(), 0u);
}

TEST_F(ScreenSize, InitReplacesOnlyARecordTooSmallForTheScreen) {
    platform_set_screen_size(640, 480);
    zbuffer *zb = zbuffer_init(nullptr, 100, 50, 3);
    ASSERT_NE(zb, nullptr);
    EXPECT_EQ(zb->capacity, 1920000u);

    platform_set_screen_size(796, 596);  // the same plane size
    EXPECT_EQ(zbuffer_init(zb, 700, 500, 4), zb);
    platform_set_screen_size(320, 200);  // smaller: the planes never shrink
    EXPECT_EQ(zbuffer_init(zb, 10, 10, 5), zb);
    EXPECT_EQ(zb->capacity, 1920000u);

    platform_set_screen_size(1024, 768);
    // The new screen needs 3174464 bytes and the record has 1920000, so a different record comes
    // back. From here on only the returned pointer may be used or destroyed.
    zbuffer *grown = zbuffer_init(zb, 1024, 768, 6);  // zb is freed here
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->capacity, 3174464u);
    EXPECT_EQ(grown->width, 1024);
    EXPECT_EQ(grown->color[1024 * 768 - 1], 6u);
    zbuffer_destroy(&grown);
}
#endif

TEST(ZbufferCreate, RecordAfterCreation) {
    zbuffer *zb = zbuffer_create();
    ASSERT_NE(zb, nullptr);
    EXPECT_EQ(zb->valid, 1u);
    EXPECT_EQ(zb->capacity, zbuffer_get_size());
    EXPECT_NE(zb->color, nullptr);
    EXPECT_NE(zb->depth, nullptr);
    EXPECT_EQ(zb->width, 0);
    EXPECT_EQ(zb->height, 0);
    EXPECT_EQ(zb->background, 0u);
    // Destroying takes the address of the pointer and sets it to null, which is what makes the
    // repeated call below harmless.
    zbuffer_destroy(&zb);
    EXPECT_EQ(zb, nullptr);
    zbuffer_destroy(&zb);  // a second call does nothing
    EXPECT_EQ(zb, nullptr);
    zbuffer_destroy(nullptr);
}

// Only the two plane pointers are set, so releasing the record can depend on no other field.
TEST(ZbufferDestroy, FreesARecordWithAnAbsentPlane) {
    auto *zb = static_cast<zbuffer *>(vv_test::dirty_malloc(sizeof(zbuffer)));
    zb->color = static_cast<uint32_t *>(std::malloc(64));
    zb->depth = nullptr;
    zbuffer_destroy(&zb);
    EXPECT_EQ(zb, nullptr);
}

TEST(ZbufferInit, CreatesSetsAndClears) {
    zbuffer *zb = zbuffer_init(nullptr, 30, 20, 0x00FF8040u);
    ASSERT_NE(zb, nullptr);
    EXPECT_EQ(zb->width, 30);
    EXPECT_EQ(zb->height, 20);
    EXPECT_EQ(zb->background, 0x00FF8040u);
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(zb->color[i], 0x00FF8040u) << i;
        ASSERT_EQ(zb->depth[i], ZB_EMPTY_DEPTH) << i;
    }
    zbuffer_destroy(&zb);
}

TEST(ZbufferInit, KeepsARecordAtLeastAsLargeAsTheScreenNeeds) {
    zbuffer *zb = zbuffer_create();
    ASSERT_NE(zb, nullptr);
    fill_planes(zb, sentinel);
    // A 10 x 5 surface uses cells 0 to 49, so cell 50 is the first that must keep its old value.
    EXPECT_EQ(zbuffer_init(zb, 10, 5, 2), zb);
    EXPECT_EQ(zb->color[49], 2u);
    EXPECT_EQ(zb->color[50], sentinel);
    EXPECT_EQ(zbuffer_init(zb, 200, 100, 8), zb);  // other dimensions: the same record
    EXPECT_EQ(zb->width, 200);
    EXPECT_EQ(zb->color[19999], 8u);

    // Only the number changes, not the planes. The small surface still fits them, and the true
    // capacity is put back before the record is freed.
    zb->capacity += 4;  // larger than needed is kept too
    EXPECT_EQ(zbuffer_init(zb, 200, 100, 8), zb);
    zb->capacity -= 4;
    zbuffer_destroy(&zb);
}

TEST(ZbufferInit, ReplacesARecordSmallerThanTheScreenNeeds) {
    // A record one cell short of the plane size, as an older, smaller
    // screen would have left it.
    auto *small = static_cast<zbuffer *>(vv_test::dirty_malloc(sizeof(zbuffer)));
    small->valid = 1;
    small->capacity = zbuffer_get_size() - 4;
    small->color = static_cast<uint32_t *>(std::malloc(small->capacity));
    small->depth = static_cast<int32_t *>(std::malloc(small->capacity));
    // Width, height and background were not set above, so the call has to supply them itself. The
    // planes come from malloc because ownership passes to the library.
    zbuffer *zb = zbuffer_init(small, 10, 5, 1);  // frees `small`
    ASSERT_NE(zb, nullptr);
    EXPECT_EQ(zb->capacity, zbuffer_get_size());
    EXPECT_EQ(zb->width, 10);
    EXPECT_EQ(zb->depth[49], ZB_EMPTY_DEPTH);
    zbuffer_destroy(&zb);
}

// zbuffer_init sizes the planes for the screen, or for the window asked for
// when that needs more: the record it returns always holds its width x
// height cells, cleared.  A window whose planes would not fit in 32 bits is
// refused, and the record handed in stays as it was.
TEST(ZbufferInit, PlanesHoldTheWindowAskedForAndAtLeastTheScreen) {
    int32_t sw = 0, sh = 0;
    vv::platform::screen_size(&sw, &sh);
    const uint32_t screen = expected_size();
    // The planes for a window alone, with the margin and the floor.
    auto window = [](int64_t w, int64_t h) {
        return uint32_t(std::max<int64_t>(w + 4, 800) * std::max<int64_t>(h + 4, 600) * 4);
    };
    struct { const char *what; int32_t w, h; uint32_t bytes; } cases[] = {
        {"within the screen",        100,      50,       screen},
        {"the screen",               sw,       sh,       screen},
        {"wider, as few cells",      sw + 600, 10,       std::max(screen, window(sw + 600, 10))},
        {"wider and higher",         sw + 576, sh + 432, window(sw + 576, sh + 432)},
        {"1600 x 1200",              1600,     1200,     std::max(screen, window(1600, 1200))},
        {"no cells",                 -5,       10,       screen},
        {"beyond 32 bits",           40000,    30000,    0},
        {"as wide as can be",        INT32_MAX, 1,       0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        zbuffer *zb = zbuffer_init(nullptr, c.w, c.h, 0x00ABCDEFu);
        if (c.bytes == 0) {
            EXPECT_EQ(zb, nullptr);
            continue;
        }
        ASSERT_NE(zb, nullptr);
        EXPECT_EQ(zb->capacity, c.bytes);
        EXPECT_EQ(zb->width, c.w);
        EXPECT_EQ(zb->height, c.h);
        if (c.w > 0 && c.h > 0) {
            // The last pixel of the picture lies in the planes, cleared.
            const size_t last = size_t(c.w) * size_t(c.h) - 1;
            EXPECT_EQ(zb->color[last], 0x00ABCDEFu);
            EXPECT_EQ(zb->depth[last], ZB_EMPTY_DEPTH);
            EXPECT_TRUE(vv::zb_drawable(zb));
        }
        zbuffer_destroy(&zb);
    }
}

TEST(ZbufferInit, GrowsARecordForALargerWindowAndKeepsItWhenRefused) {
    zbuffer *zb = zbuffer_init(nullptr, 10, 10, 1);
    ASSERT_NE(zb, nullptr);
    int32_t sw = 0, sh = 0;
    vv::platform::screen_size(&sw, &sh);
    zbuffer *grown = zbuffer_init(zb, sw + 100, sh + 100, 2);  // zb is freed here
    ASSERT_NE(grown, nullptr);
    EXPECT_GE(grown->capacity, uint32_t(sw + 100) * uint32_t(sh + 100) * 4);
    EXPECT_EQ(grown->color[size_t(sw + 100) * size_t(sh + 100) - 1], 2u);
    // Back to a small window: the same record, the planes never shrink.
    const uint32_t capacity = grown->capacity;
    EXPECT_EQ(zbuffer_init(grown, 10, 10, 3), grown);
    EXPECT_EQ(grown->capacity, capacity);
    // A window that cannot be sized leaves the record as it was.
    EXPECT_EQ(zbuffer_init(grown, 40000, 30000, 4), nullptr);
    EXPECT_EQ(grown->width, 10);
    EXPECT_EQ(grown->background, 3u);
    EXPECT_EQ(grown->capacity, capacity);
    zbuffer_destroy(&grown);
}

// Gives each test a fresh record with both planes full of the sentinel and a background that has
// not been applied yet. Width and height are still 0 after creation, so a test sets them before it
// expects a reset to write anything.
class ClearedSurface : public ::testing::Test {
protected:
    void SetUp() override {
        zb = zbuffer_create();
        ASSERT_NE(zb, nullptr);
        fill_planes(zb, sentinel);
        zb->background = 0x11223344u;
    }
    void TearDown() override { zbuffer_destroy(&zb); }
    // Scans the full capacity and not just width times height, so a stray write anywhere in either
    // plane is noticed.
    bool untouched() const {
        for (uint32_t i = 0; i < zb->capacity / 4; ++i)
            if (zb->color[i] != sentinel || static_cast<uint32_t>(zb->depth[i]) != sentinel) return false;
        return true;
    }
    zbuffer *zb = nullptr;
};

TEST_F(ClearedSurface, ResetClearsTheFirstWidthTimesHeightCellsOnly) {
    zb->width = 10;
    zb->height = 5;
    zbuffer_reset(zb);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(zb->color[i], 0x11223344u) << i;
        EXPECT_EQ(zb->depth[i], ZB_EMPTY_DEPTH) << i;
    }
    for (int i = 50; i < 200; ++i) {
        EXPECT_EQ(zb->color[i], sentinel) << i;
        EXPECT_EQ(static_cast<uint32_t>(zb->depth[i]), sentinel) << i;
    }
}

TEST_F(ClearedSurface, EachResetClearsItsOwnPlane) {
    zb->width = 4;
    zb->height = 2;
    zbuffer_reset_color(zb);
    EXPECT_EQ(zb->color[7], 0x11223344u);
    // Read before the depth reset, this shows that the colour reset left the depth plane alone.
    EXPECT_EQ(static_cast<uint32_t>(zb->depth[7]), sentinel);
    zbuffer_reset_depth(zb);
    EXPECT_EQ(zb->depth[7], ZB_EMPTY_DEPTH);
    EXPECT_EQ(zb->color[8], sentinel);
}

TEST_F(ClearedSurface, WholePlanesAreCleared) {
    // One row as long as the plane makes the cell count equal the capacity exactly, the largest
    // size that must still be cleared.
    zb->width = static_cast<int32_t>(zb->capacity / 4);
    zb->height = 1;
    zbuffer_reset(zb);
    EXPECT_EQ(zb->color[zb->capacity / 4 - 1], 0x11223344u);
    EXPECT_EQ(zb->depth[zb->capacity / 4 - 1], ZB_EMPTY_DEPTH);
}

// Sizes whose cells do not fit the planes (or say nothing sensible) clear
// nothing at all; this is what keeps a reset from writing past the planes.
TEST_F(ClearedSurface, ResetsChangeNothingWhenTheCellsDoNotFit) {
    const int32_t cells = static_cast<int32_t>(zb->capacity / 4);
    struct { int32_t w, h; } cases[] = {
        {0, 5}, {10, 0}, {0, 0},                  // nothing to clear
        {-1, 5}, {10, -5}, {-10, -5},             // negative
        {INT32_MIN, -1},                          // the 32-bit product would be positive
        {cells + 1, 1}, {cells / 2 + 1, 2},       // one cell too many
        {65536, 65536},                           // the 32-bit product wraps to 0
        {INT32_MAX, INT32_MAX},
    };
    for (auto c : cases) {
        zb->width = c.w;
        zb->height = c.h;
        zbuffer_reset(zb);
        zbuffer_reset_color(zb);
        zbuffer_reset_depth(zb);
        ASSERT_TRUE(untouched()) << c.w << " x " << c.h;
        EXPECT_FALSE(c.w > 0 && c.h > 0 && vv::zb_drawable(zb)) << c.w << " x " << c.h;
    }
}

TEST_F(ClearedSurface, AnAbsentPlaneIsNeverWritten) {
    // The pointer is kept aside so that the plane can be checked afterwards and is back in the
    // record when TearDown frees it. Meanwhile the colour plane must still be cleared.
    int32_t *depth = zb->depth;
    zb->depth = nullptr;
    zb->width = 10;
    zb->height = 5;
    zbuffer_reset(zb);
    zbuffer_reset_depth(zb);
    EXPECT_EQ(zb->color[0], 0x11223344u);
    EXPECT_FALSE(vv::zb_drawable(zb));
    zb->depth = depth;
    EXPECT_EQ(static_cast<uint32_t>(zb->depth[0]), sentinel);
    EXPECT_TRUE(vv::zb_drawable(zb));
    zbuffer_reset(nullptr);
    zbuffer_reset_color(nullptr);
    zbuffer_reset_depth(nullptr);
}

TEST_F(ClearedSurface, NearerWinsWrite) {
    zb->width = 4;
    zb->height = 1;
    zbuffer_reset(zb);
    // The rows build on each other, each starting from what the last one left in cell 2. As
    // unsigned numbers -5 would be 4294967291 and lose to 99, so the fifth row fails unless the
    // comparison is signed.
    struct { int32_t depth; uint32_t color; int32_t stored; uint32_t shown; } steps[] = {
        {100, 1, 100, 1},
        {100, 2, 100, 1},          // equal depth: the first surface stays
        {101, 3, 100, 1},
        {99, 4, 99, 4},
        {-5, 5, -5, 5},            // signed comparison
        {INT32_MIN, 6, INT32_MIN, 6},
        {INT32_MAX, 7, INT32_MIN, 6},
    };
    for (auto s : steps) {
        vv::zb_write_nearer(zb, 2, s.depth, s.color);
        EXPECT_EQ(zb->depth[2], s.stored) << s.depth;
        EXPECT_EQ(zb->color[2], s.shown) << s.depth;
    }
    EXPECT_EQ(zb->color[1], 0x11223344u);
    EXPECT_EQ(zb->color[3], 0x11223344u);
    vv::zb_write_nearer(zb, 0, ZB_EMPTY_DEPTH, 8);  // an empty cell takes nothing equal to it
    EXPECT_EQ(zb->color[0], 0x11223344u);
}

}  // namespace
