// SPDX-License-Identifier: MIT
// vvf_ramp and its forms: stops spread over the shades, dark to light.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vivavoru61_frame.h"

namespace {

TEST(Ramp, StopsSpreadEvenly) {
    struct Case {
        std::vector<uint32_t> stops;
        int32_t n;
        std::vector<uint32_t> ramp;
    } cases[] = {
        {{0x000000, 0xfefefe}, 3, {0x000000, 0x7f7f7f, 0xfefefe}},
        {{0x000000, 0xff0000}, 2, {0x000000, 0xff0000}},
        {{0xff0000, 0x000000}, 5, {0xff0000, 0xc00000, 0x800000, 0x400000, 0x000000}},  // down too
        {{0x000000, 0x0000ff, 0x00ff00}, 5, {0x000000, 0x00007f, 0x0000ff, 0x007f80, 0x00ff00}},
        {{0xff000000, 0xff0000ff}, 2, {0x000000, 0x0000ff}},  // the top byte dropped
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> out(size_t(c.n));
        EXPECT_EQ(vvf_ramp(out.data(), c.n, c.stops.data(), int32_t(c.stops.size())), c.n);
        EXPECT_EQ(out, c.ramp);
    }
}

TEST(Ramp, NamedRamps) {
    uint32_t clay[64];
    ASSERT_EQ(vvf_ramp_named(clay, 64, "clay"), 64);
    EXPECT_EQ(clay[0], 0x2a1610u);
    EXPECT_EQ(clay[63], 0xfbe8d0u);
    uint32_t big[65536];
    EXPECT_EQ(vvf_ramp_named(big, 65536, "heat"), 65536);  // positions formed without overflow
    EXPECT_EQ(big[65535], 0xffe890u);
}

// The render tool's shades of a colour: 4/5 of the way to black, the colour,
// half way to white, each channel truncated.
TEST(Ramp, OneColourRamps) {
    struct Case {
        uint32_t colour;
        uint32_t dark, middle, light;
    } cases[] = {
        {0x000000, 0x000000, 0x000000, 0x7f7f7f},
        {0xffffff, 0x333333, 0xffffff, 0xffffff},
        {0x40a0ff, 0x0d2033, 0x40a0ff, 0x9fcfff},
        {0x010203, 0x010101, 0x010203, 0x808081},  // c - 4c/5, not c/5
        {0xff123456, 0x040b12, 0x123456, 0x8899aa},  // the top byte dropped
    };
    for (const auto &c : cases) {
        uint32_t stops[3];
        ASSERT_EQ(vvf_ramp_colour(stops, 3, c.colour), 3);
        EXPECT_EQ(stops[0], c.dark) << std::hex << c.colour;
        EXPECT_EQ(stops[1], c.middle) << std::hex << c.colour;
        EXPECT_EQ(stops[2], c.light) << std::hex << c.colour;
        // The tool spreads these stops over its shades: the same ramp.
        uint32_t ramp[64], spread[64];
        ASSERT_EQ(vvf_ramp_colour(ramp, 64, c.colour), 64);
        ASSERT_EQ(vvf_ramp(spread, 64, stops, 3), 64);
        EXPECT_TRUE(std::equal(ramp, ramp + 64, spread)) << std::hex << c.colour;
    }
}

TEST(Ramp, Refusals) {
    uint32_t out[4] = {1, 2, 3, 4};
    const uint32_t stops[2] = {0, 0xffffff};
    EXPECT_EQ(vvf_ramp(out, 1, stops, 2), 0);
    EXPECT_EQ(vvf_ramp(out, 65537, stops, 2), 0);
    EXPECT_EQ(vvf_ramp(out, 4, stops, 1), 0);
    EXPECT_EQ(vvf_ramp(out, 4, stops, 257), 0);
    EXPECT_EQ(vvf_ramp(nullptr, 4, stops, 2), 0);
    EXPECT_EQ(vvf_ramp(out, 4, nullptr, 2), 0);
    EXPECT_EQ(vvf_ramp_named(out, 4, "mauve"), 0);
    EXPECT_EQ(vvf_ramp_named(out, 4, nullptr), 0);
    EXPECT_EQ(vvf_ramp_colour(out, 0, 0x123456), 0);
    EXPECT_EQ(out[0], 1u);
}

}  // namespace
