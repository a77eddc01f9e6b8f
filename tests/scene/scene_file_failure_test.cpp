// SPDX-License-Identifier: MIT
// Scene files that cannot be read or written.  A load that fails leaves the
// display list exactly as it was; a save that loses data says so with 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "bystander_scene.h"
#include "scene_file_handles.h"
#include "scene_file_layout.h"
#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

using namespace scene_test;

// A valid 472-byte scene: 3 points, 2 objects of 44 bytes.
bytes valid_scene() {
    displist dl;
    fill_fixture(dl, nullptr);
    bytes b = stored_scene(dl);
    free_fixture(dl);
    return b;
}

constexpr size_t point_count_at = 220, object_size_at = 16;
constexpr size_t object_count_at = 224 + 3 * 52;

bytes with_word(bytes b, size_t off, uint32_t v, size_t width = 4) {
    put_le(b, off, v, width);
    return b;
}

// Tries the content through a file (whose length the loader knows) and
// through a pipe (whose length it does not).
void expect_refused(const bytes &content, const char *what) {
    SCOPED_TRACE(what);
    displist *dl = bystander();
    const bytes before = state_of(dl);
    {
        ScratchFile file;
        file.fill(content);
        vv_file f = file.open_read_only();
        ASSERT_NE(f, VV_INVALID_FILE);
        EXPECT_EQ(displist_open(dl, f), 0) << "file";
        close_handle(f);
        EXPECT_TRUE(state_of(dl) == before) << "file";
    }
    {
        FedPipe pipe(content);
        EXPECT_EQ(displist_open(dl, pipe.read_end()), 0) << "pipe";
        EXPECT_TRUE(state_of(dl) == before) << "pipe";
    }
    displist_destroy(&dl);
}

TEST(SceneFileRefused, ValidSceneLoadsThroughFileAndPipe) {
    const bytes scene = valid_scene();
    displist *dl = bystander();
    {
        FedPipe pipe(scene);
        EXPECT_EQ(displist_open(dl, pipe.read_end()), 92);
    }
    EXPECT_EQ(stored_scene(*dl).size(), 472u);
    EXPECT_EQ(dl->point_count, 3);
    displist_destroy(&dl);
}

TEST(SceneFileRefused, EveryTruncationLeavesTheDisplayListAlone) {
    const bytes scene = valid_scene();
    for (size_t cut = 0; cut < scene.size(); ++cut) {
        std::string what = "cut at " + std::to_string(cut);
        expect_refused(bytes(scene.begin(), scene.begin() + long(cut)), what.c_str());
        if (testing::Test::HasFailure()) break;
    }
}

TEST(SceneFileRefused, CountsAndSizesThatCannotBeRight) {
    const bytes scene = valid_scene();
    struct { const char *what; size_t at; uint32_t value; size_t width; } cases[] = {
        {"point count -1",           point_count_at,  0xFFFFFFFFu, 4},
        {"point count INT32_MIN",    point_count_at,  0x80000000u, 4},
        {"point count INT32_MAX",    point_count_at,  0x7FFFFFFFu, 4},
        {"point count 2^30",         point_count_at,  0x40000000u, 4},
        {"one point too many",       point_count_at,  4,           4},
        {"object count -1",          object_count_at, 0xFFFFFFFFu, 4},
        {"object count INT32_MIN",   object_count_at, 0x80000000u, 4},
        {"object count INT32_MAX",   object_count_at, 0x7FFFFFFFu, 4},
        {"object count 2^24",        object_count_at, 0x01000000u, 4},
        {"one object too many",      object_count_at, 3,           4},
        {"object size 45",           object_size_at,  45,          2},
        {"object size 65535",        object_size_at,  65535,       2},
    };
    for (const auto &c : cases) expect_refused(with_word(scene, c.at, c.value, c.width), c.what);
}

// A smaller object_size than the bytes that follow is no fault of the
// scene: the loader reads the records of that size and leaves the rest.
TEST(SceneFileRefused, SmallerObjectSizeReadsSmallerRecords) {
    bytes scene = valid_scene();
    put_le(scene, object_size_at, 20, 2);
    put_le(scene, object_count_at, 4, 4);  // 4 x 20 = 80 of the 88 bytes
    displist *dl = bystander();
    ScratchFile file;
    file.fill(scene);
    vv_file f = file.open_read_only();
    EXPECT_EQ(displist_open(dl, f), 4 + 4 * 20);
    close_handle(f);
    EXPECT_EQ(dl->object_size, 20);
    EXPECT_EQ(dl->object_count, 4);
    EXPECT_EQ(stored_objects(dl->objects, 4, 20),
              bytes(scene.begin() + long(object_count_at), scene.end() - 8));
    displist_destroy(&dl);
}

// A table block that cannot be read leaves the table and its count as they
// were, like a scene that cannot be read: the block goes into a new table,
// which replaces the old one only once it is whole.
TEST(SceneFileRefused, TableBlocksThatFailLeaveTheTableAsItWas) {
    bytes short_points(4 + 2 * 52, 0x11);
    put_le(short_points, 0, 3, 4);
    const bytes negative = {0xFE, 0xFF, 0xFF, 0xFF};
    const bytes one_record = {1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    struct { const char *what; bytes block; bool points; int32_t size; } cases[] = {
        {"3 points claimed, 2 held",    short_points, true,  52},
        {"point count -2",              negative,     true,  52},
        {"no bytes at all",             {},           true,  52},
        {"object count -2",             negative,     false, 44},
        {"record size -8",              one_record,   false, -8},
        {"one record of 44, 8 held",    one_record,   false, 44},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        displist *dl = bystander();
        const bytes before = state_of(dl);
        ScratchFile file;
        file.fill(c.block);
        vv_file f = file.open_read_only();
        ASSERT_NE(f, VV_INVALID_FILE);
        const int32_t got = c.points ? point_open(&dl->points, &dl->point_count, f)
                                     : object_open(&dl->objects, &dl->object_count, c.size, f);
        close_handle(f);
        EXPECT_EQ(got, 0);
        EXPECT_TRUE(state_of(dl) == before);
        displist_destroy(&dl);
    }
    EXPECT_EQ(displist_open(nullptr, VV_INVALID_FILE), 0);
}

TEST(SceneFileRefused, LargeSceneThroughAPipeGrowsItsTables) {
    displist *big = displist_create(nullptr);
    const int32_t n = 30000;  // 1.5 MB of points: more than the first chunk
    point_init(&big->points, n);
    for (int32_t i = 0; i < n; ++i) point_add(big->points, &big->point_count, i, -i, i * 3);
    ScratchFile file;
    vv_file f = file.create();
    ASSERT_EQ(displist_save(big, f), 4);
    close_handle(f);

    displist *dl = bystander();
    {
        FedPipe pipe(file.contents());
        EXPECT_EQ(displist_open(dl, pipe.read_end()), 4);
    }
    ASSERT_EQ(dl->point_count, n);
    EXPECT_EQ(stored_points(dl->points, n), stored_points(big->points, n));
    displist_destroy(&dl);
    displist_destroy(&big);
}

// ---- writes ------------------------------------------------------------

displist *small_scene() {
    displist *dl = displist_create(nullptr);
    point_init(&dl->points, 1);
    point_add(dl->points, &dl->point_count, 1, 2, 3);
    object_init(&dl->objects, 1, 44);
    object_gen_vector(dl->objects, &dl->object_count, 44, 0, 0, 0, 0, OBJ_VECTOR);
    return dl;
}

void expect_every_save_fails(vv_file f) {
    displist *dl = small_scene();
    EXPECT_EQ(displist_save(dl, f), 0);
    EXPECT_EQ(point_save(dl->points, 1, f), 0);
    EXPECT_EQ(point_save(nullptr, 0, f), 0);
    EXPECT_EQ(object_save(dl->objects, 1, 44, f), 0);
    displist_destroy(&dl);
}

TEST(SceneFileWriteFails, ReadOnlyHandle) {
    ScratchFile file;
    file.fill({});
    vv_file f = file.open_read_only();
    ASSERT_NE(f, VV_INVALID_FILE);
    expect_every_save_fails(f);
    close_handle(f);
}

#if !defined(_WIN32)
TEST(SceneFileWriteFails, FullDevice) {
    vv_file f = ::open("/dev/full", O_WRONLY);
    if (f < 0) GTEST_SKIP() << "no /dev/full";
    expect_every_save_fails(f);
    ::close(f);
}

// A pipe that takes the header and the counts but not all the records: the
// write fails part way through the scene.
TEST(SceneFileWriteFails, PartWayThroughTheRecords) {
    displist *dl = displist_create(nullptr);
    point_init(&dl->points, 5000);  // 260 000 bytes, more than a pipe holds
    for (int i = 0; i < 5000; ++i) point_add(dl->points, &dl->point_count, i, i, i);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    EXPECT_EQ(displist_save(dl, fds[1]), 0);
    EXPECT_EQ(point_save(dl->points, dl->point_count, fds[1]), 0);
    ::close(fds[0]);
    ::close(fds[1]);
    displist_destroy(&dl);
}
#endif

// Blocks the loader would refuse are not written either, so that what is
// saved can be opened; nothing reaches the file, also from displist_save.
TEST(SceneFileWriteFails, BlocksThatCannotBeReadBackAreNotWritten) {
    displist *dl = small_scene();
    ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(point_save(dl->points, -1, f), 0);
    EXPECT_EQ(point_save(nullptr, 1, f), 0);
    EXPECT_EQ(point_save(dl->points, 2, f), 0);  // beyond the table's block
    EXPECT_EQ(object_save(dl->objects, 1, -44, f), 0);
    EXPECT_EQ(object_save(dl->objects, 2, INT32_MAX / 2, f), 0);  // 4 + 2 x size overflows
    EXPECT_EQ(object_save(dl->objects, 2, 44, f), 0);
    // A null table with records is refused, records of 0 bytes too.
    EXPECT_EQ(object_save(nullptr, 3, 0, f), 0);
    EXPECT_EQ(object_save(nullptr, 1, 44, f), 0);
    EXPECT_EQ(displist_save(nullptr, f), 0);
    dl->object_count = 2;  // one record beyond the table
    EXPECT_EQ(displist_save(dl, f), 0);
    void *objects = dl->objects;
    dl->objects = nullptr;
    dl->object_count = 1;
    dl->object_size = 0;
    EXPECT_EQ(displist_save(dl, f), 0);
    dl->objects = objects;
    EXPECT_EQ(file.contents().size(), 0u);
    EXPECT_EQ(object_save(nullptr, 0, 5, f), 4);
    close_handle(f);
    displist_destroy(&dl);
}

}  // namespace
