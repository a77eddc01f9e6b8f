// SPDX-License-Identifier: MIT
// displist_set_depth: the keys by which a host draws far to near.
#include <gtest/gtest.h>

#include <climits>

#include "draw_scene.h"

namespace {

using draw_test::scene;
using draw_test::view_point;

// Checks the depth keys that displist_set_depth writes into object records: points and records are
// built by hand, a pass is run and the keys are read back. A scene supplies the display list and
// its points, and objects gives that list a record table, storing fields directly at their layout
// offsets. Each record starts with this value as its key, which tells a record the pass skipped
// from one it wrote.
constexpr int32_t untouched = 0x5A5A5A5A;

// An object table of the display list's record size, every key preset.
struct objects {
    scene &s;
    explicit objects(scene &sc, int32_t capacity = 16) : s(sc) {
        object_init(&s.dl->objects, capacity, s.dl->object_size);
    }
    void *rec(int32_t i) { return object_get_ptr(s.dl->objects, i, s.dl->object_size); }
    // Takes the next slot without checking it against capacity, so a test must stay within the 16
    // records the table has by default. Writes the kind and key alone; the caller stores the other
    // fields.
    int32_t add(uint16_t kind) {
        int32_t i = s.dl->object_count++;
        vv::store_u16(rec(i), vv::obj::kind, kind);
        vv::store_i32(rec(i), vv::obj::depth_key, untouched);
        return i;
    }
    int32_t text(int32_t anchor) {
        int32_t i = add(OBJ_TEXT);
        vv::store_i32(rec(i), vv::obj::anchor_index, anchor);
        return i;
    }
    int32_t vector(int32_t from, int32_t to) {
        int32_t i = add(OBJ_VECTOR);
        vv::store_i32(rec(i), vv::obj::from_index, from);
        vv::store_i32(rec(i), vv::obj::to_index, to);
        return i;
    }
    // The count is stored as given, apart from the indices written, which lets a test build a
    // record that claims 0, -2 or 5 vertices.
    int32_t plate(const std::vector<int32_t> &idx, int32_t count) {
        int32_t i = add(OBJ_PLATE);
        draw_test::write_plate(rec(i), idx, count);
        return i;
    }
    int32_t plate(const std::vector<int32_t> &idx) {
        return plate(idx, static_cast<int32_t>(idx.size()));
    }
    int32_t key(int32_t i) { return vv::load_i32(rec(i), vv::obj::depth_key); }
};

struct key_case {
    const char *what;
    uint32_t flags;
    int32_t kind;
    std::vector<view_point> points;
    int32_t key;
};

TEST(SetDepth, KeysOfTextsVectorsAndPlates) {
    const uint32_t P = DL_PERSPECTIVE;
    // A vector halves each sum with a shift, so -3 + -4 = -7 gives -4; a plate divides, so -1 + -2
    // = -3 gives -1. In perspective the key is the sum of squares, 9 + 16 + 144 = 169, held at
    // INT_MAX once it no longer fits.
    const key_case table[] = {
        {"parallel text: its depth", 0, OBJ_TEXT, {{3, 4, 12}}, 4},
        {"perspective text: squared distance", P, OBJ_TEXT, {{3, 4, 12}}, 169},
        {"parallel vector 3, 4", 0, OBJ_VECTOR, {{0, 3, 0}, {0, 4, 0}}, 3},
        {"parallel vector -3, -4: shift rounds down", 0, OBJ_VECTOR, {{0, -3, 0}, {0, -4, 0}}, -4},
        {"parallel vector summing to -3", 0, OBJ_VECTOR, {{0, -1, 0}, {0, -2, 0}}, -2},
        {"perspective vector (1,1,1)-(2,2,2): midpoint (1,1,1)", P, OBJ_VECTOR,
         {{1, 1, 1}, {2, 2, 2}}, 3},
        {"perspective vector, negative midpoint", P, OBJ_VECTOR, {{-1, -3, 0}, {-2, -4, -1}}, 4 + 16 + 1},
        {"parallel plate -1, -2: division truncates", 0, OBJ_PLATE, {{0, -1, 0}, {0, -2, 0}}, -1},
        {"parallel plate mean", 0, OBJ_PLATE, {{0, 10, 0}, {0, 20, 0}, {0, 31, 0}}, 20},
        {"perspective plate -7 / 2 = -3", P, OBJ_PLATE, {{-3, 0, 1}, {-4, 0, 2}}, 9 + 0 + 1},
        {"perspective plate of four", P, OBJ_PLATE,
         {{10, 100, 0}, {20, 100, 0}, {20, 110, 0}, {10, 110, 0}}, 15 * 15 + 105 * 105},
        {"one-vertex plate", P, OBJ_PLATE, {{3, 4, 12}}, 169},
        // 46340^2 = 2147395600 is the last squared distance a key holds
        {"perspective text at 46340", P, OBJ_TEXT, {{46340, 0, 0}}, 2147395600},
        {"perspective text at 50000: the largest key", P, OBJ_TEXT, {{50000, 0, 0}}, INT_MAX},
        {"perspective text at the far corner", P, OBJ_TEXT, {{INT_MIN, INT_MIN, INT_MIN}}, INT_MAX},
        // the ends' vy sum, 2^31, is formed whole before it is halved
        {"parallel vector whose sum leaves 32 bits", 0, OBJ_VECTOR, {{0, INT_MAX, 0}, {0, 1, 0}},
         1 << 30},
        {"parallel vector at the bottom", 0, OBJ_VECTOR, {{0, INT_MIN, 0}, {0, INT_MIN, 0}}, INT_MIN},
        {"parallel plate whose sum leaves 32 bits", 0, OBJ_PLATE,
         {{0, INT_MAX, 0}, {0, INT_MAX, 0}, {0, INT_MAX - 3, 0}}, INT_MAX - 1},
        {"perspective plate far away", P, OBJ_PLATE,
         {{2000000000, 0, 0}, {2000000000, 0, 0}}, INT_MAX},
    };
    for (const key_case &c : table) {
        scene s(c.flags);
        objects o(s);
        std::vector<int32_t> idx;
        for (const view_point &v : c.points) idx.push_back(s.point(v));
        int32_t i = c.kind == OBJ_TEXT ? o.text(idx[0])
                    : c.kind == OBJ_VECTOR ? o.vector(idx[0], idx[1])
                                           : o.plate(idx);
        displist_set_depth(s.dl);
        EXPECT_EQ(o.key(i), c.key) << c.what;
    }
}

TEST(SetDepth, EveryObjectOfTheTableInOnePass) {
    scene s(0);
    objects o(s);
    auto p = s.points({{0, 5, 0}, {0, 9, 0}, {0, -6, 0}});
    int32_t t = o.text(p[1]);
    int32_t other = o.add(3);
    int32_t v = o.vector(p[0], p[2]);
    int32_t pl = o.plate({p[0], p[1], p[2]});
    displist_set_depth(s.dl);
    EXPECT_EQ(o.key(t), 9);
    EXPECT_EQ(o.key(other), untouched);  // a kind of the host's own
    EXPECT_EQ(o.key(v), -1);             // (5 - 6) >> 1
    EXPECT_EQ(o.key(pl), 2);             // 8 / 3
}

TEST(SetDepth, ZBufferDrawingLeavesEveryKey) {
    scene s(DL_ZBUFFER | DL_PERSPECTIVE);
    objects o(s);
    auto p = s.points({{3, 4, 12}});
    int32_t t = o.text(p[0]);
    displist_set_depth(s.dl);
    EXPECT_EQ(o.key(t), untouched);
    // The same record gets its key once DL_ZBUFFER is gone, which shows that the flag alone held
    // the first pass back.
    s.dl->flags = DL_PERSPECTIVE;
    displist_set_depth(s.dl);
    EXPECT_EQ(o.key(t), 169);
}

TEST(SetDepth, RecordsThatNameNoPointsKeepTheirKeys) {
    scene s(0);
    objects o(s);
    auto p = s.points({{0, 5, 0}, {0, 9, 0}});
    // One past the last point, so the smallest non-negative index that is out of range.
    const int32_t n = s.dl->point_count;
    int32_t cases[] = {
        o.plate({p[0], p[1]}, 0),        // no vertex: the key stays as it was
        o.plate({p[0], p[1]}, -2),
        o.plate({p[0], p[1], p[0], p[1]}, 5),  // the 44-byte record holds 4
        o.plate({p[0], n}),
        o.plate({-1, p[1]}),
        o.vector(p[0], n),
        o.vector(-5, p[1]),
        o.text(n),
        o.text(INT_MIN),
    };
    // Added after the bad records, so its key of (5 + 9) / 2 = 7 also shows that the pass carries
    // on past them.
    int32_t good = o.plate({p[0], p[1]});
    displist_set_depth(s.dl);
    for (int32_t i : cases) EXPECT_EQ(o.key(i), untouched) << "record " << i;
    EXPECT_EQ(o.key(good), 7);
}

TEST(SetDepth, SmallRecordsAreReadOnlyWithinThemselves) {
    // 24 bytes hold a text but not a vector's second end or a plate's index.
    scene s(0);
    // Set before objects is built, because the table is initialised and addressed with this size.
    s.dl->object_size = 24;
    objects o(s);
    auto p = s.points({{0, 5, 0}});
    int32_t t = o.text(p[0]);
    // add() alone, since vector() would store its second end beyond the 24 bytes, in the next
    // record.
    int32_t v = o.add(OBJ_VECTOR);
    int32_t pl = o.add(OBJ_PLATE);
    // A count of 1 keeps the plate from being passed over as empty, so the record's size is what
    // has to stop it.
    vv::store_i32(o.rec(pl), vv::obj::vertex_count, 1);
    displist_set_depth(s.dl);
    EXPECT_EQ(o.key(t), 5);
    EXPECT_EQ(o.key(v), untouched);
    EXPECT_EQ(o.key(pl), untouched);
}

TEST(SetDepth, UnalignedRecordsAndAbsentTables) {
    scene s(DL_PERSPECTIVE);
    s.dl->object_size = 45;  // every other record starts at an odd address
    objects o(s);
    auto p = s.points({{3, 4, 12}, {-3, -4, -12}});
    int32_t a = o.plate({p[0], p[0], p[0]});
    // Opposite ends, so the midpoint is the origin and the key 0, which still differs from the
    // preset.
    int32_t b = o.vector(p[0], p[1]);
    displist_set_depth(s.dl);
    EXPECT_EQ(o.key(a), 169);
    EXPECT_EQ(o.key(b), 0);

    void *table = s.dl->objects;
    s.dl->objects = nullptr;
    displist_set_depth(s.dl);  // an object count without a table
    // Put back before the records are read again and before the scene's destructor takes the list.
    s.dl->objects = table;
    point_rec *points = s.dl->points;
    s.dl->points = nullptr;
    // The first pass left 169 here; without the reset, a skipped record could not be told from one
    // given the same key again.
    vv::store_i32(o.rec(a), vv::obj::depth_key, untouched);
    displist_set_depth(s.dl);
    EXPECT_EQ(o.key(a), untouched);
    s.dl->points = points;
    displist_set_depth(nullptr);
}

}  // namespace
