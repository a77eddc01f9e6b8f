// SPDX-License-Identifier: MIT
// The viewing pipeline driven exactly as a host drives it, through the
// public set-up operations of the scene model.
#include <gtest/gtest.h>

#include <vector>

#include "vivavoru61.h"

namespace {

TEST(HostFrame, APlateAndAVectorThroughOneFrame) {
    displist *dl = displist_create(nullptr);  // DL_ZBUFFER is set, no z-buffer
    ASSERT_NE(dl, nullptr);
    displist_set_size(dl, 640, 480);
    displist_set_angles(dl, 0, 0);
    dl->flags |= DL_DEPTH_OUT;
    ASSERT_EQ(point_init(&dl->points, 8), 1);
    ASSERT_EQ(object_init(&dl->objects, 4, dl->object_size), 1);
    const int32_t idx[] = {point_add(dl->points, &dl->point_count, 0, 0, 0),
                           point_add(dl->points, &dl->point_count, 30000, 0, 0),
                           point_add(dl->points, &dl->point_count, 0, 0, 5000)};
    const int32_t plate = object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, idx, 3, 0,
                                           OBJ_PLATE, 0);
    const int32_t vector = object_gen_vector(dl->objects, &dl->object_count, dl->object_size, 0, idx[1],
                                             idx[0], 0, OBJ_VECTOR);

    displist_before_paint(dl);
    displist_transform_point_all(dl);
    point_reset_shade(dl->points, dl->point_count);
    EXPECT_EQ(dl->par_lim_z, 13747);
    EXPECT_EQ(dl->units_per_pixel, 52.083332f);

    std::vector<clip_point> out(12);
    std::vector<int32_t> depths(12);
    ASSERT_EQ(disp_clip_plate(dl, object_get_ptr(dl->objects, plate, dl->object_size), out.data(),
                              depths.data()),
              4);
    EXPECT_EQ(out[2].x, 671);
    EXPECT_EQ(out[2].y, 203);
    EXPECT_EQ(depths[3], 8);
    std::vector<clip_vertex> line(8);
    ASSERT_EQ(disp_clip_vector_slow(dl, object_get_ptr(dl->objects, vector, dl->object_size), line.data(),
                                    depths.data()),
              2);
    // The generated vector runs from the smaller index to the larger.
    EXPECT_EQ(line[0].x, 320);
    EXPECT_EQ(line[1].x, 671);
    EXPECT_EQ(line[1].extra, 256);
    displist_destroy(&dl);
}

}  // namespace
