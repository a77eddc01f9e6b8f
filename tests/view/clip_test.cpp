// SPDX-License-Identifier: MIT
// Clipping of point lists, plates and vectors against the view volume.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "clip_records.h"
#include "view_fixture.h"

namespace {

using vv_test::view;

// Runs the clipping calls on small scenes and compares their output with fixed screen positions,
// depths and attributes. Each test puts points into a view, has them transformed, then passes them
// on as a pointer list or through plate and vector records that name them by index. The transform
// has to come first, because clipping starts from the view coordinates, outcodes and screen
// positions it leaves in the points. A result may hold up to four entries per input vertex, so the
// output arrays are sized for that. The plain calls give screen positions, the _slow ones add view
// depth, shade and extra.
constexpr uint32_t P = DL_PERSPECTIVE, D = DL_DEPTH_OUT;

// One scene and the exact vertex list it must clip to. The order counts: points follows the walk
// along the outline, starting at the first vertex that survives.
struct clip_case {
    const char *what;
    uint32_t flags;
    // x, y, z with y as the depth axis: the near plane limits y, while x and z spread across the
    // screen.
    std::vector<std::array<int32_t, 3>> world;
    int32_t closed;
    std::vector<clip_point> points;
    // With the flag set this needs an entry for each of points, since the test indexes both alike.
    std::vector<int32_t> depths;  // checked with DL_DEPTH_OUT
};

// Cuts start from the end with the greater x and truncate toward zero. In the first plate the
// right limit is 18329, so the edge from (30000, 0) to (0, 5000) is cut at z = 11671 x 5000 /
// 30000 = 1945, which is screen y 203. For the top-right corner the limits add up to 18329 + 13747
// = 32076: the vector with x + z = 40000 misses the view although its ends lie beyond different
// planes, the one with x + z = 30000 crosses it. Equal cut points are not merged, so the closed
// line gives three vertices.
const clip_case clip_cases[] = {
    {"plate cut at the right guard band", D, {{0, 0, 0}, {30000, 0, 0}, {0, 0, 5000}}, 1,
     {{320, 240}, {671, 240}, {671, 203}, {320, 144}}, {8, 8, 8, 8}},
    {"open line cut once", 0, {{0, 0, 0}, {30000, 0, 0}}, 0, {{320, 240}, {671, 240}}, {}},
    {"closed line: both edges cut at the same point", 0, {{0, 0, 0}, {30000, 0, 0}}, 1,
     {{320, 240}, {671, 240}, {671, 240}}, {}},
    {"square around the parallel view: the guard-band rectangle from the lower right",
     0, {{-20000, 0, 20000}, {20000, 0, 20000}, {20000, 0, -20000}, {-20000, 0, -20000}}, 1,
     {{671, 503}, {-31, 503}, {-31, -23}, {671, -23}}, {}},
    {"square around the perspective view", P,
     {{-20000, 10000, 20000}, {20000, 10000, 20000}, {20000, 10000, -20000}, {-20000, 10000, -20000}},
     1, {{672, 504}, {-32, 504}, {-32, -24}, {672, -23}}, {}},
    {"vector through the near plane", P | D, {{0, 1000, 500}, {0, 10, 0}}, 0,
     {{320, 120}, {320, 180}}, {1, 0}},
    {"every vertex beyond the right plane", D, {{30000, 0, 0}, {30000, 0, 100}, {40000, 0, 0}}, 1,
     {}, {}},
    {"vector passing outside the top-right corner", 0, {{30000, 0, 10000}, {10000, 0, 30000}}, 0,
     {}, {}},
    {"vector cutting off the top-right corner", 0, {{30000, 0, 0}, {0, 0, 30000}}, 0,
     {{671, 16}, {632, -23}}, {}},
    {"one inside vertex", 0, {{1000, 0, 500}}, 1, {{339, 231}}, {}},
    {"zero denominator at the right plane: the outside end is dropped", P,
     {{110, 75, 0}, {111, 75, 0}}, 0, {{672, 240}}, {}},
};

// Entries beyond the returned count must keep their -7, which catches a clipper that uses the
// caller's array as working space.
TEST(Clip, CasesVertexByVertex) {
    for (const clip_case &c : clip_cases) {
        SCOPED_TRACE(c.what);
        view v(c.flags);
        const std::vector<int32_t> idx = v.place(c.world);
        auto list = v.pointers(idx);
        const int32_t count = static_cast<int32_t>(list.size());
        std::vector<clip_point> out(4 * count, clip_point{-7, -7});
        std::vector<int32_t> depths(4 * count, -7);
        const int32_t n = disp_clipObject(v.dl, list.data(), count, out.data(), depths.data(), c.closed);
        // This has to stop the test on a mismatch, because the loops below index the expected
        // lists by n.
        ASSERT_EQ(n, static_cast<int32_t>(c.points.size()));
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], c.points[i]) << "vertex " << i;
        if (c.flags & D) {
            for (int32_t i = 0; i < n; ++i) EXPECT_EQ(depths[i], c.depths[i]) << "vertex " << i;
        }
        // Only the first n entries are written.
        for (int32_t i = n; i < 4 * count; ++i) {
            EXPECT_EQ(out[i], (clip_point{-7, -7})) << "entry " << i;
            EXPECT_EQ(depths[i], -7) << "entry " << i;
        }
    }
}

// At a half side of 100000000 an edge is 200000000 long and its product with the distance to the
// plane is near 2 x 10^16, so the interpolation needs 64 bits before it divides.
TEST(Clip, LongEdgesClipToTheSameRectangle) {
    // Squares whose cuts multiply N and delta beyond 32 bits (edges longer
    // than about 46000 units) still give the guard-band rectangle.
    for (int32_t r : {20000, 30000, 50000, 1000000, 100000000}) {
        for (uint32_t flags : {0u, P}) {
            SCOPED_TRACE(testing::Message() << "half side " << r << (flags ? " perspective" : " parallel"));
            view v(flags);
            // In perspective the square must stand in front of the near plane at depth 20; the
            // parallel view takes it at depth 0.
            const int32_t y = flags ? 10000 : 0;
            // Calls inside braces run left to right, so the walk is fixed as upper left, upper
            // right, lower right, lower left. The pointers are taken before the transform, which
            // therefore has to update the points in place.
            auto list = v.pointers({v.add(-r, y, r), v.add(r, y, r), v.add(r, y, -r), v.add(-r, y, -r)});
            v.transform();
            std::vector<clip_point> out(16);
            ASSERT_EQ(disp_clipObject(v.dl, list.data(), 4, out.data(), nullptr, 1), 4);
            const clip_point parallel[] = {{671, 503}, {-31, 503}, {-31, -23}, {671, -23}};
            const clip_point perspective[] = {{672, 504}, {-32, 504}, {-32, -24}, {672, -23}};
            for (int i = 0; i < 4; ++i) {
                const clip_point want = flags ? perspective[i] : parallel[i];
                // Other squares meet the planes at other fractions, so the
                // truncations may land a pixel apart.
                const int32_t slack = r == 20000 ? 0 : 1;
                // The half side of 20000 is the square of the case table and has to match exactly.
                EXPECT_NEAR(out[i].x, want.x, slack) << i;
                EXPECT_NEAR(out[i].y, want.y, slack) << i;
            }
        }
    }
}

// Attributes are interpolated like coordinates, from the end with the greater x. On the edge a-b
// the cut lies 11671 / 30000 of the way from b: depth 400 - 116 = 284, shade 6 - 1 = 5, extra 512
// - 99 = 413. On b-c the shade falls from 6 to 0, giving 6 - 2 = 4. A shade_count of 0 must give
// shade 0 without a division.
TEST(Clip, TheSlowFormCarriesDepthShadeAndExtra) {
    // shade_count / shade_sum 1/2, 2/12, 0/0 give the vertex shades 2, 6, 0.
    view v(0);
    int32_t a = v.add(0, 100, 0, 1, 2, 256);
    int32_t b = v.add(30000, 400, 0, 2, 12, 512);
    int32_t c = v.add(0, 100, 5000, 0, 0, 256);
    v.transform();
    // 28 bytes precede the indices, so 44 bytes leave room for four of them.
    v.dl->object_size = 44;
    auto plate = vv_test::plate_record({a, b, c});
    std::vector<clip_vertex> out(12);
    ASSERT_EQ(disp_clip_plate_slow(v.dl, plate.data(), out.data(), nullptr), 4);
    const clip_vertex expect[] = {
        {320, 240, 100, 2, 256, 0},
        {671, 240, 284, 5, 413, 0},
        {671, 203, 284, 4, 413, 0},
        {320, 144, 100, 0, 256, 0},
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], expect[i]) << "vertex " << i;
}

// The record's depth is the view-space y, while the separate depth array holds another measure:
// 1000 and 20 here stand beside 1 and 0. The cut starts from b, 10 of the 990 units toward a, so z
// = 10 x 500 / 990 = 5 at depth 20.
TEST(Clip, TheSlowVectorThroughTheNearPlaneHasViewDepths) {
    view v(P | D);
    int32_t a = v.add(0, 1000, 500);
    int32_t b = v.add(0, 10, 0);
    v.transform();
    auto vec = vv_test::vector_record(a, b);
    std::vector<clip_vertex> out(8);
    std::vector<int32_t> depths(8);
    ASSERT_EQ(disp_clip_vector_slow(v.dl, vec.data(), out.data(), depths.data()), 2);
    EXPECT_EQ(out[0].depth, 1000);
    EXPECT_EQ(out[1].depth, 20);
    EXPECT_EQ(out[1].x, 320);
    EXPECT_EQ(out[1].y, 180);
    EXPECT_EQ(out[1].extra, 256);
    EXPECT_EQ(depths[0], 1);
    EXPECT_EQ(depths[1], 0);
}

// With no vertex outside, nothing is projected again. The depth array then takes the stored sz,
// 99, but the slow record still takes the view depth, 0, and the shade 9 / 3 = 3.
TEST(Clip, WithoutCutsTheStoredScreenPositionsAreCopied) {
    view v(D);
    int32_t a = v.add(1000, 0, 500, 3, 9, 77);
    int32_t b = v.add(-1000, 0, 500);
    int32_t c = v.add(0, 0, -500);
    v.transform();
    // Values no projection would give: only a copy brings them out.
    v.pt(a).sx = 4242;
    // These must be set after the transform, which would overwrite them.
    v.pt(a).sy = -4343;
    v.pt(a).sz = 99;
    auto list = v.pointers({a, b, c});
    std::vector<clip_point> out(12);
    std::vector<int32_t> depths(12);
    ASSERT_EQ(disp_clipObject(v.dl, list.data(), 3, out.data(), depths.data(), 1), 3);
    EXPECT_EQ(out[0], (clip_point{4242, -4343}));
    EXPECT_EQ(out[1], (clip_point{301, 231}));
    EXPECT_EQ(depths[0], 99);
    std::vector<clip_vertex> slow(12);
    ASSERT_EQ(disp_clipObject_slow(v.dl, list.data(), 3, slow.data(), depths.data(), 1), 3);
    EXPECT_EQ(slow[0], (clip_vertex{4242, -4343, 0, 3, 77, 0}));
}

// The flag alone decides: without it a null depth array is accepted and a real one stays as it
// was. The plate is cut and the vector lies wholly inside, so both ways through the clipper are
// covered.
TEST(Clip, WithoutDepthOutTheDepthArrayIsNeverTouched) {
    view v(0);
    int32_t a = v.add(0, 0, 0);
    int32_t b = v.add(30000, 0, 0);
    int32_t c = v.add(0, 0, 5000);
    v.transform();
    auto plate = vv_test::plate_record({a, b, c});
    auto inside = vv_test::vector_record(a, c);
    std::vector<clip_point> out(12);
    std::vector<clip_vertex> slow(12);
    EXPECT_EQ(disp_clip_plate(v.dl, plate.data(), out.data(), nullptr), 4);
    EXPECT_EQ(disp_clip_plate_slow(v.dl, plate.data(), slow.data(), nullptr), 4);
    EXPECT_EQ(disp_clip_vector(v.dl, inside.data(), out.data(), nullptr), 2);
    EXPECT_EQ(disp_clip_vector_slow(v.dl, inside.data(), slow.data(), nullptr), 2);
    std::vector<int32_t> depths(12, -7);
    EXPECT_EQ(disp_clip_plate(v.dl, plate.data(), out.data(), depths.data()), 4);
    EXPECT_EQ(disp_clip_vector(v.dl, inside.data(), out.data(), depths.data()), 2);
    EXPECT_EQ(depths, std::vector<int32_t>(12, -7));
}

TEST(Clip, WrappersLookTheIndicesUp) {
    view v(0);
    // It shifts the other points up by one and lies far outside, so an index off by one would
    // change the result.
    v.add(99999, 0, 99999);  // not used by the records
    int32_t a = v.add(0, 0, 0);
    int32_t b = v.add(30000, 0, 0);
    int32_t c = v.add(0, 0, 5000);
    v.transform();
    auto plate = vv_test::plate_record({a, b, c});
    std::vector<clip_point> out(12);
    ASSERT_EQ(disp_clip_plate(v.dl, plate.data(), out.data(), nullptr), 4);
    EXPECT_EQ(out[1], (clip_point{671, 240}));
    // A vector runs from from_index to to_index, as an open line.
    auto vec = vv_test::vector_record(b, a);
    // The start lies outside, and its cut point takes its place as the first vertex.
    ASSERT_EQ(disp_clip_vector(v.dl, vec.data(), out.data(), nullptr), 2);
    EXPECT_EQ(out[0], (clip_point{671, 240}));
    EXPECT_EQ(out[1], (clip_point{320, 240}));
}

// A rejected record or list returns 0 as a whole; bad vertices are not skipped to clip the rest.
// Points a, b and c take indices 0 to 2, which makes 3 the first index past the table.
TEST(Clip, BadRecordsAndListsGiveZeroAndWriteNothing) {
    view v(D);
    int32_t a = v.add(0, 0, 0);
    int32_t b = v.add(30000, 0, 0);
    int32_t c = v.add(0, 0, 5000);
    v.transform();
    struct {
        const char *what;
        std::vector<unsigned char> rec;
        bool plate;
    } cases[] = {
        {"vertex index -1", vv_test::plate_record({a, -1, c}), true},
        {"vertex index at point_count", vv_test::plate_record({a, b, 3}), true},
        {"vertex index INT_MIN", vv_test::plate_record({INT_MIN, b, c}), true},
        {"vertex count 0", vv_test::plate_record({}), true},
        {"five vertices in a 44-byte record", vv_test::plate_record({a, b, c, a, b}), true},
        {"from index -1", vv_test::vector_record(-1, b), false},
        {"to index past the table", vv_test::vector_record(a, 1000), false},
    };
    for (auto &cs : cases) {
        SCOPED_TRACE(cs.what);
        std::vector<clip_point> out(20, clip_point{-7, -7});
        std::vector<clip_vertex> slow(20);
        std::vector<int32_t> depths(20, -7);
        const int32_t n = cs.plate ? disp_clip_plate(v.dl, cs.rec.data(), out.data(), depths.data())
                                   : disp_clip_vector(v.dl, cs.rec.data(), out.data(), depths.data());
        // The slow calls share the depth array with the plain ones, so the one check below covers
        // both.
        const int32_t m = cs.plate ? disp_clip_plate_slow(v.dl, cs.rec.data(), slow.data(), depths.data())
                                   : disp_clip_vector_slow(v.dl, cs.rec.data(), slow.data(), depths.data());
        EXPECT_EQ(n, 0);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(out, std::vector<clip_point>(20, clip_point{-7, -7}));
        EXPECT_EQ(depths, std::vector<int32_t>(20, -7));
    }
    auto negative = vv_test::plate_record({a, b, c});
    const int32_t minus_one = -1;
    // The vertex count sits at byte 20 of the plate record. The indices stay valid, so only the
    // negative count can cause the refusal.
    std::memcpy(negative.data() + 20, &minus_one, 4);
    std::vector<clip_point> out(20);
    EXPECT_EQ(disp_clip_plate(v.dl, negative.data(), out.data(), nullptr), 0);
    EXPECT_EQ(disp_clip_plate(v.dl, nullptr, out.data(), nullptr), 0);
    EXPECT_EQ(disp_clip_vector(v.dl, nullptr, out.data(), nullptr), 0);
    // The null outputs show that the record is checked before anything is written.
    EXPECT_EQ(disp_clip_plate_slow(v.dl, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(disp_clip_vector_slow(v.dl, nullptr, nullptr, nullptr), 0);
    auto list = v.pointers({a, b, c});
    EXPECT_EQ(disp_clipObject(v.dl, list.data(), 0, out.data(), nullptr, 1), 0);
    EXPECT_EQ(disp_clipObject(v.dl, list.data(), -3, out.data(), nullptr, 1), 0);
    EXPECT_EQ(disp_clipObject(v.dl, nullptr, 3, out.data(), nullptr, 1), 0);
    // One null pointer between two valid ones refuses the whole list.
    list[1] = nullptr;
    EXPECT_EQ(disp_clipObject(v.dl, list.data(), 3, out.data(), nullptr, 1), 0);
    // A display list without a point table.
    auto plate = vv_test::plate_record({a, b, c});
    point_rec *table = v.dl->points;
    v.dl->points = nullptr;
    EXPECT_EQ(disp_clip_plate(v.dl, plate.data(), out.data(), nullptr), 0);
    // The temporary record lives until the end of the full expression, so its data() stays valid
    // during the call.
    EXPECT_EQ(disp_clip_vector_slow(v.dl, vv_test::vector_record(a, b).data(), nullptr, nullptr), 0);
    // Put back so that the view owns its table again when it goes out of scope.
    v.dl->points = table;
}

}  // namespace
