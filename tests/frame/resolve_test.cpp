// SPDX-License-Identifier: MIT
// vvf_resolve and vvf_resolve_pixels: supersampled cells into bytes.
#include <gtest/gtest.h>

#include <vector>

#include "vivavoru61_frame.h"

namespace {

constexpr int32_t E = ZB_EMPTY_DEPTH;

// A z-buffer over the test's own planes.
struct planes {
    std::vector<uint32_t> colour;
    std::vector<int32_t> depth;
    zbuffer zb{};
    planes(int32_t w, int32_t h, std::vector<uint32_t> c, std::vector<int32_t> d)
        : colour(std::move(c)), depth(std::move(d)) {
        zb.valid = 1;
        zb.color = colour.data();
        zb.depth = depth.data();
        zb.capacity = uint32_t(colour.size() * 4);
        zb.width = w;
        zb.height = h;
    }
};

TEST(Resolve, BlocksAreAveragedAndCoverageBecomesAlpha) {
    // Two 2 x 2 blocks: the left one half drawn in red and blue over an
    // empty grey background, the right one all green.
    planes p(4, 2,
             {0xff0000, 0x808080, 0x00ff00, 0x00ff00,   //
              0x808080, 0x0000ff, 0x00ff00, 0x00fe00},
             {5, E, 5, 5,  //
              E, 5, 5, 5});
    struct Case {
        int32_t aa, channels;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {2, 3, {0x80, 0x40, 0x80, 0, 0xff, 0}},  // grey counts as drawn
        {2, 4, {0x80, 0, 0x80, 0x80, 0, 0xff, 0, 0xff}},        // the background left out
        {1, 4, {0xff, 0, 0, 0xff, 0x80, 0x80, 0x80, 0, 0, 0xff, 0, 0xff, 0, 0xff, 0, 0xff,
                0x80, 0x80, 0x80, 0, 0, 0, 0xff, 0xff, 0, 0xff, 0, 0xff, 0, 0xfe, 0, 0xff}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> out(c.bytes.size(), 0xa5);
        const int32_t row = 4 / c.aa * c.channels;
        ASSERT_EQ(vvf_resolve(&p.zb, c.aa, c.channels, out.data(), row), 1) << c.aa;
        EXPECT_EQ(out, c.bytes) << c.aa << " " << c.channels;
    }
}

TEST(Resolve, AnEmptyBlockKeepsItsFirstColourAndRowsKeepTheirStride) {
    planes p(2, 2, {0x123456, 0, 0, 0}, {E, E, E, E});
    std::vector<uint8_t> out(8, 0xa5);
    ASSERT_EQ(vvf_resolve(&p.zb, 2, 4, out.data(), 8), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0, 0xa5, 0xa5, 0xa5, 0xa5}));
}

TEST(Resolve, PixelsOfADeviceContext) {
    const uint32_t empty = 0xff000000u, bg = 0x102030;
    const std::vector<uint32_t> pixels = {0x00ff00, empty, 0xdead,  // pitch 3: a spare column
                                          empty,    empty, 0xdead};
    // A drawn cell of the background's colour stays opaque.
    const uint32_t drawn_background[1] = {bg};
    std::vector<uint8_t> one(4);
    ASSERT_EQ(vvf_resolve_pixels(drawn_background, 1, 1, 1, empty, bg, 1, 4, one.data(), 4), 1);
    EXPECT_EQ(one, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xff}));
    std::vector<uint8_t> rgba(4), rgb(3);
    ASSERT_EQ(vvf_resolve_pixels(pixels.data(), 2, 2, 3, empty, bg, 2, 4, rgba.data(), 4), 1);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0, 0xff, 0, 0x40}));
    ASSERT_EQ(vvf_resolve_pixels(pixels.data(), 2, 2, 3, empty, bg, 2, 3, rgb.data(), 3), 1);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0x0c, 0x58, 0x24}));  // (255 + 3 x 0x20) / 4 ...
}

TEST(Resolve, Refusals) {
    planes p(4, 2, std::vector<uint32_t>(8), std::vector<int32_t>(8));
    std::vector<uint8_t> out(64, 0xa5);
    EXPECT_EQ(vvf_resolve(nullptr, 1, 3, out.data(), 12), 0);
    EXPECT_EQ(vvf_resolve(&p.zb, 1, 3, nullptr, 12), 0);
    EXPECT_EQ(vvf_resolve(&p.zb, 0, 3, out.data(), 12), 0);
    EXPECT_EQ(vvf_resolve(&p.zb, VVF_MAX_AA + 1, 3, out.data(), 12), 0);
    EXPECT_EQ(vvf_resolve(&p.zb, 1, 2, out.data(), 12), 0);
    EXPECT_EQ(vvf_resolve(&p.zb, 1, 3, out.data(), 11), 0);  // stride below the row
    EXPECT_EQ(vvf_resolve(&p.zb, 4, 3, out.data(), 12), 0);  // no whole block of rows
    p.zb.capacity = 28;                                      // planes smaller than the window
    EXPECT_EQ(vvf_resolve(&p.zb, 1, 3, out.data(), 12), 0);
    p.zb.capacity = 32;
    p.zb.depth = nullptr;
    EXPECT_EQ(vvf_resolve(&p.zb, 1, 3, out.data(), 12), 0);
    EXPECT_EQ(vvf_resolve_pixels(nullptr, 2, 2, 2, 0, 0, 1, 3, out.data(), 6), 0);
    EXPECT_EQ(vvf_resolve_pixels(p.colour.data(), 2, 2, 1, 0, 0, 1, 3, out.data(), 6), 0);
    EXPECT_EQ(vvf_resolve_pixels(p.colour.data(), 0, 2, 2, 0, 0, 1, 3, out.data(), 6), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xa5));
}

}  // namespace
