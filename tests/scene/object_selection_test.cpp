// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

using vv::load_u16;

// Records of kinds (4, 2, 4, 4) with select_bits (1, 1, 3, 2), generated
// into a dirty table with tags (10, -, 30, 40).
struct Selection : ::testing::Test {
    // Bytes per record. The table has room for five records and SetUp fills four, so the last one
    // stays unused.
    static constexpr int32_t size = 44;
    void *table = vv_test::dirty_malloc(5 * size);
    int32_t count = 0;

    // The selection bits are written after the records are generated, because generating a record
    // sets them to 0.
    void SetUp() override {
        const int32_t tri[] = {0, 1, 2};
        object_gen_plate(table, &count, size, 0, tri, 3, 0, OBJ_PLATE, 10);
        object_gen_vector(table, &count, size, 0, 0, 1, 0, OBJ_VECTOR);
        object_gen_plate(table, &count, size, 0, tri, 3, 0, OBJ_PLATE, 30);
        object_gen_plate(table, &count, size, 0, tri, 3, 0, OBJ_PLATE, 40);
        // The loop below and the expected lists in the tests rely on exactly four records, so the
        // setup stops here if one was refused.
        ASSERT_EQ(count, 4);
        const uint16_t bits[] = {1, 1, 3, 2};
        for (int32_t i = 0; i < 4; ++i) vv::store_u16(rec(i), vv::obj::select_bits, bits[i]);
    }
    void TearDown() override { std::free(table); }

    unsigned char *rec(int32_t i) { return static_cast<unsigned char *>(table) + i * size; }
    // Reads the selection bits in table order, so position i in the result belongs to record i.
    std::vector<uint16_t> bits() {
        std::vector<uint16_t> v;
        for (int32_t i = 0; i < count; ++i) v.push_back(load_u16(rec(i), vv::obj::select_bits));
        return v;
    }
    std::vector<uint16_t> tags() {
        std::vector<uint16_t> v;
        for (int32_t i = 0; i < count; ++i) v.push_back(load_u16(rec(i), vv::obj::tag));
        return v;
    }
    // Gives the call an array with one slot more than room, filled with -7, which is no valid
    // index. With room 2 there are three slots; if 2 is returned, slot 2 must still hold -7. A
    // negative room counts as none and leaves the single guard slot.
    std::vector<int32_t> selected(int32_t kind, int32_t mask, int32_t room) {
        std::vector<int32_t> out(static_cast<size_t>(room > 0 ? room : 0) + 1, -7);
        int32_t n = object_get_selected(table, count, size, out.data(), room, kind, mask);
        EXPECT_EQ(out[static_cast<size_t>(n)], -7) << "wrote past the stored indices";
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

using ints = std::vector<int32_t>;
using u16s = std::vector<uint16_t>;

// A record is chosen when its kind matches and its bits share at least one with the mask. With
// bits (1, 1, 3, 2), kind 4 and mask 2, records 2 and 3 match, while record 1 is a vector. The
// kind is cut to 16 bits like the mask, so 0x10004 finds kind 4.
TEST_F(Selection, RecordsOfTheKindSharingABitWithTheMask) {
    struct { int32_t kind, mask, room; ints want; } table_[] = {
        {4, 0, 10, {0, 2}},        // mask 0 means mask 1
        {4, 0x10000, 10, {0, 2}},  // only the low 16 bits count
        {4, 2, 10, {2, 3}},
        {4, 3, 10, {0, 2, 3}},
        {4, 3, 2, {0, 2}},         // stops when the room is full
        {4, 3, 1, {0}},
        {0x10004, 3, 10, {0, 2, 3}},
        {2, 1, 10, {1}},
        {2, 2, 10, {}},
        {1, 0xFFFF, 10, {}},
    };
    for (auto &c : table_)
        EXPECT_EQ(selected(c.kind, c.mask, c.room), c.want) << c.kind << " " << c.mask << " " << c.room;
}

// A room of zero or less returns 0 before anything is stored, so even a null output is accepted
// then.
TEST_F(Selection, NoRoomWritesNothing) {
    int32_t out = -7;
    EXPECT_EQ(object_get_selected(table, count, size, &out, 0, 4, 1), 0);
    EXPECT_EQ(object_get_selected(table, count, size, &out, -1, 4, 1), 0);
    EXPECT_EQ(object_get_selected(table, count, size, nullptr, 0, 4, 1), 0);
    EXPECT_EQ(object_get_selected(nullptr, count, size, &out, 5, 4, 1), 0);
    EXPECT_EQ(out, -7);
}

// The steps build on each other: each one starts from the bits the step before it left behind.
TEST_F(Selection, ClearBit) {
    object_clear_bit(table, count, size, 1, 4, 0);  // record 1 is a vector
    EXPECT_EQ(bits(), u16s({1, 1, 3, 2}));
    // A start of -1 visits every record below count, and mask 0 again stands for bit 1. Record 2
    // goes from 3 to 2, and the vector keeps its 1 because its kind differs.
    object_clear_bit(table, count, size, -1, 4, 0);
    EXPECT_EQ(bits(), u16s({0, 1, 2, 2}));
    object_clear_bit(table, count, size, 3, 4, 0x10002);  // start alone, low 16 bits
    EXPECT_EQ(bits(), u16s({0, 1, 2, 0}));
    // Count 2 limits the visit to records 0 and 1, and only record 1 is a vector, so one value
    // changes.
    object_clear_bit(table, 2, size, -1, 2, 0xFFFF);  // all records below count 2
    EXPECT_EQ(bits(), u16s({0, 0, 2, 0}));
    object_clear_bit(table, 0, size, 2, 4, 2);  // a start index does not consult count
    EXPECT_EQ(bits(), u16s({0, 0, 0, 0}));
    object_clear_bit(nullptr, count, size, -1, 4, 0);
}

TEST_F(Selection, TagsFromValuesAndFromASecondTable) {
    const uint16_t values[] = {7, 8, 9, 99};
    // With count 3 the fourth value, 99, is not used, and record 3 keeps its tag of 40.
    object_set_selected_int(table, 3, size, values);
    EXPECT_EQ(tags(), u16s({7, 8, 9, 40}));
    EXPECT_EQ(bits(), u16s({1, 1, 3, 2}));  // nothing else changes
    EXPECT_EQ(load_u16(rec(1), vv::obj::kind), OBJ_VECTOR);

    // Only the first two records of the copy get a tag. The call below passes count 2, so the
    // dirty rest is not needed.
    void *copy = vv_test::dirty_malloc(4 * size);
    vv::store_u16(static_cast<unsigned char *>(copy) + 0 * size, vv::obj::tag, 100);
    vv::store_u16(static_cast<unsigned char *>(copy) + 1 * size, vv::obj::tag, 101);
    object_set_selected_char(table, 2, size, copy);
    EXPECT_EQ(tags(), u16s({100, 101, 9, 40}));
    EXPECT_EQ(bits(), u16s({1, 1, 3, 2}));
    std::free(copy);

    object_set_selected_int(nullptr, 3, size, values);
    object_set_selected_char(nullptr, 3, size, values);
}

// Counts and start indices beyond a table of the library reach no further
// than the table (AddressSanitizer sees every access).
TEST(SelectionBounds, VisitsStopAtTheEndOfTheBlock) {
    // This table comes from object_init and not from the test's own allocation, since the limit
    // applies to blocks the library made.
    void *table = nullptr;
    int32_t count = 0;
    ASSERT_EQ(object_init(&table, 2, 44), 1);
    const int32_t capacity = 2;
    for (int32_t i = 0; i < capacity; ++i) {
        ASSERT_EQ(object_gen_vector(table, &count, 44, 0, 1, 2, 0, OBJ_VECTOR), i);
        vv::store_u16(static_cast<unsigned char *>(table) + i * 44, vv::obj::select_bits, 1);
    }
    std::vector<int32_t> out(capacity + 8);
    // The output has eight slots to spare, so it is the end of the table that stops the search at
    // 2, not a lack of room.
    EXPECT_EQ(object_get_selected(table, INT32_MAX, 44, out.data(), capacity + 8, OBJ_VECTOR, 1),
              capacity);
    // Only the start of -1 may change anything. A start equal to the capacity is the first index
    // past the end, and -2 is no valid start. The selection that follows finds nothing, which
    // shows that both records were cleared.
    object_clear_bit(table, INT32_MAX, 44, -1, OBJ_VECTOR, 1);
    object_clear_bit(table, INT32_MAX, 44, capacity, OBJ_VECTOR, 1);
    object_clear_bit(table, INT32_MAX, 44, -2, OBJ_VECTOR, 1);
    EXPECT_EQ(object_get_selected(table, INT32_MAX, 44, out.data(), capacity + 8, OBJ_VECTOR, 1), 0);
    // Exactly one value per record, so reading a third one would run past the array.
    std::vector<uint16_t> values(capacity, 5);
    object_set_selected_int(table, INT32_MAX, 44, values.data());
    EXPECT_EQ(load_u16(table, vv::obj::tag), 5);
    // A negative record size selects nothing, even with a mask of all 16 bits.
    EXPECT_EQ(object_get_selected(table, 3, -44, out.data(), 8, OBJ_VECTOR, 0xFFFF), 0);
    object_reset(&table, &count, 0);
}

}  // namespace
