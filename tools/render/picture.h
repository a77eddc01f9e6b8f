// SPDX-License-Identifier: MIT
// A finished picture: what the output files are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// Pixels 0xAARRGGBB, row after row.  An opaque picture has alpha 255
// everywhere; a transparent one 0 where nothing was drawn.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t at(int32_t x, int32_t y) const { return argb[size_t(y) * width + x]; }
};

}  // namespace render
