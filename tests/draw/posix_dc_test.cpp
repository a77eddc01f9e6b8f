// SPDX-License-Identifier: MIT
// The POSIX device context: creation, colours, pens, and a surface that is
// never written outside, whatever the points.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "vivavoru61_platform.h"

namespace {

constexpr uint32_t background = 0x00111111u;
constexpr uint32_t guard = 0xDEADBEEFu;

// A width x height surface inside a larger block: guard words before and
// after it and in the padding at the end of every row.
struct guarded_surface {
    int32_t width, height, stride_words;
    std::vector<uint32_t> block;
    platform_dc *dc = nullptr;

    guarded_surface(int32_t w, int32_t h, int32_t pad)
        : width(w), height(h), stride_words(w + pad),
          block(static_cast<size_t>(64 + h * (w + pad) + 64), guard) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) at(x, y) = background;
        dc = platform_dc_create(&block[64], w, h, stride_words * 4);
    }
    ~guarded_surface() { platform_dc_destroy(&dc); }
    uint32_t &at(int32_t x, int32_t y) { return block[64 + y * stride_words + x]; }
    bool guards_intact() const {
        for (size_t i = 0; i < block.size(); ++i) {
            size_t rel = i - 64;
            bool inside = i >= 64 && rel < static_cast<size_t>(height * stride_words) &&
                          static_cast<int32_t>(rel % stride_words) < width;
            if (!inside && block[i] != guard) return false;
        }
        return true;
    }
    size_t count(uint32_t pixel) {
        size_t n = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) n += at(x, y) == pixel;
        return n;
    }
    std::vector<std::string> picture(uint32_t fill, uint32_t pen) {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < height; ++y) {
            std::string r;
            for (int32_t x = 0; x < width; ++x) {
                uint32_t p = at(x, y);
                r += p == background ? '.' : p == fill ? '#' : p == pen ? 'o' : '?';
            }
            rows.push_back(r);
        }
        return rows;
    }
};

TEST(PosixDc, CreationRefusesWhatCannotBeASurface) {
    std::vector<uint32_t> px(64);
    struct { uint32_t *pixels; int32_t w, h, stride; bool made; } table[] = {
        {px.data(), 4, 4, 16, true},
        {px.data(), 4, 4, 20, true},     // padded rows
        {px.data(), 1, 1, 4, true},
        {nullptr, 4, 4, 16, false},
        {px.data(), 0, 4, 16, false},
        {px.data(), 4, 0, 16, false},
        {px.data(), -1, 4, 16, false},
        {px.data(), 4, 4, 12, false},    // rows overlap
        {px.data(), 4, 4, 18, false},    // rows not word-aligned
        {px.data(), 4, 4, -16, false},
        {px.data(), INT_MAX, 1, INT_MAX, false},
    };
    for (auto &t : table) {
        platform_dc *dc = platform_dc_create(t.pixels, t.w, t.h, t.stride);
        EXPECT_EQ(dc != nullptr, t.made) << t.w << " x " << t.h << " stride " << t.stride;
        platform_dc_destroy(&dc);
        EXPECT_EQ(dc, nullptr);
    }
    platform_dc_destroy(nullptr);
    platform_dc_set_pen(nullptr, 1, 0);
}

TEST(PosixDc, ColourrefBecomesThePixelColourWithoutItsPaletteFlags) {
    guarded_surface s(4, 4, 0);
    const clip_point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    struct { uint32_t colorref, pixel; } table[] = {
        {0x00112233u, 0x00332211u},
        {0x000000FFu, 0x00FF0000u},
        {0x00FF0000u, 0x000000FFu},
        {0x01ABCDEFu, 0x00EFCDABu},  // palette-index flag: no palette here
        {0xFF123456u, 0x00563412u},
    };
    for (auto &t : table) {
        displist_draw_plate(s.dc, square, 4, t.colorref, 0);
        EXPECT_EQ(s.count(t.pixel), 16u) << std::hex << t.colorref;
    }
}

TEST(PosixDc, OutlineSwitchUsesTheHostPenAndLeavesItSelected) {
    guarded_surface s(8, 6, 0);
    const clip_point square[] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}};
    const uint32_t fill = 0x00336699u, fill_px = 0x00996633u, pen = 0x0000FF00u;
    platform_dc_set_pen(s.dc, 1, pen);
    // Without the outline the pen is put aside for the call...
    displist_draw_plate(s.dc, square, 4, fill, 0);
    EXPECT_EQ(s.picture(fill_px, pen),
              (std::vector<std::string>{"........", ".#####..", ".#####..", ".#####..",
                                        "........", "........"}));
    // ...and selected again afterwards: the next outlined plate draws with it.
    displist_draw_plate(s.dc, square, 4, fill, 1);
    EXPECT_EQ(s.picture(fill_px, pen),
              (std::vector<std::string>{"........", ".oooooo.", ".o####o.", ".o####o.",
                                        ".oooooo.", "........"}));
    // No pen: the outline switch draws the fill alone.
    platform_dc_set_pen(s.dc, 0, pen);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) s.at(x, y) = background;
    displist_draw_plate(s.dc, square, 4, fill, 1);
    EXPECT_EQ(s.count(fill_px), 15u);
    EXPECT_EQ(s.count(pen), 0u);
}

TEST(PosixDc, NothingIsDrawnWithoutAContextPointsOrTwoVertices) {
    guarded_surface s(8, 8, 0);
    const clip_point tri[] = {{0, 0}, {8, 0}, {0, 8}};
    displist_draw_plate(nullptr, tri, 3, 0x00FFFFFFu, 1);
    displist_draw_plate(s.dc, nullptr, 3, 0x00FFFFFFu, 1);
    for (int32_t n : {0, 1, -1, INT_MIN}) displist_draw_plate(s.dc, tri, n, 0x00FFFFFFu, 1);
    EXPECT_EQ(s.count(background), 64u);
    EXPECT_TRUE(s.guards_intact());
}

// Points anywhere in the 32-bit plane: the fill and the outline are
// computed exactly and cut to the surface; nothing lands outside it.
TEST(PosixDc, ExtremeCoordinatesStayInsideTheSurface) {
    guarded_surface s(37, 23, 3);
    platform_dc_set_pen(s.dc, 1, 0x000000FFu);
    const std::vector<std::vector<clip_point>> polygons = {
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}},
        {{INT_MIN, 5}, {INT_MAX, 6}, {10, INT_MAX}},
        {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {18, 11}},
        {{-1, -1}, {INT_MAX, 11}, {-1, INT_MAX}},
        {{INT_MIN, 0}, {INT_MAX, 22}, {INT_MIN, 22}, {INT_MAX, 0}},
        {{36, INT_MIN}, {37, INT_MIN}, {37, INT_MAX}, {36, INT_MAX}},
    };
    for (int32_t outline : {0, 1})
        for (const auto &p : polygons) {
            displist_draw_plate(s.dc, p.data(), static_cast<int32_t>(p.size()), 0x00336699u, outline);
            ASSERT_TRUE(s.guards_intact());
        }
    // The whole plane, filled: every pixel of the surface.
    for (int32_t y = 0; y < 23; ++y)
        for (int32_t x = 0; x < 37; ++x) s.at(x, y) = background;
    displist_draw_plate(s.dc, polygons[0].data(), 4, 0x00336699u, 0);
    EXPECT_EQ(s.count(0x00996633u), 37u * 23u);

    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX);
    std::vector<clip_point> p(9);
    for (int round = 0; round < 2000; ++round) {
        for (clip_point &c : p) {
            c.x = any(rng);
            c.y = any(rng);
            if (round % 3 == 0) c.x = c.x % 60;  // some edges near the surface
        }
        displist_draw_plate(s.dc, p.data(), 3 + round % 7, 0x00336699u, round & 1);
    }
    EXPECT_TRUE(s.guards_intact());
}

TEST(PosixDc, APolygonOfAMillionVertices) {
    guarded_surface s(64, 48, 0);
    platform_dc_set_pen(s.dc, 1, 0x000000FFu);
    // A comb of a million teeth, most far off to the right of the surface.
    const int32_t teeth = 500000;
    std::vector<clip_point> p;
    p.reserve(2 * teeth + 2);
    for (int32_t i = 0; i < teeth; ++i) {
        p.push_back({4 * i, 2});
        p.push_back({4 * i + 2, 40});
    }
    p.push_back({4 * teeth, 46});
    p.push_back({0, 46});
    displist_draw_plate(s.dc, p.data(), static_cast<int32_t>(p.size()), 0x00336699u, 1);
    EXPECT_TRUE(s.guards_intact());
    EXPECT_GT(s.count(0x00996633u), 600u);
    EXPECT_GT(s.count(0x00FF0000u), 600u);
}

}  // namespace
#endif
