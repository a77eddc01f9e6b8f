// SPDX-License-Identifier: MIT
// Table blocks of every record size the stored form allows: records of 0
// bytes up to the largest that keeps a block's size a positive i32, written
// and read byte for byte, on their own and inside whole scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scene_file_handles.h"
#include "scene_file_layout.h"
#include "support/test_support.h"
#include "vivavoru61.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using namespace scene_test;

// The largest records part of a block: 4 + it is INT32_MAX.
constexpr int64_t largest_records = INT32_MAX - 4;

// Record sizes worth trying: no bytes, less than a header, a header and no
// tail, one byte short of a vector, a vector, the default, the largest
// plate the clipping takes.
constexpr int32_t sizes[] = {0, 1, 19, 20, 27, 28, 44, 412};
constexpr int32_t counts[] = {0, 1, 3};

// Record bytes with a value of their own, as a host would have them.
bytes records_of(int32_t count, int32_t size) {
    bytes b(size_t(count) * size_t(size));
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + size + 1);
    return b;
}

// A block of the given count followed by the given bytes.
bytes block_of(int32_t count, const bytes &records) {
    bytes b(4 + records.size());
    put_le(b, 0, uint32_t(count), 4);
    std::copy(records.begin(), records.end(), b.begin() + 4);
    return b;
}

// A host table holding count records (null without records; records of 0
// bytes still need a table, as the saves refuse a null one with records).
void *host_table(const bytes &records, int32_t count) {
    if (count == 0) return nullptr;
    void *t = vv_test::dirty_malloc(records.empty() ? 1 : records.size());
    if (!records.empty()) std::memcpy(t, records.data(), records.size());
    return t;
}

TEST(TableBlockSizes, ObjectBlocksOfEverySizeWriteAndReadByteForByte) {
    for (int32_t size : sizes) {
        for (int32_t count : counts) {
            SCOPED_TRACE("size " + std::to_string(size) + ", count " + std::to_string(count));
            const bytes records = records_of(count, size);
            // The count, then the records field by field (scene_file_layout.h).
            const bytes block = stored_objects(records.data(), count, size_t(size));
            const int32_t want = int32_t(4 + records.size());
            void *table = host_table(records, count);

            ScratchFile file;
            vv_file f = file.create();
            ASSERT_NE(f, VV_INVALID_FILE);
            EXPECT_EQ(object_save(table, count, size, f), want);
            EXPECT_EQ(file.contents(), block);

            // Read back over a table the reference held, then written again.
            void *back = std::malloc(16);
            int32_t n = 99;
            rewind_handle(f);
            EXPECT_EQ(object_open(&back, &n, size, f), want);
            EXPECT_EQ(n, count);
            EXPECT_EQ(back != nullptr, count > 0);
            if (back && !records.empty()) {
                EXPECT_EQ(bytes(static_cast<uint8_t *>(back),
                                static_cast<uint8_t *>(back) + records.size()),
                          records);
            }
            close_handle(f);

            ScratchFile again("_again");
            f = again.create();
            EXPECT_EQ(object_save(back, n, size, f), want);
            close_handle(f);
            EXPECT_EQ(again.contents(), block);
            object_reset(&back, &n, 0);
            std::free(table);
        }
    }
}

TEST(TableBlockSizes, PointBlocksWriteAndReadByteForByte) {
    for (int32_t count : counts) {
        SCOPED_TRACE("count " + std::to_string(count));
        const bytes records = records_of(count, 52);
        point_rec *table = static_cast<point_rec *>(host_table(records, count));
        const bytes block = stored_points(table, count);
        ScratchFile file;
        vv_file f = file.create();
        EXPECT_EQ(point_save(table, count, f), int32_t(4 + records.size()));
        EXPECT_EQ(file.contents(), block);
        point_rec *back = nullptr;
        int32_t n = 99;
        rewind_handle(f);
        EXPECT_EQ(point_open(&back, &n, f), int32_t(4 + records.size()));
        close_handle(f);
        EXPECT_EQ(n, count);
        EXPECT_EQ(stored_points(back, n), block);
        point_reset(&back, &n, 0);
        std::free(table);
    }
}

// Without records the size is never used: any size, the largest and
// negative ones included, writes and reads the count alone.
TEST(TableBlockSizes, EmptyBlockIsValidWhateverTheSize) {
    for (int64_t size : {int64_t{-1}, int64_t{INT32_MIN}, int64_t{0}, largest_records,
                         int64_t{INT32_MAX}}) {
        SCOPED_TRACE("size " + std::to_string(size));
        ScratchFile file;
        vv_file f = file.create();
        EXPECT_EQ(object_save(nullptr, 0, int32_t(size), f), 4);
        EXPECT_EQ(file.contents(), bytes(4, 0));
        void *back = std::malloc(8);
        int32_t n = 5;
        rewind_handle(f);
        EXPECT_EQ(object_open(&back, &n, int32_t(size), f), 4);
        close_handle(f);
        EXPECT_EQ(back, nullptr);
        EXPECT_EQ(n, 0);
    }
}

// Blocks whose size cannot be a positive i32, and negative counts or sizes
// with records: refused both ways, nothing written, nothing allocated.
TEST(TableBlockSizes, BlocksBeyondThe32BitSizeAreRefused) {
    void *table = vv_test::dirty_malloc(64);
    struct { int32_t count; int64_t size; } cases[] = {
        {1, largest_records + 1}, {2, largest_records / 2 + 1}, {3, largest_records / 3 + 1},
        {1, -1},                  {2, INT32_MIN},               {-1, 44},
        {INT32_MIN, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", size " + std::to_string(c.size));
        ScratchFile file;
        vv_file f = file.create();
        EXPECT_EQ(object_save(table, c.count, int32_t(c.size), f), 0);
        EXPECT_EQ(file.contents().size(), 0u);
        close_handle(f);

        file.fill(block_of(c.count, bytes(64, 0x11)));
        f = file.open_read_only();
        void *const held = std::malloc(8);
        void *back = held;
        int32_t n = 5;
        EXPECT_EQ(object_open(&back, &n, int32_t(c.size), f), 0);
        close_handle(f);
        // The table handed in and its count stay as they were.
        EXPECT_EQ(back, held);
        EXPECT_EQ(n, 5);
        std::free(back);
    }
    std::free(table);
}

#if !defined(_WIN32)
// The largest blocks, 2^31 - 1 bytes in all, from a host table of 2 GiB
// (mapped, never touched) to the null device: a 64-bit build only.
TEST(TableBlockSizes, LargestBlocksAreWritten) {
    if (sizeof(void *) < 8) GTEST_SKIP() << "needs a 64-bit address space";
    const size_t bytes = size_t(largest_records);
    void *table = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
    if (table == MAP_FAILED) GTEST_SKIP() << "no 2 GiB mapping";
    const int fd = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(object_save(table, 1, int32_t(largest_records), fd), INT32_MAX);
    const int32_t most_points = int32_t(largest_records / 52);
    EXPECT_EQ(point_save(static_cast<point_rec *>(table), most_points + 1, fd), 0);
    ::close(fd);
    ::munmap(table, bytes);
}
#endif

// Whole scenes with every record size a display list can hold (its
// object_size is 16 bits wide), the same count of points and objects.
displist *scene_of(int32_t size, int32_t count) {
    displist *dl = displist_create(nullptr);
    displist_set_angles(dl, 30, 60);
    dl->object_size = uint16_t(size);
    if (count > 0) {
        point_init(&dl->points, count);
        const bytes p = records_of(count, 52);
        std::memcpy(dl->points, p.data(), p.size());
        object_init(&dl->objects, count, size);
        const bytes o = records_of(count, size);
        if (!o.empty()) std::memcpy(dl->objects, o.data(), o.size());
        dl->point_count = dl->object_count = count;
    }
    return dl;
}

TEST(TableBlockSizes, ScenesOfEveryObjectSizeWriteAndReadByteForByte) {
    for (int32_t size : {0, 1, 19, 20, 27, 28, 44, 412, 65535}) {
        for (int32_t count : counts) {
            SCOPED_TRACE("size " + std::to_string(size) + ", count " + std::to_string(count));
            displist *dl = scene_of(size, count);
            const bytes scene = stored_scene(*dl);
            ASSERT_EQ(scene.size(), 228u + 52u * count + size_t(size) * count);
            const int32_t want = 4 + size * count;

            ScratchFile file;
            vv_file f = file.create();
            EXPECT_EQ(displist_save(dl, f), want);
            EXPECT_EQ(file.contents(), scene);

            displist *back = displist_create(nullptr);
            back->object_size = 60;
            point_init(&back->points, 1);
            rewind_handle(f);
            EXPECT_EQ(displist_open(back, f), want);
            close_handle(f);
            EXPECT_EQ(back->object_size, size);
            EXPECT_EQ(back->point_count, count);
            EXPECT_EQ(back->object_count, count);
            // The same bytes, the reference slots (0) included.
            EXPECT_EQ(stored_scene(*back), scene);
            displist_destroy(&back);
            displist_destroy(&dl);
        }
    }
}

// A scene whose records are too small for their kinds loads as written;
// the drawing operations then pass over those records, reading nothing
// beyond them.
TEST(TableBlockSizes, RecordsTooSmallForTheirKindsLoadAndAreSkipped) {
    displist *dl = scene_of(20, 3);
    for (int32_t i = 0; i < 3; ++i) {
        auto *rec = static_cast<uint8_t *>(dl->objects) + 20 * i;
        const uint16_t kind = uint16_t(i == 0 ? OBJ_PLATE : i == 1 ? OBJ_VECTOR : OBJ_TEXT);
        std::memcpy(rec, &kind, 2);
    }
    ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(displist_save(dl, f), 4 + 3 * 20);
    EXPECT_EQ(file.contents().size(), 228u + 3 * 52 + 3 * 20);
    displist *back = displist_create(nullptr);
    rewind_handle(f);
    EXPECT_EQ(displist_open(back, f), 4 + 3 * 20);
    close_handle(f);
    ASSERT_EQ(back->object_size, 20);
    const bytes objects = stored_objects(back->objects, 3, 20);

    displist_set_size(back, 64, 48);
    back->flags &= ~DL_ZBUFFER;
    displist_before_paint(back);
    displist_transform_point_all(back);
    displist_set_depth(back);
    EXPECT_EQ(stored_objects(back->objects, 3, 20), objects);  // no key could be formed
    clip_point out[16];
    const void *plate = back->objects;
    const void *vector = static_cast<const uint8_t *>(back->objects) + 20;
    EXPECT_EQ(displist_IsVisible(back, plate), 0);
    EXPECT_EQ(disp_clip_plate(back, plate, out, nullptr), 0);
    EXPECT_EQ(disp_clip_vector(back, vector, out, nullptr), 0);
    displist_shade_plate(back, back->objects, 1, 8);  // no room for a shade
    EXPECT_EQ(stored_objects(back->objects, 3, 20), objects);
    displist_destroy(&back);
    displist_destroy(&dl);
}

// The plate clippings read a plate's vertex count (bytes 20 to 23) only from
// a record that holds a vertex index too: the last record of a table of
// records too small for that, taken as a plate, is passed over without a
// byte read past the table (AddressSanitizer once saw 4 bytes read there).
TEST(TableBlockSizes, PlateClippingReadsNoCountFromARecordTooSmallForIt) {
    for (int32_t size : {20, 21, 23, 24, 27}) {
        SCOPED_TRACE("object_size " + std::to_string(size));
        displist *dl = scene_of(size, 2);
        displist_set_size(dl, 64, 48);
        displist_before_paint(dl);
        displist_transform_point_all(dl);
        const void *last = static_cast<const uint8_t *>(dl->objects) + size;
        clip_point out[16];
        clip_vertex slow[16];
        EXPECT_EQ(disp_clip_plate(dl, last, out, nullptr), 0);
        EXPECT_EQ(disp_clip_plate_slow(dl, last, slow, nullptr), 0);
        displist_destroy(&dl);
    }
}

}  // namespace
