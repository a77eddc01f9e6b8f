// SPDX-License-Identifier: MIT
// The polygon engine's limits: vertex counts up to its tables, values beyond
// the 16.16 range, vertices at the ends of the 32-bit range, and z-buffers
// whose records cannot be drawn into.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "vivavoru61.h"
#include "zb_fixture.h"
#include "zbuffer/zb_scan.h"

namespace {

using zb_test::V;
using Polygon = std::vector<zb_vertex>;

class Limits : public zb_test::Surface {
protected:
    void draw_every_way(const Polygon &p) {
        const int32_t n = static_cast<int32_t>(p.size());
        zbuffer_poly(zb, p.data(), n, 7);
        zbuffer_poly_border(zb, p.data(), n, 7, 9);
        zbuffer_poly_border_and_mask(zb, p.data(), n, 7, 0, 0xF0);
        zbuffer_poly_border_and_mask(zb, p.data(), n, 7, 1, 0xF0);
        zbuffer_poly_line(zb, p.data(), n, 5, 0);
        zbuffer_poly_line(zb, p.data(), n, 5, 1);
    }
};

// `teeth` rectangles side by side, 3 columns wide with 1 column between,
// rows 0 to 9, drawn as one polygon of 4 vertices a tooth: down the left
// side of a tooth, along the bottom, up its right side, along the top to the
// next one; the last vertex closes along row 0.
Polygon comb(int teeth) {
    Polygon p;
    for (int j = 0; j < teeth; ++j) {
        p.push_back(V(4 * j, 0));
        p.push_back(V(4 * j, 10));
        p.push_back(V(4 * j + 2, 10));
        p.push_back(V(4 * j + 2, 0));
    }
    return p;
}

// A comb of teeth of four vertices each, ZB_MAX_VERTICES in all.
constexpr int comb_teeth = ZB_MAX_VERTICES / 4;

TEST_F(Limits, PolygonOfTheLargestVertexCount) {
    use(400, 12);
    const Polygon p = comb(comb_teeth);
    ASSERT_EQ(static_cast<int32_t>(p.size()), ZB_MAX_VERTICES);
    ASSERT_EQ(vv::zb_max_vertices, ZB_MAX_VERTICES);
    zbuffer_poly(zb, p.data(), ZB_MAX_VERTICES, 7);
    std::string teeth;
    for (int j = 0; j < comb_teeth; ++j) teeth += "777.";
    teeth += std::string(16, '.');
    for (int y = 0; y < 10; ++y) EXPECT_EQ(picture()[y], teeth) << y;
    EXPECT_EQ(picture()[10], std::string(400, '.'));
}

TEST_F(Limits, MoreVerticesThanTheTablesHoldDrawNothing) {
    use(400, 12);
    const std::vector<uint32_t> before = planes();
    Polygon p = comb(comb_teeth);
    p.push_back(V(0, 0));  // ZB_MAX_VERTICES + 1
    const int32_t n = static_cast<int32_t>(p.size());
    zbuffer_poly(zb, p.data(), n, 7);
    zbuffer_poly_border(zb, p.data(), n, 7, 9);
    zbuffer_poly_border_and_mask(zb, p.data(), n, 7, 1, 0);
    EXPECT_EQ(planes(), before);
    zbuffer_poly(zb, p.data(), INT32_MAX, 7);
    EXPECT_EQ(planes(), before);
}

// A zigzag whose ZB_MAX_VERTICES edges all cross every line: as many
// crossings a line, and with the line above twice as many merged ones, the
// fullest the tables get.
TEST_F(Limits, EveryEdgeCrossingEveryLine) {
    use(800, 12);
    Polygon p;
    for (int i = 0; i < ZB_MAX_VERTICES; ++i) p.push_back(V(2 * i, i % 2 ? 10 : 0, i));
    draw_every_way(p);
    int drawn = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 800; ++x) drawn += depth(x, y) != ZB_EMPTY_DEPTH;
    EXPECT_GT(drawn, 4000);
    EXPECT_EQ(picture()[11], std::string(800, '.'));
}

// Depth changes beyond 32767 along a span are stepped exactly in 64 bits:
// with 4 000 000 000 over 10 pixels every pixel lands in the middle of its
// step of 400 000 000.
TEST_F(Limits, HugeDepthChangeAlongASpan) {
    use(12, 3);
    const int32_t lo = -2000000000, hi = 2000000000;
    zbuffer_poly(zb, Polygon{V(0, 0, lo), V(10, 0, hi), V(10, 2, hi), V(0, 2, lo)}.data(), 4, 7);
    std::vector<int32_t> expect = {lo};
    for (int64_t k = 1; k <= 10; ++k)
        expect.push_back(static_cast<int32_t>(lo + 200000000 + (k - 1) * 400000000));
    EXPECT_EQ(depth_row(0, 0, 10), expect);
    EXPECT_EQ(depth_row(1, 0, 10), expect);
}

TEST_F(Limits, HugeDifferencesAlongAnEdge) {
    use(12, 6);
    // x runs 80 000 columns over 4 rows: every crossing in the middle of its
    // run of 20 000, so the right end never reaches the surface's columns
    // beyond 0; depth falls by a full 32-bit range.
    zbuffer_poly(zb, Polygon{V(0, 0, INT32_MAX), V(80000, 4, INT32_MIN), V(0, 4, 0)}.data(), 3, 7);
    EXPECT_EQ(picture()[0], "777777777777");
    EXPECT_EQ(picture()[3], "777777777777");
    EXPECT_EQ(picture()[4], "............");
}

TEST_F(Limits, VerticesAtTheEndsOfThe32BitRangeDoNotFault) {
    use(64, 48);
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const Polygon cases[] = {
        {V(lo, lo, lo), V(hi, lo, hi), V(hi, hi, lo), V(lo, hi, hi)},
        {V(lo, lo, 0), V(hi, hi, 0), V(0, hi, 0)},
        {V(hi, hi, hi), V(hi, hi, hi), V(lo, lo, lo)},
        {V(10, lo, lo), V(20, hi, hi), V(0, 20, 0)},
        {V(lo, 10, hi), V(hi, 12, lo), V(hi, 30, hi), V(lo, 31, lo)},
        {V(hi, 0, 0), V(hi, 40, 0), V(hi - 1, 20, 0)},
        {V(lo, 0, 0), V(lo, 40, 0), V(lo + 1, 20, 0)},
        {V(5, hi - 1, 0), V(9, hi, 0), V(1, hi, 0)},
        {V(5, lo, 0), V(9, lo + 1, 0), V(1, lo + 1, 0)},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Polygon &p : cases) {
        use(64, 48);
        draw_every_way(p);
    }
    // Rows and columns off the surface are jumped over, never walked.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(Limits, ASurfaceCoveringRectangleFromTheEndsOfTheRange) {
    use(16, 8);
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    zbuffer_poly(zb, Polygon{V(lo, lo, 0), V(hi, lo, 0), V(hi, hi, 0), V(lo, hi, 0)}.data(), 4, 7);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(picture()[y], std::string(16, '7')) << y;
}

TEST_F(Limits, SurfacesThatCannotBeDrawnIntoAreLeftAlone) {
    const Polygon p = {V(0, 0), V(9, 0), V(9, 7), V(0, 7)};
    const std::vector<uint32_t> before = planes();
    struct { int32_t w, h; } sizes[] = {
        {-10, 8}, {10, -8}, {static_cast<int32_t>(zb->capacity / 4) + 1, 1}, {65536, 65536},
        {0, 8}, {10, 0},
    };
    for (auto s : sizes) {
        zb->width = s.w;
        zb->height = s.h;
        draw_every_way(p);
    }
    zb->width = 10;
    zb->height = 8;
    EXPECT_EQ(planes(), before);

    int32_t *plane = zb->depth;
    zb->depth = nullptr;
    draw_every_way(p);
    zb->depth = plane;
    uint32_t *colors = zb->color;
    zb->color = nullptr;
    draw_every_way(p);
    zb->color = colors;
    EXPECT_EQ(planes(), before);

    zbuffer_poly(nullptr, p.data(), 4, 7);
    zbuffer_poly_border(nullptr, p.data(), 4, 7, 9);
    zbuffer_poly_border_and_mask(nullptr, p.data(), 4, 7, 1, 0);
    zbuffer_poly_line(nullptr, p.data(), 4, 5, 1);
    zbuffer_poly(zb, nullptr, 4, 7);
    zbuffer_poly_border(zb, nullptr, 4, 7, 9);
    zbuffer_poly_border_and_mask(zb, nullptr, 4, 7, 1, 0);
    zbuffer_poly_line(zb, nullptr, 4, 5, 1);
    EXPECT_EQ(planes(), before);
}

}  // namespace
