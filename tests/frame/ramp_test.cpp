// SPDX-License-Identifier: MIT
// vvf_ramp and its forms: stops spread over the shades, dark to light.
#include <gtest/gtest.h>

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

TEST(Ramp, NamedAndOneColourRamps) {
    uint32_t clay[64];
    ASSERT_EQ(vvf_ramp_named(clay, 64, "clay"), 64);
    EXPECT_EQ(clay[0], 0x2a1610u);
    EXPECT_EQ(clay[63], 0xfbe8d0u);
    uint32_t ramp[3];
    ASSERT_EQ(vvf_ramp_colour(ramp, 3, 0x40a0ff), 3);
    EXPECT_EQ(ramp[0], 0x0c1e2fu);  // 3/16 of each channel
    EXPECT_EQ(ramp[1], 0x40a0ffu);
    EXPECT_EQ(ramp[2], 0xdbedffu);  // 13/16 of the way to white
    uint32_t big[65536];
    EXPECT_EQ(vvf_ramp_named(big, 65536, "heat"), 65536);  // positions formed without overflow
    EXPECT_EQ(big[65535], 0xffe890u);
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
