// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "vivavoru61.h"
#include "zb_fixture.h"

namespace {

using zb_test::V;
using Picture = std::vector<std::string>;

class PolyLine : public zb_test::Surface {
protected:
    void line(const std::vector<zb_vertex> &v, int32_t closed, uint32_t c = 5) {
        zbuffer_poly_line(zb, v.data(), static_cast<int32_t>(v.size()), c, closed);
    }
    struct Pixel { int32_t x, y, depth; };
    // Every pixel the surface holds, in row order.
    std::vector<std::pair<int, int>> drawn() const {
        std::vector<std::pair<int, int>> out;
        for (int32_t y = 0; y < zb->height; ++y)
            for (int32_t x = 0; x < zb->width; ++x)
                if (color(x, y) != 0) out.push_back({x, y});
        return out;
    }
    void expect_pixels(const std::vector<Pixel> &pixels) {
        std::vector<std::pair<int, int>> where;
        for (const Pixel &p : pixels) {
            EXPECT_EQ(color(p.x, p.y), 5u) << p.x << "," << p.y;
            EXPECT_EQ(depth(p.x, p.y), p.depth) << p.x << "," << p.y;
            where.push_back({p.x, p.y});
        }
        std::sort(where.begin(), where.end(),
                  [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(drawn(), where);
    }
};

TEST_F(PolyLine, VertexCounts) {
    line({V(3, 2)}, 1);
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{3, 2}}));
    use(10, 8);
    line({V(3, 2)}, 0);
    zbuffer_poly_line(zb, nullptr, 0, 5, 1);
    zbuffer_poly_line(zb, std::vector<zb_vertex>{V(1, 1), V(4, 4)}.data(), 0, 5, 1);
    zbuffer_poly_line(zb, std::vector<zb_vertex>{V(1, 1), V(4, 4)}.data(), -3, 5, 1);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(PolyLine, TenPixelSegmentBothWays) {
    line({V(0, 0, 0), V(9, 3, 90)}, 0);
    expect_pixels({{0, 0, 0}, {1, 0, 5}, {2, 1, 15}, {3, 1, 25}, {4, 1, 35},
                   {5, 2, 45}, {6, 2, 55}, {7, 2, 65}, {8, 3, 75}, {9, 3, 85}});
    use(10, 8);
    line({V(9, 3, 90), V(0, 0, 0)}, 0);
    expect_pixels({{9, 3, 90}, {8, 3, 85}, {7, 2, 75}, {6, 2, 65}, {5, 2, 55},
                   {4, 1, 45}, {3, 1, 35}, {2, 1, 25}, {1, 0, 15}, {0, 0, 5}});
}

TEST_F(PolyLine, SteepSegmentStepsAlongY) {
    line({V(0, 0, 0), V(2, 5, 50)}, 0);
    expect_pixels({{0, 0, 0}, {0, 1, 5}, {1, 2, 15}, {1, 3, 25}, {2, 4, 35}, {2, 5, 45}});
}

TEST_F(PolyLine, DiagonalAndZeroLength) {
    line({V(0, 0), V(3, 3)}, 0);
    EXPECT_EQ(picture(), (Picture{
                             "5.........",
                             ".5........",
                             "..5.......",
                             "...5......",
                             "..........",
                             "..........",
                             "..........",
                             "..........",
                         }));
    use(10, 8);
    line({V(7, 6, 44), V(7, 6, 90)}, 0);  // one pixel with the start depth
    expect_pixels({{7, 6, 44}});
}

// Segments of slope 2/5 and 5/2 in eight directions from the middle: each
// starts with half a step of error, so the minor coordinate moves first on
// the second pixel.
TEST_F(PolyLine, EightDirections) {
    use(11, 11);
    const std::vector<zb_vertex> spokes[] = {
        {V(5, 5), V(10, 7)}, {V(5, 5), V(0, 7)}, {V(5, 5), V(10, 3)}, {V(5, 5), V(0, 3)},
        {V(5, 5), V(7, 10)}, {V(5, 5), V(3, 10)}, {V(5, 5), V(7, 0)}, {V(5, 5), V(3, 0)},
    };
    for (const auto &s : spokes) line(s, 0);
    EXPECT_EQ(picture(), (Picture{
                             "...5...5...",
                             "...5...5...",
                             "....5.5....",
                             "55..5.5..55",
                             "..55.5.55..",
                             "....555....",
                             "..55.5.55..",
                             "55..5.5..55",
                             "....5.5....",
                             "...5...5...",
                             "...5...5...",
                         }));
}

TEST_F(PolyLine, ClosedTriangleKeepsTheNearerCornerDepth) {
    line({V(1, 1, 10), V(8, 1, 80), V(1, 6, 40)}, 1);
    EXPECT_EQ(picture(), (Picture{
                             "..........",
                             ".55555555.",
                             ".5....55..",
                             ".5...5....",
                             ".5..5.....",
                             ".555......",
                             ".5........",
                             "..........",
                         }));
    // Each corner is written by both of its segments and keeps the smaller
    // depth: (8, 1) ends the first segment at 75 (10 + 70 after 7 advances
    // over 7 pixels) before the second starts there at 80; (1, 6) ends the
    // second at 43 and starts the third at 40; (1, 1) starts the first at
    // 10 and ends the third at 13.
    EXPECT_EQ(depth(8, 1), 75);
    EXPECT_EQ(depth(1, 6), 40);
    EXPECT_EQ(depth(1, 1), 10);
    use(10, 8);
    line({V(1, 1, 10), V(8, 1, 80), V(1, 6, 40)}, 0);
    EXPECT_EQ(color(1, 2), 0u);  // open: no closing segment
}

TEST_F(PolyLine, SharedPixelTakesOnlyANearerSecondWrite) {
    line({V(0, 4, 20), V(9, 4, 20)}, 0, 5);
    line({V(4, 0, 20), V(4, 7, 20)}, 0, 3);  // equal depth at (4, 4): first stays
    EXPECT_EQ(color(4, 4), 5u);
    EXPECT_EQ(color(4, 3), 3u);
    line({V(4, 0, 19), V(4, 7, 19)}, 0, 6);
    EXPECT_EQ(color(4, 4), 6u);
    EXPECT_EQ(depth(4, 4), 19);
}

// A closed chain of one vertex is its one pixel.
TEST_F(PolyLine, PixelsOffTheSurfaceAreSkipped) {
    const std::vector<uint32_t> before = planes();
    for (auto [x, y] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 8}, {INT32_MIN, 3}, {3, INT32_MAX}}) {
        const zb_vertex v = V(x, y, 0);
        zbuffer_poly_line(zb, &v, 1, 5, 1);
    }
    EXPECT_EQ(planes(), before);
    const zb_vertex corner = V(9, 7, 0);
    zbuffer_poly_line(zb, &corner, 1, 5, 1);
    EXPECT_EQ(color(9, 7), 5u);
}

// A segment that leaves the surface and comes back draws the parts on it,
// with the depth of the full walk.
TEST_F(PolyLine, SegmentsCrossingTheSides) {
    use(10, 8);
    line({V(-5, -2, 0), V(14, 9, 190)}, 0);
    // Drawn into a larger surface without clipping, shifted by (20, 20).
    std::vector<uint32_t> expect;
    zb->width = 60;
    zb->height = 60;
    zbuffer_reset(zb);
    line({V(15, 18, 0), V(34, 29, 190)}, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            expect.push_back(color(x + 20, y + 20));
            expect.push_back(static_cast<uint32_t>(depth(x + 20, y + 20)));
        }
    use(10, 8);
    line({V(-5, -2, 0), V(14, 9, 190)}, 0);
    EXPECT_EQ(planes(), expect);
}

TEST_F(PolyLine, HugeDepthChangeIsSteppedExactly) {
    line({V(0, 0, INT32_MIN), V(4, 0, INT32_MAX)}, 0);
    // 2^32 - 1 over 4 steps of 1073741823.75: pixel k lands at k - 1/2
    // steps, truncated.
    EXPECT_EQ(depth_row(0, 0, 4), (std::vector<int32_t>{INT32_MIN, INT32_MIN + 536870911,
                                                         INT32_MIN + 1610612735, 536870911,
                                                         1610612735}));
}

TEST_F(PolyLine, SegmentsAcrossTheWholeRangeFinishAtOnce) {
    use(64, 48);
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const std::vector<zb_vertex> chain = {V(lo, lo, lo), V(hi, hi, hi), V(lo, hi, lo), V(hi, lo, hi),
                                          V(lo, 20, 0), V(hi, 21, 0), V(30, lo, 0), V(31, hi, 0)};
    const auto start = std::chrono::steady_clock::now();
    line(chain, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The nearly horizontal and nearly vertical ones cross the surface
    // half-way along, where they have just taken their one minor step.
    EXPECT_EQ(color(0, 21), 5u);
    EXPECT_EQ(color(31, 0), 5u);
    EXPECT_EQ(color(0, 0), 5u);    // the diagonal through (0, 0)
}

}  // namespace
