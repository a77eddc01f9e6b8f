// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "vivavoru61.h"

namespace {

// Runs PtInPoly, point_in_polygon_int and point_in_polygon over small polygons whose answers are
// known. A row holds a point and its expected answers, and check() puts it through all three
// functions, the latter two with edge arguments 0 and 7. As 7 is neither 0 nor 1, a returned edge
// value stands apart from a plain inside or outside. Separate tests take differing integer and
// float answers, degenerate counts and overflowing coordinates.
struct Case {
    int x, y;
    int pt_in_poly, edge0, edge7;
};

// One expected value serves both the integer and the float function, so a point on which they
// disagree needs its own test.
void check(const std::vector<clip_point> &poly, std::initializer_list<Case> cases) {
    std::vector<real_point> fpoly;
    for (auto v : poly) fpoly.push_back({float(v.x), float(v.y)});
    int n = int(poly.size());
    for (const Case &c : cases) {
        clip_point p{c.x, c.y};
        real_point fp{float(c.x), float(c.y)};
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(PtInPoly(p, poly.data(), n), c.pt_in_poly);
        EXPECT_EQ(point_in_polygon_int(p, poly.data(), n, 0), c.edge0);
        EXPECT_EQ(point_in_polygon_int(p, poly.data(), n, 7), c.edge7);
        EXPECT_EQ(point_in_polygon(fp, fpoly.data(), n, 0), c.edge0);
        EXPECT_EQ(point_in_polygon(fp, fpoly.data(), n, 7), c.edge7);
    }
}

// PtInPoly counts the sides x = 0 and y = 10 as inside, x = 10 and y = 0 as outside.
TEST(PointInPolygon, Square) {
    check({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {
        //  point     PtInPoly edge 0 edge 7
        {5, 5,        1,       1,     1},
        {0, 5,        1,       0,     7},
        {10, 5,       0,       0,     7},
        {5, 0,        0,       0,     7},
        {5, 10,       1,       0,     7},
        {0, 0,        0,       0,     7},
        {0, 10,       1,       0,     7},
        {11, 5,       0,       0,     0},
    });
}

TEST(PointInPolygon, Triangle) {
    check({{0, 0}, {10, 0}, {0, 10}}, {
        {2, 2,        1,       1,     1},
        {5, 5,        0,       1,     0},  // on the sloping edge
        {4, 6,        0,       1,     0},
        {0, 5,        1,       0,     7},
    });
}

TEST(PointInPolygon, IntegerAndFloatDisagreeNearASlopingEdge) {
    clip_point poly[] = {{0, 0}, {5, 10}, {-5, 10}};
    real_point fpoly[] = {{0, 0}, {5, 10}, {-5, 10}};
    // At y = 5 the slopes lie at x = 2.5 and -2.5. The float function puts 2 inside and -3 outside
    // whatever the edge argument; the integer answers change with it, as they do for points
    // exactly on a slope.
    struct { int x, y, int0, int7, float0, float7; } cases[] = {
        {2, 5, 1, 0, 1, 1},
        {-3, 5, 0, 1, 0, 0},
    };
    for (auto c : cases) {
        clip_point p{c.x, c.y};
        real_point fp{float(c.x), float(c.y)};
        EXPECT_EQ(point_in_polygon_int(p, poly, 3, 0), c.int0) << c.x;
        EXPECT_EQ(point_in_polygon_int(p, poly, 3, 7), c.int7) << c.x;
        EXPECT_EQ(point_in_polygon(fp, fpoly, 3, 0), c.float0) << c.x;
        EXPECT_EQ(point_in_polygon(fp, fpoly, 3, 7), c.float7) << c.x;
    }
}

TEST(PointInPolygon, OneVertex) {
    clip_point v{3, 4};
    real_point fv{3, 4};
    EXPECT_EQ(point_in_polygon_int({3, 4}, &v, 1, 7), 7);
    EXPECT_EQ(point_in_polygon({3, 4}, &fv, 1, 7), 7);
    EXPECT_EQ(point_in_polygon_int({3, 5}, &v, 1, 7), 0);
    EXPECT_EQ(point_in_polygon({3, 5}, &fv, 1, 7), 0);
    EXPECT_EQ(PtInPoly({3, 4}, &v, 1), 0);
    EXPECT_EQ(PtInPoly({3, 5}, &v, 1), 0);
}

TEST(PointInPolygon, CountsOfZeroOrLess) {
    clip_point sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(point_in_polygon_int({5, 5}, sq, 0, 7), 0);
    // The point is inside the square, so a 1 would show that vertices were used despite the count.
    EXPECT_EQ(point_in_polygon_int({5, 5}, sq, -3, 7), 0);
    EXPECT_EQ(PtInPoly({5, 5}, sq, 0), 0);
}

TEST(PtInPoly, CountIsASigned16BitValue) {
    clip_point sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(PtInPoly({5, 5}, sq, 65540), 1);  // low 16 bits: 4
    EXPECT_EQ(PtInPoly({5, 5}, sq, 40000), 0);  // negative as 16 bits; nothing is read
}

TEST(PointInPolygon, ExtremeCoordinatesWrapWithoutFault) {
    // Products beyond 32 bits wrap; the result is some parity, never a trap.
    clip_point poly[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN + 1}, {0, INT32_MAX}};
    // Edge value 1 keeps an edge hit non-negative too.
    int r = PtInPoly({0, 0}, poly, 3) + point_in_polygon_int({0, 0}, poly, 3, 1);
    EXPECT_GE(r, 0);
}

}  // namespace
