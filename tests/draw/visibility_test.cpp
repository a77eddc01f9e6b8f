// SPDX-License-Identifier: MIT
// displist_IsVisible: which side of a plate faces the viewer.
#include <gtest/gtest.h>

#include "draw_scene.h"

namespace {

using draw_test::record;
using draw_test::scene;
using draw_test::view_point;

struct visibility_case {
    const char *what;
    uint32_t flags;
    view_point p0, p1, p2;
    int32_t visible;
};

TEST(IsVisible, FrontSideByTheNormalOfTheFirstThreeVertices) {
    const visibility_case table[] = {
        // parallel: Ny < 0
        {"parallel, Ny = -100", 0, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}, 1},
        {"parallel, reversed: Ny = 100", 0, {0, 0, 0}, {10, 0, 0}, {10, 0, 10}, 0},
        {"parallel, edge-on", 0, {0, 0, 0}, {10, 5, 0}, {10, 9, 0}, 0},
        {"parallel, collinear", 0, {0, 0, 0}, {5, 7, 9}, {10, 14, 18}, 0},
        {"parallel ignores depth", 0, {10, -500, 10}, {10, 90, 0}, {0, 7, 0}, 1},
        // Ny = 65536 * 32768 = 2^31: a back face, which a 32-bit product
        // would wrap to INT32_MIN and show
        {"parallel, Ny = 2^31", 0, {0, 0, 0}, {0, 0, 65536}, {-32768, 0, 65536}, 0},
        // perspective: N . P0 < 0
        {"perspective, N . P0 = -10000", DL_PERSPECTIVE, {10, 100, 10}, {10, 100, 0},
         {0, 100, 0}, 1},
        {"perspective, reversed", DL_PERSPECTIVE, {0, 100, 0}, {10, 100, 0}, {10, 100, 10}, 0},
        {"perspective, collinear", DL_PERSPECTIVE, {1, 100, 1}, {2, 200, 2}, {3, 300, 3}, 0},
        // The plane of the plate passes through the eye: N . P0 = 0.
        {"perspective, edge-on to the eye", DL_PERSPECTIVE, {0, 100, 0}, {0, 100, 10},
         {0, 200, 0}, 0},
        // Off the axis the sight line, not +vy, decides: N = (0, 0, 100) faces
        // up, so a plate above the eye shows its back, one below its front.
        {"perspective, seen from below", DL_PERSPECTIVE, {0, 100, 50}, {10, 100, 50},
         {10, 90, 50}, 0},
        {"perspective, seen from above", DL_PERSPECTIVE, {0, 100, -50}, {10, 100, -50},
         {10, 90, -50}, 1},
    };
    for (const visibility_case &c : table) {
        scene s(c.flags);
        record plate(44);
        draw_test::write_plate(plate.get(), s.points({c.p0, c.p1, c.p2}));
        EXPECT_EQ(displist_IsVisible(s.dl, plate.get()), c.visible) << c.what;
    }
}

TEST(IsVisible, OnlyTheFirstThreeVerticesCount) {
    scene s(0);
    record plate(44);
    // A fourth vertex that would turn the polygon around is not looked at.
    draw_test::write_plate(plate.get(),
                           s.points({{10, 0, 10}, {10, 0, 0}, {0, 0, 0}, {-1000, 0, 99999}}));
    EXPECT_EQ(displist_IsVisible(s.dl, plate.get()), 1);
}

TEST(IsVisible, RecordsThatNameNoPlaneAreNotVisible) {
    struct bad_case {
        const char *what;
        uint16_t object_size;
        std::vector<int32_t> indices;
        int32_t count;
    };
    // Points 0, 1, 2 make a visible plate; each record below spoils it.
    const bad_case table[] = {
        {"two vertices", 44, {0, 1, 2}, 2},
        {"no vertex", 44, {0, 1, 2}, 0},
        {"negative count", 44, {0, 1, 2}, -3},
        {"more vertices than the record holds", 44, {0, 1, 2, 0}, 5},
        {"record too small for three", 39, {0, 1, 2}, 3},
        {"negative index", 44, {0, -1, 2}, 3},
        {"index at point_count", 44, {0, 1, 3}, 3},
        {"index far beyond", 44, {2000000000, 1, 2}, 3},
    };
    for (const bad_case &c : table) {
        scene s(0);
        s.points({{10, 0, 10}, {10, 0, 0}, {0, 0, 0}});
        s.dl->object_size = c.object_size;
        record plate(c.object_size < 44 ? 44 : c.object_size);
        draw_test::write_plate(plate.get(), c.indices, c.count);
        EXPECT_EQ(displist_IsVisible(s.dl, plate.get()), 0) << c.what;
    }
    scene s(0);
    record plate(44);
    draw_test::write_plate(plate.get(), s.points({{10, 0, 10}, {10, 0, 0}, {0, 0, 0}}));
    ASSERT_EQ(displist_IsVisible(s.dl, plate.get()), 1);
    EXPECT_EQ(displist_IsVisible(s.dl, nullptr), 0);
    EXPECT_EQ(displist_IsVisible(nullptr, plate.get()), 0);
    point_reset(&s.dl->points, &s.dl->point_count, 0);
    s.dl->point_count = 3;  // a count without a table
    EXPECT_EQ(displist_IsVisible(s.dl, plate.get()), 0);
}

TEST(IsVisible, UnalignedRecordsAreRead) {
    scene s(0);
    s.dl->object_size = 47;
    record plate(47, 3);
    draw_test::write_plate(plate.get(), s.points({{10, 0, 10}, {10, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(displist_IsVisible(s.dl, plate.get()), 1);
}

}  // namespace
