// SPDX-License-Identifier: MIT
// Scene files: the stored form byte for byte, and what comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "scene_file_handles.h"
#include "scene_file_layout.h"
#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

using namespace scene_test;

// Nothing is stored behind the address this returns. The tests in this suite only keep it in a
// display list and compare it, so a scene that carries one must not be painted with.
zbuffer *fake_zbuffer(uintptr_t v) { return reinterpret_cast<zbuffer *>(v); }

// Writes with the library and returns what it wrote, and its result.
template <class Save>
bytes saved(Save save, int32_t *result) {
    // The tag keeps this name apart from the untagged ScratchFile a test may hold. Without it both
    // would share one path, and each constructor removes the file it finds there.
    ScratchFile file("_saved");
    vv_file f = file.create();
    // An ASSERT macro would not compile here, because it returns void from the enclosing function
    // and this one returns bytes.
    EXPECT_NE(f, VV_INVALID_FILE);
    *result = save(f);
    close_handle(f);
    return file.contents();
}

// The fields of the header compared one by one, by name.
void expect_same_settings(const displist &got, const displist &want) {
    // Values are compared as uint32_t, so floats must match bit for bit. The table lists no
    // reference fields, so points, objects and zbuffer are left to the caller.
    for (const HeaderField &f : header_fields()) {
        if (f.offset == 0 || f.offset == 8) continue;  // the counts come from the blocks
        EXPECT_EQ(f.get(got), f.get(want)) << f.name;
    }
}

// Compares the encoded form of the tables, not their addresses. A failed ASSERT leaves only this
// helper, and the calling test carries on.
void expect_same_tables(const displist &got, const displist &want) {
    ASSERT_EQ(got.point_count, want.point_count);
    ASSERT_EQ(got.object_count, want.object_count);
    EXPECT_EQ(stored_points(got.points, got.point_count),
              stored_points(want.points, want.point_count));
    // Each side is encoded with its own object_size, so a wrong size in got shows up as a
    // difference in length or bytes.
    EXPECT_EQ(stored_objects(got.objects, got.object_count, got.object_size),
              stored_objects(want.objects, want.object_count, want.object_size));
}

TEST(SceneFile, FixtureIsStoredAtTheOffsetsOfTheLayout) {
    displist dl;
    fill_fixture(dl, fake_zbuffer(0x12345678));
    int32_t result = 0;
    bytes got = saved([&](vv_file f) { return displist_save(&dl, f); }, &result);
    // The result counts the object block alone: 4 bytes of count and two records of 44 make 92.
    // Header and point block are not in it.
    EXPECT_EQ(result, 4 + 2 * 44);
    // 220 for the header, 4 + 3 * 52 = 160 for the points and 92 for the objects.
    ASSERT_EQ(got.size(), 472u);
    EXPECT_EQ(got, stored_scene(dl));
    // A few bytes spelled out, in case the table and the writer shared a slip.
    EXPECT_EQ(bytes(got.begin() + 16, got.begin() + 24),
              (bytes{44, 0, 0x12, 0x40, 20, 20, 20, 0x80}));
    // The reference slots hold 0, not the addresses of the writing process.
    for (size_t slot : {points_slot, objects_slot, zbuffer_slot})
        EXPECT_EQ(bytes(got.begin() + slot, got.begin() + slot + 4), bytes(4, 0)) << slot;
    // The point block starts right after the header at 220 and is 160 bytes long, which puts the
    // object count at 380.
    EXPECT_EQ(bytes(got.begin() + 220, got.begin() + 224), (bytes{3, 0, 0, 0}));
    EXPECT_EQ(bytes(got.begin() + 380, got.begin() + 384), (bytes{2, 0, 0, 0}));
    // The display list itself is a local, so only its two malloc'd tables are given back.
    free_fixture(dl);
}

TEST(SceneFile, EmptyDisplayListIs228Bytes) {
    displist *dl = displist_create(nullptr);
    int32_t result = 0;
    bytes got = saved([&](vv_file f) { return displist_save(dl, f); }, &result);
    EXPECT_EQ(result, 4);
    // The header's 220 bytes and two counts of 4 bytes each; both blocks are present even without
    // records.
    ASSERT_EQ(got.size(), 228u);
    EXPECT_EQ(got, stored_scene(*dl));
    EXPECT_EQ(bytes(got.begin() + 220, got.end()), bytes(8, 0));
    displist_destroy(&dl);
}

// A host scene: points added, a plate and a vector generated, settings
// changed from the defaults.
displist *host_scene() {
    displist *dl = displist_create(fake_zbuffer(0x1000));
    displist_set_size(dl, 640, 480);
    displist_set_angles(dl, 30, -45);
    displist_init_light(dl, 10, 20);
    displist_set_origin(dl, 1.5f, -2.5f, 3.0f);
    dl->scale = 4.0f;
    dl->flags |= DL_PERSPECTIVE;
    dl->eye_y = -9000;
    point_init(&dl->points, 3);
    point_add(dl->points, &dl->point_count, 1, 2, 3);
    point_add(dl->points, &dl->point_count, -4, 5, -6);
    // These coordinates do not fit in 16 bits, so a narrowed field would not survive the round
    // trip.
    point_add(dl->points, &dl->point_count, 70000, -80000, 90000);
    object_init(&dl->objects, 2, dl->object_size);
    // Gives a known non-zero value to bytes the generators may leave alone, such as those after a
    // vector's 28. The stored form carries such bytes as they lie in memory.
    std::memset(dl->objects, 0x5C, 2 * 44);
    int32_t plate[] = {0, 1, 2};
    object_gen_plate(dl->objects, &dl->object_count, 44, 11, plate, 3, 12, OBJ_PLATE, 13);
    object_gen_vector(dl->objects, &dl->object_count, 44, 21, 2, 0, 22, OBJ_VECTOR);
    return dl;
}

// A display list with settings and tables of its own, that a load replaces.
displist *receiver(zbuffer *zb) {
    // Size, record size and both counts differ from those of host_scene (60 against 44, 5 points
    // against 3, 1 object against 2), so anything left over after a load shows.
    displist *dl = displist_create(zb);
    displist_set_size(dl, 17, 19);
    dl->object_size = 60;
    point_init(&dl->points, 5);
    for (int i = 0; i < 5; ++i) point_add(dl->points, &dl->point_count, i, i, i);
    object_init(&dl->objects, 1, 60);
    object_gen_vector(dl->objects, &dl->object_count, 60, 0, 1, 2, 0, OBJ_VECTOR);
    return dl;
}

TEST(SceneFile, ThreePointsAndTwoObjectsComeBackFieldForField) {
    displist *dl = host_scene();
    ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(displist_save(dl, f), 92);
    EXPECT_EQ(file.contents().size(), 472u);

    // The receiver's old tables are released (the leak checker sees them
    // otherwise) and its own z-buffer stays.
    zbuffer *own = fake_zbuffer(0x2000);
    displist *other = receiver(own);
    rewind_handle(f);
    EXPECT_EQ(displist_open(other, f), 92);
    close_handle(f);
    expect_same_settings(*other, *dl);
    expect_same_tables(*other, *dl);
    EXPECT_EQ(other->zbuffer, own);
    // Each list must own its tables, since both are destroyed below.
    EXPECT_NE(other->points, dl->points);
    EXPECT_EQ(other->object_size, 44);
    displist_destroy(&other);
    displist_destroy(&dl);
}

TEST(SceneFile, RecordsOf412BytesComeBackWith412Bytes) {
    displist *dl = displist_create(nullptr);
    dl->object_size = 412;
    object_init(&dl->objects, 3, 412);
    // 96 indices are the most a 412-byte plate holds: they start at byte 28, and 28 + 96 * 4 =
    // 412. The three plates take 96, 95 and 94 of them.
    std::vector<int32_t> ring(96);
    for (int i = 0; i < 96; ++i) ring[i] = i;
    for (int i = 0; i < 3; ++i)
        object_gen_plate(dl->objects, &dl->object_count, 412, i, ring.data(), 96 - i, 0,
                         OBJ_PLATE, i);
    ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(displist_save(dl, f), 4 + 3 * 412);
    EXPECT_EQ(file.contents().size(), 228u + 3 * 412);

    displist *other = receiver(nullptr);  // object_size 60
    rewind_handle(f);
    EXPECT_EQ(displist_open(other, f), 4 + 3 * 412);
    close_handle(f);
    EXPECT_EQ(other->object_size, 412);
    expect_same_tables(*other, *dl);
    displist_destroy(&other);
    displist_destroy(&dl);
}

TEST(SceneFile, EmptySceneReleasesTheTablesItReplaces) {
    displist *empty = displist_create(nullptr);
    ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(displist_save(empty, f), 4);
    displist *other = receiver(nullptr);
    rewind_handle(f);
    EXPECT_EQ(displist_open(other, f), 4);
    close_handle(f);
    EXPECT_EQ(other->points, nullptr);
    EXPECT_EQ(other->objects, nullptr);
    EXPECT_EQ(other->point_count, 0);
    EXPECT_EQ(other->object_count, 0);
    displist_destroy(&other);
    displist_destroy(&empty);
}

// Each call consumes exactly its own bytes; data of the host before and
// after a scene is neither read nor overwritten.
TEST(SceneFile, TwoScenesOnOneHandleReadBackInOrder) {
    displist *first = host_scene();
    displist *second = displist_create(nullptr);
    displist_set_angles(second, 90, 180);
    second->object_size = 28;
    object_init(&second->objects, 1, 28);
    object_gen_vector(second->objects, &second->object_count, 28, 5, 6, 7, 8, OBJ_VECTOR);

    ScratchFile file;
    vv_file f = file.create();
    const bytes preamble = {'h', 'o', 's', 't'};
    host_write(f, preamble);
    EXPECT_EQ(displist_save(first, f), 92);
    EXPECT_EQ(displist_save(second, f), 32);
    host_write(f, preamble);
    EXPECT_EQ(file.contents().size(), 4u + 472 + 256 + 4);

    // The library reads from the handle's position, so the host has to take its own four bytes off
    // before the first open.
    rewind_handle(f);
    uint8_t skip[4];
    ASSERT_EQ(host_read(f, skip, 4), 4u);
    displist *a = displist_create(nullptr), *b = displist_create(nullptr);
    EXPECT_EQ(displist_open(a, f), 92);
    EXPECT_EQ(displist_open(b, f), 32);
    // Asks for 8 bytes where 4 should remain: more would mean the second open stopped short, fewer
    // that it read into the host's data.
    uint8_t tail[8] = {};
    EXPECT_EQ(host_read(f, tail, 8), 4u);
    close_handle(f);
    EXPECT_EQ(bytes(tail, tail + 4), preamble);
    expect_same_settings(*a, *first);
    expect_same_tables(*a, *first);
    expect_same_settings(*b, *second);
    expect_same_tables(*b, *second);
    // The loop variable is a copy, so the four outer pointers dangle after this and must not be
    // used again.
    for (displist *dl : {first, second, a, b}) displist_destroy(&dl);
}

TEST(TableFiles, BlocksStandAlone) {
    point_rec *points = nullptr;
    int32_t point_count = 0;
    point_init(&points, 4);
    for (int i = 0; i < 4; ++i) point_add(points, &point_count, i * 10, -i, i << 20);
    // 30 is no multiple of 4, so the second record begins at byte 30 and its first 32-bit field at
    // 38, off a 4-byte boundary.
    void *objects = vv_test::dirty_malloc(3 * 30);
    ScratchFile file;
    vv_file f = file.create();
    EXPECT_EQ(point_save(points, 4, f), 4 + 4 * 52);
    EXPECT_EQ(object_save(objects, 3, 30, f), 4 + 3 * 30);
    // A null table is accepted when the count is 0, and the block is then the count alone.
    EXPECT_EQ(point_save(nullptr, 0, f), 4);
    EXPECT_EQ(file.contents(),
              joined({stored_points(points, 4), stored_objects(objects, 3, 30), bytes(4, 0)}));

    // Opening replaces (and releases) whatever table the reference held.
    point_rec *p2 = nullptr;
    void *o2 = nullptr;
    // Starting at 99 makes a count that an open fails to set visible.
    int32_t n2 = 99, m2 = 99;
    point_init(&p2, 1);
    o2 = std::malloc(7);
    rewind_handle(f);
    // A block holds no mark of its kind or record size, so the opens must follow the order of the
    // saves and pass the same 30.
    EXPECT_EQ(point_open(&p2, &n2, f), 4 + 4 * 52);
    EXPECT_EQ(object_open(&o2, &m2, 30, f), 4 + 3 * 30);
    EXPECT_EQ(n2, 4);
    EXPECT_EQ(m2, 3);
    EXPECT_EQ(stored_points(p2, 4), stored_points(points, 4));
    EXPECT_EQ(std::memcmp(o2, objects, 90), 0);
    // This reads the empty third block while p2 still holds four points, so the table has to go
    // and the reference become null.
    EXPECT_EQ(point_open(&p2, &n2, f), 4);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0);
    close_handle(f);
    point_reset(&points, &point_count, 0);
    std::free(objects);
    object_reset(&o2, &m2, 0);
}

}  // namespace
