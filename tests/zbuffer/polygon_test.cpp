// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vivavoru61.h"
#include "zb_fixture.h"
#include "scan_model.h"

namespace {

using zb_test::V;
using Picture = std::vector<std::string>;

class Polygon : public zb_test::Surface {
protected:
    void fill(const std::vector<zb_vertex> &v, uint32_t c = 7) {
        zbuffer_poly(zb, v.data(), static_cast<int32_t>(v.size()), c);
    }
    void bordered(const std::vector<zb_vertex> &v, uint32_t c = 7, uint32_t b = 9) {
        zbuffer_poly_border(zb, v.data(), static_cast<int32_t>(v.size()), c, b);
    }
    void masked(const std::vector<zb_vertex> &v, int32_t border, uint32_t c, uint32_t mask) {
        zbuffer_poly_border_and_mask(zb, v.data(), static_cast<int32_t>(v.size()), c, border,
                                     mask);
    }
};

const std::vector<zb_vertex> square = {V(1, 1), V(6, 1), V(6, 5), V(1, 5)};
const std::vector<zb_vertex> triangle = {V(2, 0, 0), V(8, 6, 60), V(0, 6, 30)};

TEST_F(Polygon, SquareFilled) {
    fill(square);
    EXPECT_EQ(picture(), (Picture{
                             "..........",
                             ".777777...",
                             ".777777...",
                             ".777777...",
                             ".777777...",
                             "..........",  // the bottom row ymax is not filled
                             "..........",
                             "..........",
                         }));
}

TEST_F(Polygon, SquareBordered) {
    bordered(square);
    EXPECT_EQ(picture(), (Picture{
                             "..........",
                             ".99999....",
                             ".977779...",
                             ".977779...",
                             ".977779...",
                             ".99999....",
                             "..........",
                             "..........",
                         }));
}

TEST_F(Polygon, TriangleFilledWithInterpolatedDepth) {
    fill(triangle);
    EXPECT_EQ(picture(), (Picture{
                             "..7.......",
                             "..77......",
                             ".7777.....",
                             ".77777....",
                             ".777777...",
                             "77777777..",
                             "..........",
                             "..........",
                         }));
    EXPECT_EQ(depth_row(5, 0, 7), (std::vector<int32_t>{27, 29, 33, 37, 41, 45, 49, 53}));
    // Both edges cross row 0 at x = 2; of equal x the first edge in vertex
    // order (here 0 to 1, depth 5 after its first advance) is the left end.
    EXPECT_EQ(depth(2, 0), 5);
}

TEST_F(Polygon, TriangleBordered) {
    bordered(triangle);
    EXPECT_EQ(picture(), (Picture{
                             "..9.......",
                             "..9.......",  // column 3 stays empty on row 1
                             ".979......",
                             ".9779.....",
                             ".97779....",
                             "9777779...",
                             "9999999...",
                             "..........",
                         }));
}

// Where each edge of the triangle crosses rows 0 to 5 in the engine's model:
// the advance comes before the crossing is read, so a steep edge starts at
// its upper x and a flat one in the middle of its first run.
TEST(EdgeAdvance, TriangleCrossings) {
    struct { zb_vertex upper, lower; std::vector<int32_t> x; } edges[] = {
        {V(2, 0, 0), V(0, 6, 30), {2, 2, 1, 1, 1, 0}},
        {V(2, 0, 0), V(8, 6, 60), {2, 3, 4, 5, 6, 7}},
        {V(0, 0), V(9, 3), {1, 4, 7}},      // |dx| > dy: middle of each run
        {V(5, 0), V(5, 4), {5, 5, 5, 5}},   // vertical
    };
    for (auto &e : edges) {
        scan_model::zb_edge edge{};
        edge.state = scan_model::EDGE_IDLE;
        std::vector<int32_t> xs;
        for (int32_t y = e.upper.y; y <= e.lower.y; ++y)
            if (scan_model::edge_advance(y, e.upper, e.lower, edge)) xs.push_back(edge.x);
        EXPECT_EQ(xs, e.x) << e.upper.x << "," << e.upper.y;
        EXPECT_EQ(edge.state, scan_model::EDGE_DONE);
    }
}

TEST(EdgeAdvance, HorizontalEdgeNeverStarts) {
    scan_model::zb_edge edge{};
    edge.state = scan_model::EDGE_IDLE;
    for (int32_t y = 2; y <= 4; ++y) EXPECT_FALSE(scan_model::edge_advance(y, V(1, 3), V(8, 3), edge));
    EXPECT_EQ(edge.state, scan_model::EDGE_IDLE);
}

TEST_F(Polygon, DegenerateCallsDrawNothing) {
    const std::vector<zb_vertex> flat = {V(0, 3), V(5, 3), V(9, 3)};
    const std::vector<zb_vertex> one = {V(4, 4)};
    const std::vector<uint32_t> before = planes();
    for (const auto *v : {&flat, &one}) {
        fill(*v);
        bordered(*v);
        masked(*v, 0, 7, 0xFF);
        masked(*v, 1, 7, 0xFF);
    }
    zbuffer_poly(zb, square.data(), 0, 7);
    zbuffer_poly_border(zb, square.data(), 0, 7, 9);
    zbuffer_poly_border_and_mask(zb, square.data(), 0, 7, 1, 0);
    zbuffer_poly(zb, square.data(), -4, 7);
    EXPECT_EQ(planes(), before);
}

TEST_F(Polygon, TwoVerticesFilled) {
    fill({V(1, 0), V(5, 4)});
    EXPECT_EQ(picture(), (Picture{
                             ".7........",
                             "..7.......",
                             "...7......",
                             "....7.....",
                             "..........",
                             "..........",
                             "..........",
                             "..........",
                         }));
}

TEST_F(Polygon, TwoVerticesBordered) {
    bordered({V(1, 0), V(5, 4)});
    EXPECT_EQ(picture(), (Picture{
                             ".9........",
                             ".99.......",
                             "..99......",
                             "...99.....",
                             "....9.....",
                             "..........",
                             "..........",
                             "..........",
                         }));
}

TEST_F(Polygon, ClippedSpansKeepTheirUnclippedDepth) {
    use(10, 4);
    fill({V(0, 0, 0), V(7, 0, 70), V(7, 3, 70), V(0, 3, 0)});
    for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(depth_row(y, 0, 3), (std::vector<int32_t>{0, 5, 15, 25})) << y;
    use(10, 4);
    fill({V(-3, 0, 0), V(4, 0, 70), V(4, 3, 70), V(-3, 3, 0)});
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(depth(0, y), 25) << y;  // the fourth pixel of its span
        EXPECT_EQ(depth_row(y, 0, 4), (std::vector<int32_t>{25, 35, 45, 55, 65})) << y;
    }
}

TEST_F(Polygon, SpanPastTheRightEdgeCoversTheLastColumn) {
    const std::vector<zb_vertex> wide = {V(6, 1, 10), V(30, 1, 10), V(30, 3, 10), V(6, 3, 10)};
    fill(wide);
    EXPECT_EQ(picture()[1], "......7777");
    use(10, 8);
    bordered(wide);
    EXPECT_EQ(picture()[1], "......9999");
    EXPECT_EQ(picture()[2], "......9777");
    EXPECT_EQ(picture()[3], "......9999");
    // Mask mode needs something nearer to lie behind.
    use(10, 8);
    fill({V(0, 0, 0), V(10, 0, 0), V(10, 8, 0), V(0, 8, 0)}, 0xF0);
    masked(wide, 0, 3, 0x30);
    EXPECT_EQ(color(9, 1), 0x33u);
    EXPECT_EQ(color(5, 1), 0xF0u);
    EXPECT_EQ(depth(9, 2), 10);
}

TEST_F(Polygon, MaskModeOnAFreshBufferChangesNothing) {
    const std::vector<uint32_t> before = planes();
    masked(triangle, 0, 7, 0xFFFF);
    masked(triangle, 1, 7, 0xFFFF);
    masked(square, 1, 7, 0);
    EXPECT_EQ(planes(), before);
}

// Mask mode changes only what the polygon lies behind: where the near square
// (colour 6, columns 1 to 6) hides the far one, the far one's outline
// (column 3) gets the masked colour 6 & 4 and its interior (6 & 4) | 1; the
// far depth is stored there.
TEST_F(Polygon, MaskModeWritesWhereThePolygonIsFarther) {
    fill(square, 6);  // depth 10
    masked({V(3, 0, 20), V(9, 0, 20), V(9, 7, 20), V(3, 7, 20)}, 1, 1, 4);
    EXPECT_EQ(picture(), (Picture{
                             "..........",
                             ".664555...",
                             ".664555...",
                             ".664555...",
                             ".664555...",
                             "..........",
                             "..........",
                             "..........",
                         }));
    EXPECT_EQ(depth_row(2, 1, 7), (std::vector<int32_t>{10, 10, 20, 20, 20, 20, ZB_EMPTY_DEPTH}));
    // Without the outline every stretch is interior.
    use(10, 8);
    fill(square, 6);
    masked({V(3, 0, 20), V(9, 0, 20), V(9, 7, 20), V(3, 7, 20)}, 0, 1, 4);
    EXPECT_EQ(picture()[3], ".665555...");
}

TEST_F(Polygon, EqualDepthChangesNothingInAnyMode) {
    // A second drawing of the same polygon in the same mode meets its own
    // depths everywhere.
    fill(triangle, 5);
    std::vector<uint32_t> before = planes();
    fill(triangle, 3);
    EXPECT_EQ(planes(), before);

    use(10, 8);
    bordered(triangle, 5, 6);
    before = planes();
    bordered(triangle, 3, 4);
    EXPECT_EQ(planes(), before);

    use(10, 8);
    fill({V(0, 0, -100), V(10, 0, -100), V(10, 8, -100), V(0, 8, -100)}, 8);
    masked(triangle, 1, 5, 0xFF);
    before = planes();
    masked(triangle, 1, 3, 0);
    EXPECT_EQ(planes(), before);

    // One flat depth over the whole surface: no mode changes anything.
    use(10, 8);
    fill({V(0, 0), V(10, 0), V(10, 8), V(0, 8)}, 5);
    before = planes();
    fill(square, 3);
    bordered(square, 3, 4);
    masked(square, 0, 3, 0);
    masked(square, 1, 3, 0);
    EXPECT_EQ(planes(), before);
}

}  // namespace
