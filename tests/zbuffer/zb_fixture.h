// SPDX-License-Identifier: MIT
// A small z-buffer for the drawing tests, with pictures of its colour plane.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vivavoru61.h"

namespace zb_test {

inline zb_vertex V(int32_t x, int32_t y, int32_t depth = 10) {
    return zb_vertex{x, y, depth, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A};
}

class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        zb = zbuffer_create();
        ASSERT_NE(zb, nullptr);
        use(10, 8);
    }
    void TearDown() override { zbuffer_destroy(&zb); }

    // Width x height cells, cleared to background 0 and empty depth.
    void use(int32_t width, int32_t height, uint32_t background = 0) {
        ASSERT_LE(int64_t{width} * height * 4, int64_t{zb->capacity});
        zb->width = width;
        zb->height = height;
        zb->background = background;
        zbuffer_reset(zb);
    }

    uint32_t color(int32_t x, int32_t y) const { return zb->color[y * zb->width + x]; }
    int32_t depth(int32_t x, int32_t y) const { return zb->depth[y * zb->width + x]; }

    // The colour plane, a row a string: '.' for 0, a digit for 1 to 9, '#'
    // for anything else.
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < zb->height; ++y) {
            std::string row;
            for (int32_t x = 0; x < zb->width; ++x) {
                uint32_t c = color(x, y);
                row += c == 0 ? '.' : c <= 9 ? static_cast<char>('0' + c) : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<int32_t> depth_row(int32_t y, int32_t from, int32_t to) const {
        std::vector<int32_t> out;
        for (int32_t x = from; x <= to; ++x) out.push_back(depth(x, y));
        return out;
    }

    // Both planes, to compare a whole surface before and after a call.
    std::vector<uint32_t> planes() const {
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < zb->width * zb->height; ++i) {
            out.push_back(zb->color[i]);
            out.push_back(static_cast<uint32_t>(zb->depth[i]));
        }
        return out;
    }

    zbuffer *zb = nullptr;
};

}  // namespace zb_test
