// SPDX-License-Identifier: MIT
// Which bytes of a record the file operations turn around where memory is
// not in the stored (little-endian) byte order.  Runs on every build: the
// conversion itself does not depend on the host's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "scene/stored_order.h"
#include "vivavoru61.h"

namespace {

using vv::scene_file::record_kind;
using vv::scene_file::swap_records;
using field = std::pair<size_t, size_t>;  // offset, width

struct Case {
    const char *name;
    uint16_t kind;
    size_t size;
    std::vector<field> turned;  // every other byte stays
};

const std::vector<field> head = {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 4}, {16, 4}};

std::vector<field> with_head(std::vector<field> tail) {
    std::vector<field> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

TEST(StoredOrder, ObjectFieldsByKind) {
    const Case cases[] = {
        // A plate's words run to the end of the record; a part word stays.
        {"plate", OBJ_PLATE, 46, with_head({{20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}, {40, 4}})},
        {"vector, spare bytes after it", OBJ_VECTOR, 36, with_head({{20, 4}, {24, 4}})},
        {"text: the anchor, not the characters", OBJ_TEXT, 44, with_head({{20, 4}})},
        {"another kind: the header only", 7, 32, head},
        // Records smaller than the layout: only whole fields are turned.
        {"plate of 22 bytes", OBJ_PLATE, 22, head},
        {"text of 10 bytes", OBJ_TEXT, 10, {{0, 2}, {2, 2}, {4, 2}, {6, 2}}},
        {"one byte", OBJ_PLATE, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rec(c.size);
        for (size_t i = 0; i < c.size; ++i) rec[i] = uint8_t(0x40 + i);
        if (c.size >= 2) std::memcpy(rec.data(), &c.kind, 2);
        std::vector<uint8_t> want = rec;
        for (auto [off, width] : c.turned)
            for (size_t i = 0; i < width; ++i) want[off + i] = rec[off + width - 1 - i];

        std::vector<uint8_t> got = rec;
        swap_records(got.data(), 1, c.size, record_kind::object, false);
        EXPECT_EQ(got, want);
        swap_records(got.data(), 1, c.size, record_kind::object, true);
        EXPECT_EQ(got, rec);
    }
}

TEST(StoredOrder, PointsAreThirteenWords) {
    point_rec p[2];
    int32_t *w = &p[0].x;
    for (int i = 0; i < 26; ++i) w[i] = int32_t(0x01020304u * uint32_t(i + 1));
    point_rec q[2];
    std::memcpy(q, p, sizeof p);
    swap_records(q, 2, sizeof(point_rec), record_kind::point, false);
    const int32_t *v = &q[0].x;
    for (int i = 0; i < 26; ++i) EXPECT_EQ(uint32_t(v[i]), __builtin_bswap32(uint32_t(w[i]))) << i;
}

}  // namespace
