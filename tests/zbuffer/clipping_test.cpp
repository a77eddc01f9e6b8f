// SPDX-License-Identifier: MIT
// Drawing at the sides of the surface: what lies on it is exactly what an
// unclipped drawing would put there.  Each case is drawn twice, once into a
// larger surface with the polygon moved inside it (nothing clipped, every
// line walked from the top), once into the small surface, and the small
// surface must equal its window of the large one, colour and depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vivavoru61.h"
#include "zb_fixture.h"

namespace {

using zb_test::V;
using Polygon = std::vector<zb_vertex>;

enum class Mode { fill, border, mask, mask_border, line_open, line_closed };
const Mode all_modes[] = {Mode::fill, Mode::border, Mode::mask, Mode::mask_border,
                          Mode::line_open, Mode::line_closed};

Polygon moved(const Polygon &p, int32_t dx, int32_t dy) {
    Polygon out = p;
    for (zb_vertex &v : out) {
        v.x += dx;
        v.y += dy;
    }
    return out;
}

class Clipping : public zb_test::Surface {
protected:
    static constexpr int32_t W = 40, H = 30;

    // A sloping background for mask mode to lie behind, then the polygon.
    void draw(const Polygon &p, Mode mode, int32_t dx, int32_t dy) {
        const Polygon q = moved(p, dx, dy);
        const int32_t n = static_cast<int32_t>(q.size());
        if (mode == Mode::mask || mode == Mode::mask_border) {
            const Polygon back = moved({V(-200, -200, -500), V(400, -200, 100), V(400, 6000, 300),
                                        V(-200, 6000, -100)},
                                       dx, dy);
            zbuffer_poly(zb, back.data(), 4, 0x0F);
        }
        switch (mode) {
        case Mode::fill: zbuffer_poly(zb, q.data(), n, 7); break;
        case Mode::border: zbuffer_poly_border(zb, q.data(), n, 7, 9); break;
        case Mode::mask: zbuffer_poly_border_and_mask(zb, q.data(), n, 0x30, 0, 0x06); break;
        case Mode::mask_border: zbuffer_poly_border_and_mask(zb, q.data(), n, 0x30, 1, 0x06); break;
        case Mode::line_open: zbuffer_poly_line(zb, q.data(), n, 5, 0); break;
        case Mode::line_closed: zbuffer_poly_line(zb, q.data(), n, 5, 1); break;
        }
    }

    // Returns the number of pixels the polygon drew on the small surface.
    int expect_window_matches(const Polygon &p, Mode mode, int32_t ox, int32_t oy, int32_t bw,
                              int32_t bh, const std::string &what) {
        use(bw, bh);
        draw(p, mode, ox, oy);
        std::vector<uint32_t> window;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                window.push_back(color(x + ox, y + oy));
                window.push_back(static_cast<uint32_t>(depth(x + ox, y + oy)));
            }
        use(W, H);
        draw(p, mode, 0, 0);
        EXPECT_EQ(planes(), window) << what << " mode " << static_cast<int>(mode);
        int covered = 0;
        const bool masking = mode == Mode::mask || mode == Mode::mask_border;
        for (int32_t i = 0; i < W * H; ++i) covered += zb->color[i] != (masking ? 0x0Fu : 0u);
        return covered;
    }
};

TEST_F(Clipping, PolygonsAcrossEachSide) {
    struct { const char *what; Polygon p; } cases[] = {
        {"left", {V(-12, 3, 0), V(15, 8, 300), V(-4, 25, 900)}},
        {"right", {V(30, 2, 50), V(55, 14, 700), V(33, 27, 10)}},
        {"top", {V(5, -17, 0), V(31, -3, 400), V(20, 12, 800)}},
        {"bottom", {V(4, 20, 0), V(36, 24, 100), V(17, 44, 900)}},
        {"all four", {V(20, -25, 0), V(70, 15, 500), V(20, 55, 1000), V(-30, 15, 500)}},
        {"top left corner", {V(-9, -9, 0), V(12, -2, 200), V(3, 14, 700)}},
        {"bottom right corner", {V(30, 22, 0), V(51, 40, 900), V(44, 26, 300)}},
        {"thin across", {V(-30, 10, 0), V(80, 11, 3000), V(80, 12, 3000)}},
        {"concave", {V(-10, -5), V(50, -5, 300), V(10, 15, 200), V(50, 35, 900), V(-10, 35, 0)}},
        {"self-intersecting", {V(-8, -6, 0), V(48, 36, 800), V(48, -6, 400), V(-8, 36, 100)}},
    };
    for (const auto &c : cases)
        for (Mode m : all_modes) expect_window_matches(c.p, m, 60, 60, 160, 160, c.what);
}

TEST_F(Clipping, PolygonsOutsideTheSurfaceDrawNothing) {
    const Polygon cases[] = {
        {V(-20, 3), V(-1, 8), V(-9, 25)},     // left of column 0
        {V(40, 3), V(60, 8), V(45, 25)},      // from column width on
        {V(3, -20), V(30, -8), V(9, 0)},      // ends on row 0 (which is ymax)
        {V(3, 30), V(30, 38), V(9, 60)},      // from row height on
    };
    for (const Polygon &p : cases)
        for (Mode m : all_modes) {
            // The border and line of the third case touch row 0.
            if (p[2].y == 0 && (m == Mode::border || m == Mode::mask_border || m >= Mode::line_open))
                continue;
            EXPECT_EQ(expect_window_matches(p, m, 60, 60, 160, 160, "outside"), 0);
        }
}

TEST_F(Clipping, RandomPolygonsAcrossTheSides) {
    std::mt19937 rng(61);
    auto coord = [&](int lo, int hi) { return lo + static_cast<int32_t>(rng() % (hi - lo + 1)); };
    for (int i = 0; i < 300; ++i) {
        Polygon p;
        int n = coord(2, 9);
        for (int k = 0; k < n; ++k) p.push_back(V(coord(-50, 90), coord(-50, 80), coord(-3000, 3000)));
        for (Mode m : all_modes) expect_window_matches(p, m, 60, 60, 200, 200, "random " + std::to_string(i));
    }
}

// Rows far above the surface are jumped over, not walked; the rows drawn
// are those of the full walk.
TEST_F(Clipping, PolygonFarAboveTheSurface) {
    const Polygon p = {V(10, -5000, 0), V(35, 20, 20000), V(-30, 12, 9000), V(0, -2500, 500)};
    for (Mode m : all_modes)
        EXPECT_GT(expect_window_matches(p, m, 40, 5010, 120, 5060, "far above"), 0);
}

TEST_F(Clipping, PolygonReachingFarBelowTheSurface) {
    const Polygon p = {V(0, 5, 0), V(30, 5, 100), V(35, 5000, 20000), V(-30, 4000, 9000)};
    for (Mode m : all_modes)
        EXPECT_GT(expect_window_matches(p, m, 40, 10, 120, 5010, "far below"), 0) << static_cast<int>(m);
}

// A star of `count` points around the surface's middle: a polygon of many
// short edges crossing every side.
Polygon star(int count) {
    Polygon p;
    for (int k = 0; k < count; ++k) {
        double a = 6.283185307179586 * k / count;
        double r = k % 2 ? 9.0 : 34.0;
        p.push_back(V(20 + static_cast<int32_t>(r * std::cos(a)),
                      15 + static_cast<int32_t>(r * std::sin(a)), 100 + 7 * k));
    }
    return p;
}

TEST_F(Clipping, ManyVertices) {
    for (int count : {17, 100, 384})
        for (Mode m : all_modes)
            EXPECT_GT(expect_window_matches(star(count), m, 60, 60, 160, 160, std::to_string(count)), 0);
}

}  // namespace
