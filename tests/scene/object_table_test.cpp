// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "support/test_support.h"
#include "vivavoru61.h"

namespace {

using vv::load_i32;
using vv::load_u16;

TEST(ObjectInit, AllocatesAndResets) {
    void *table = reinterpret_cast<void *>(1);  // overwritten, never freed
    // Starts at 5 to show that object_init leaves the caller's count alone; it is object_reset
    // that sets it to 0.
    int32_t count = 5;
    ASSERT_EQ(object_init(&table, 3, 44), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(object_get_ptr(table, 3, 44), nullptr);  // beyond the library's table
    EXPECT_EQ(object_get_ptr(table, -1, 44), nullptr);
    // The address is the index times the record size, here 2 * 44 = 88. The next line passes a
    // size of 45 to the same table and gets byte 45, so the size given in the call decides the
    // offset.
    EXPECT_EQ(object_get_ptr(table, 2, 44), static_cast<char *>(table) + 88);
    EXPECT_EQ(object_get_ptr(table, 1, 45), static_cast<char *>(table) + 45);
    EXPECT_EQ(object_get_ptr(nullptr, 1, 44), nullptr);

    void *kept = table;
    // A nonzero last argument keeps the block and only empties the table. Zero, as in the next
    // call, releases the block and sets the pointer to null.
    object_reset(&table, &count, 7);
    EXPECT_EQ(table, kept);
    EXPECT_EQ(count, 0);
    object_reset(&table, &count, 0);
    EXPECT_EQ(table, nullptr);
    object_reset(&table, &count, 0);  // nothing to release
}

TEST(ObjectInit, RefusesSizesThatCannotBeAllocated) {
    // A negative count or a negative size is refused, and so is a product too large for the
    // address space.
    struct { int32_t n, size; } table[] = {
        {-1, 44}, {3, -44}, {INT32_MIN, 44}, {INT32_MAX, INT32_MAX},
    };
    for (auto c : table) {
        // A product this large exceeds a 32-bit address space only.
        if (c.n == INT32_MAX && sizeof(void *) > 4) continue;
        // Starts from a pointer that is not null, so the check below proves that a refused call
        // stores null and does not just leave the old value.
        void *t = reinterpret_cast<void *>(1);
        EXPECT_EQ(object_init(&t, c.n, c.size), 0) << c.n << " x " << c.size;
        EXPECT_EQ(t, nullptr);
    }
}

// A table of four dirty (0xA5) default-sized records, and readers for its
// fields; dirty bytes show which ones a generation leaves alone.
struct Objects : ::testing::Test {
    static constexpr int32_t size = 44;
    void *table = vv_test::dirty_malloc(4 * size);
    int32_t count = 0;
    // The table was not made by object_init, so it goes back through std::free and not through
    // object_reset.
    void TearDown() override { std::free(table); }

    // Plain pointer arithmetic that ignores count, so tests can also look at records that must not
    // have been written.
    const unsigned char *rec(int32_t i) const { return static_cast<unsigned char *>(table) + i * size; }
    int32_t i32(int32_t i, size_t off) const { return load_i32(rec(i), off); }
    uint16_t u16(int32_t i, size_t off) const { return load_u16(rec(i), off); }
    const char *text(int32_t i) const { return reinterpret_cast<const char *>(rec(i) + vv::obj::text); }
};

// The fill byte 0xA5 repeated over four and over two bytes, which is what an untouched field reads
// as. The 32-bit value is written as unsigned first because it does not fit a positive int32_t.
constexpr int32_t dirty32 = static_cast<int32_t>(0xA5A5A5A5u);
constexpr uint16_t dirty16 = 0xA5A5;

// Each generator returns the index of the record it wrote, which is the count before the call. A
// refusal also returns 0, so for the first record only the raised count tells success from
// failure.
TEST_F(Objects, GeneratedIndicesCountUp) {
    const int32_t quad[] = {0, 1, 2, 3};
    EXPECT_EQ(object_gen_plate(table, &count, size, 0, quad, 4, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(object_gen_vector(table, &count, size, 0, 1, 2, 0, OBJ_VECTOR), 1);
    EXPECT_EQ(object_gen_text(table, &count, size, 0, 2, "x", 0, OBJ_TEXT), 2);
    EXPECT_EQ(count, 3);
}

TEST_F(Objects, PlateRecord) {
    // The indices include -1 and a very large value: a plate stores what it is given and does not
    // check it against a point table.
    const int32_t quad[] = {5, -1, 7, 0x12345678};
    object_gen_plate(table, &count, size, 111, quad, 4, 222, 0x10004, 0x7FFFF);
    EXPECT_EQ(u16(0, vv::obj::kind), 4);  // the low 16 bits of the kind
    EXPECT_EQ(u16(0, vv::obj::select_bits), 0);
    EXPECT_EQ(u16(0, vv::obj::tag), 0xFFFF);
    EXPECT_EQ(u16(0, 6), dirty16);  // reserved
    EXPECT_EQ(i32(0, vv::obj::depth_key), dirty32);
    EXPECT_EQ(i32(0, vv::obj::value1), 111);
    EXPECT_EQ(i32(0, vv::obj::value2), 222);
    EXPECT_EQ(i32(0, vv::obj::vertex_count), 4);
    EXPECT_EQ(i32(0, vv::obj::shade), dirty32);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(i32(0, vv::obj::vertex_index + 4 * k), quad[k]);  // to byte 43
    // The fourth index ends on the last byte of record 0, so the first field of record 1 shows
    // whether the write went too far.
    EXPECT_EQ(i32(1, 0), dirty32);
}

// 65540 is 65536 + 4 and counts as four vertices. 65536 counts as none, so the null index array is
// not read and the record is still accepted.
TEST_F(Objects, PlateVertexCountIsItsLow16Bits) {
    const int32_t quad[] = {9, 8, 7, 6};
    EXPECT_EQ(object_gen_plate(table, &count, size, 0, quad, 65540, 0, OBJ_PLATE, 1), 0);
    EXPECT_EQ(i32(0, vv::obj::vertex_count), 4);
    EXPECT_EQ(i32(0, vv::obj::vertex_index + 12), 6);
    EXPECT_EQ(object_gen_plate(table, &count, size, 0, nullptr, 65536, 0, OBJ_PLATE, 1), 1);
    EXPECT_EQ(i32(1, vv::obj::vertex_count), 0);
    EXPECT_EQ(i32(1, vv::obj::vertex_index), dirty32);
}

// The two indices are put in order, so 7, 3 and 3, 7 give the same record. The row with -2 is
// accepted: other negative values pass, and only -1 is refused as a missing point, as a later test
// shows.
TEST_F(Objects, VectorStoresTheSmallerIndexFirst) {
    struct { int32_t a, b, from, to; } table_[] = {
        {7, 3, 3, 7}, {3, 7, 3, 7}, {5, 5, 5, 5}, {-2, 4, -2, 4}, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
    };
    for (auto c : table_) {
        // Each row writes record 0 again. The checks after the loop therefore read the record left
        // by the last row.
        count = 0;
        ASSERT_EQ(object_gen_vector(table, &count, size, 11, c.a, c.b, 22, OBJ_VECTOR), 0);
        EXPECT_EQ(i32(0, vv::obj::from_index), c.from) << c.a << "," << c.b;
        EXPECT_EQ(i32(0, vv::obj::to_index), c.to) << c.a << "," << c.b;
    }
    EXPECT_EQ(u16(0, vv::obj::kind), OBJ_VECTOR);
    EXPECT_EQ(u16(0, vv::obj::select_bits), 0);
    EXPECT_EQ(u16(0, vv::obj::tag), dirty16);  // only plates set a tag
    EXPECT_EQ(i32(0, vv::obj::depth_key), dirty32);
    EXPECT_EQ(i32(0, vv::obj::value1), 11);
    EXPECT_EQ(i32(0, vv::obj::value2), 22);
    EXPECT_EQ(i32(0, 28), dirty32);  // bytes past the tail
}

TEST_F(Objects, MissingPointOrTableIsRefused) {
    // Starting at 2 makes the result clear: a success would return 2, so 0 can only mean refusal.
    count = 2;
    EXPECT_EQ(object_gen_vector(table, &count, size, 0, -1, 3, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(object_gen_vector(table, &count, size, 0, 3, -1, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(object_gen_text(table, &count, size, 0, -1, "a", 0, OBJ_TEXT), 0);
    const int32_t tri[] = {0, 1, 2};
    EXPECT_EQ(object_gen_plate(nullptr, &count, size, 0, tri, 3, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(object_gen_vector(nullptr, &count, size, 0, 1, 2, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(object_gen_text(nullptr, &count, size, 0, 1, "a", 0, OBJ_TEXT), 0);
    EXPECT_EQ(count, 2);
    // Record 2 is where the next record would have gone, and it must still be dirty.
    EXPECT_EQ(i32(2, 0), dirty32);
}

TEST_F(Objects, TextFillsTheRecordUpToItsLastByte) {
    // The text starts at byte 24, so 19 characters and the zero byte take 20 bytes and end exactly
    // at 44.
    const char *nineteen = "abcdefghijklmnopqrs";
    ASSERT_EQ(std::strlen(nineteen), 19u);
    EXPECT_EQ(object_gen_text(table, &count, size, 3, 2, nineteen, 4, OBJ_TEXT), 0);
    EXPECT_EQ(u16(0, vv::obj::kind), OBJ_TEXT);
    EXPECT_EQ(u16(0, vv::obj::select_bits), 0);
    EXPECT_EQ(u16(0, vv::obj::tag), dirty16);
    EXPECT_EQ(i32(0, vv::obj::value1), 3);
    EXPECT_EQ(i32(0, vv::obj::value2), 4);
    EXPECT_EQ(i32(0, vv::obj::anchor_index), 2);
    EXPECT_STREQ(text(0), nineteen);
    EXPECT_EQ(rec(0)[43], 0);
    EXPECT_EQ(rec(1)[0], 0xA5);

    EXPECT_EQ(object_gen_text(table, &count, size, 0, 1, "hi", 0, OBJ_TEXT), 1);
    EXPECT_STREQ(text(1), "hi");
    EXPECT_EQ(rec(1)[vv::obj::text + 3], 0xA5);  // nothing past the zero byte
    EXPECT_EQ(object_gen_text(table, &count, size, 0, 1, nullptr, 0, OBJ_TEXT), 2);
    EXPECT_STREQ(text(2), "");  // a null text is stored as the empty text
}

TEST_F(Objects, RecordsMayStartAtAnyByte) {
    // The record size given in the call sets the step between records. 31 bytes are enough for a
    // vector and for a plate without vertices, which is why the plates here pass a vertex count of
    // 0.
    const int32_t odd = 31;  // records at 0, 31, 62: unaligned fields
    const int32_t tri[] = {4, 5};
    EXPECT_EQ(object_gen_plate(table, &count, odd, 1, tri, 0, 2, OBJ_PLATE, 3), 0);
    EXPECT_EQ(object_gen_vector(table, &count, odd, 5, 9, 8, 6, OBJ_VECTOR), 1);
    EXPECT_EQ(object_gen_plate(table, &count, odd, 1, tri, 0, 2, OBJ_PLATE, 3), 2);
    // rec() steps by 44 bytes, so these reads start from record 0 and add the odd step by hand.
    // The vector was given 9 and 8 and stores them as 8 and 9.
    EXPECT_EQ(load_i32(rec(0) + odd, vv::obj::from_index), 8);
    EXPECT_EQ(load_i32(rec(0) + odd, vv::obj::to_index), 9);
    EXPECT_EQ(load_i32(rec(0) + odd, vv::obj::value2), 6);
    EXPECT_EQ(load_u16(rec(0) + 2 * odd, vv::obj::tag), 3);
}

// Refusals where a record would not fit: the library's table, or the record
// size for the kind's tail.  AddressSanitizer sees every write.
TEST(ObjectCapacity, GenerationPastTheBlockIsRefused) {
    void *table = nullptr;
    int32_t count = 0;
    ASSERT_EQ(object_init(&table, 3, 44), 1);
    const int32_t capacity = 3;
    for (int32_t i = 0; i < capacity; ++i)
        ASSERT_EQ(object_gen_vector(table, &count, 44, 0, i, i + 1, 0, OBJ_VECTOR), i);
    const int32_t tri[] = {0, 1, 2};
    // The count now equals the capacity, so there is no free record and all three generators
    // refuse and leave the count as it is.
    EXPECT_EQ(object_gen_vector(table, &count, 44, 0, 1, 2, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(object_gen_plate(table, &count, 44, 0, tri, 3, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(object_gen_text(table, &count, 44, 0, 1, "t", 0, OBJ_TEXT), 0);
    EXPECT_EQ(count, capacity);
    // A negative count would place the record before the block. It is refused too, and it is not
    // corrected to 0.
    count = -1;
    EXPECT_EQ(object_gen_vector(table, &count, 44, 0, 1, 2, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(count, -1);
    object_reset(&table, &count, 0);
}

TEST(ObjectCapacity, PlateAndTextMustFitTheRecordSize) {
    // One record of the default 44 bytes: 4 vertices or 19 characters.
    void *table = nullptr;
    int32_t count = 0;
    ASSERT_EQ(object_init(&table, 1, 44), 1);
    const int32_t five[] = {0, 1, 2, 3, 4};
    // Indices start at byte 28, so five need 28 + 20 = 48 bytes and do not fit in 44. The call
    // with 65535 must be refused before the indices are read, since the array holds only five.
    EXPECT_EQ(object_gen_plate(table, &count, 44, 0, five, 5, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(object_gen_plate(table, &count, 44, 0, five, 65535, 0, OBJ_PLATE, 0), 0);
    // Twenty characters and the zero byte need 24 + 21 = 45 bytes, one more than the record has.
    EXPECT_EQ(object_gen_text(table, &count, 44, 0, 1, "abcdefghijklmnopqrst", 0, OBJ_TEXT), 0);
    EXPECT_EQ(count, 0);
    // Sizes too small for the kind's tail.
    EXPECT_EQ(object_gen_vector(table, &count, 27, 0, 1, 2, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(object_gen_plate(table, &count, 27, 0, five, 0, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(object_gen_text(table, &count, 24, 0, 1, "", 0, OBJ_TEXT), 0);
    EXPECT_EQ(object_gen_vector(table, &count, 0, 0, 1, 2, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(object_gen_vector(table, &count, -44, 0, 1, 2, 0, OBJ_VECTOR), 0);
    EXPECT_EQ(count, 0);
    // What does fit.
    EXPECT_EQ(object_gen_text(table, &count, 25, 0, 1, "", 0, OBJ_TEXT), 0);
    EXPECT_EQ(count, 1);
    // The table has a single record, so the count goes back to 0 to free it for the plate.
    count = 0;
    EXPECT_EQ(object_gen_plate(table, &count, 44, 0, five, 4, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(count, 1);
    object_reset(&table, &count, 0);
}

TEST(ObjectCapacity, LargerRecordsHoldMoreVertices) {
    void *table = nullptr;
    int32_t count = 0;
    // 412 bytes are the 28 before the indices plus 96 * 4 = 384 for the indices, so 96 vertices
    // fill the record to its last byte.
    ASSERT_EQ(object_init(&table, 1, 412), 1);
    int32_t many[96];
    for (int k = 0; k < 96; ++k) many[k] = k;
    EXPECT_EQ(object_gen_plate(table, &count, 412, 0, many, 96, 0, OBJ_PLATE, 0), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(load_i32(table, vv::obj::vertex_index + 4 * 95), 95);
    object_reset(&table, &count, 0);
}

}  // namespace
