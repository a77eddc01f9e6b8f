// SPDX-License-Identifier: MIT
// A display list whose points have view coordinates set by hand, and plate,
// vector and text records built byte by byte, for the drawing-support tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "support/test_support.h"
#include "vivavoru61.h"

namespace draw_test {

struct view_point {
    int32_t vx, vy, vz;
};

class scene {
public:
    explicit scene(uint32_t flags, int32_t capacity = 64) {
        dl = displist_create(nullptr);
        dl->flags = flags;
        point_init(&dl->points, capacity);
    }
    ~scene() { displist_destroy(&dl); }
    scene(const scene &) = delete;
    scene &operator=(const scene &) = delete;

    // Adds a point with the given view coordinates and cleared accumulators.
    int32_t point(view_point v) {
        int32_t i = point_add(dl->points, &dl->point_count, 0, 0, 0);
        point_rec &p = dl->points[i];
        p.vx = v.vx;
        p.vy = v.vy;
        p.vz = v.vz;
        p.shade_sum = 0;
        p.shade_count = 0;
        return i;
    }
    std::vector<int32_t> points(std::initializer_list<view_point> vs) {
        std::vector<int32_t> idx;
        for (const view_point &v : vs) idx.push_back(point(v));
        return idx;
    }

    displist *dl;
};

// One record of object_size bytes, uncleared, that may start at any offset
// of its buffer.
class record {
public:
    record(size_t size, size_t offset = 0) : bytes_(size + offset + 8), at_(offset) {
        unsigned char *p = static_cast<unsigned char *>(vv_test::dirty_malloc(bytes_));
        buf_.assign(p, p + bytes_);
        std::free(p);
    }
    void *get() { return buf_.data() + at_; }
    int32_t i32(size_t off) { return vv::load_i32(get(), off); }

private:
    size_t bytes_;
    std::vector<unsigned char> buf_;
    size_t at_;
};

inline void write_plate(void *rec, const std::vector<int32_t> &idx, int32_t count) {
    vv::store_u16(rec, vv::obj::kind, OBJ_PLATE);
    vv::store_i32(rec, vv::obj::vertex_count, count);
    for (size_t k = 0; k < idx.size(); ++k)
        vv::store_i32(rec, vv::obj::vertex_index + 4 * k, idx[k]);
}
inline void write_plate(void *rec, const std::vector<int32_t> &idx) {
    write_plate(rec, idx, static_cast<int32_t>(idx.size()));
}

}  // namespace draw_test
