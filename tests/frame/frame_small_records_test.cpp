// SPDX-License-Identifier: MIT
// A frame over plate records too small for their vertex count: a scene file
// may hold records of 20 to 23 bytes, and the frame passes over them as the
// plate clippings do, reading no count past the last record of the table.
#include <gtest/gtest.h>

#include <cstring>

#include "vivavoru61.h"
#include "vivavoru61_frame.h"

namespace {

TEST(FrameSmallRecords, PlatesWithoutRoomForACountAreNotRead) {
    for (int32_t size : {20, 21, 23, 24, 27}) {
        SCOPED_TRACE("object_size " + std::to_string(size));
        zbuffer *zb = zbuffer_init(nullptr, 32, 24, 0x11);
        displist *dl = displist_create(zb);
        displist_set_size(dl, 32, 24);
        displist_set_angles(dl, 0, 0);
        dl->object_size = uint16_t(size);
        point_init(&dl->points, 3);
        for (int32_t i = 0; i < 3; ++i) point_add(dl->points, &dl->point_count, 100 * i, 0, 100);
        // Two records of the kind plate and nothing else: the table ends
        // where the last record does.
        ASSERT_EQ(object_init(&dl->objects, 2, size), 1);
        std::memset(dl->objects, 0, size_t(2 * size));
        for (int32_t i = 0; i < 2; ++i) {
            const uint16_t kind = OBJ_PLATE;
            std::memcpy(static_cast<uint8_t *>(dl->objects) + size * i, &kind, 2);
        }
        dl->object_count = 2;
        vvf_frame *f = vvf_frame_create(1);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(vvf_frame_draw(f, dl, nullptr), 0);  // back faces kept: every plate shaded
        vvf_frame_destroy(&f);
        displist_destroy(&dl);
        zbuffer_destroy(&zb);
    }
}

}  // namespace
