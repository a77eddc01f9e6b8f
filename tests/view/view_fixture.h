// SPDX-License-Identifier: MIT
// A display list set up by hand, as a host sets it: the record starts as
// 0xA5 garbage and only the fields the viewing pipeline reads are written,
// so every case states what it depends on and nothing passes by zeroed
// memory.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/test_support.h"
#include "vivavoru61.h"

namespace vv_test {

struct angles {
    int32_t rot_sin = 0, rot_cos = 1000, elev_sin = 0, elev_cos = 1000;
};

class view {
public:
    // A 640 x 480 window, view_size 25000, lens 100, identity angles, no
    // pan, eye at the origin, the default near limits and depth constants.
    explicit view(uint32_t flags, int32_t width = 640, int32_t height = 480,
                  int32_t capacity = 256)
        : dl(static_cast<displist *>(dirty_malloc(sizeof(displist)))),
          capacity_(capacity) {
        dl->flags = flags;
        dl->width = width;
        dl->height = height;
        dl->view_size = 25000;
        dl->lens = 100;
        set_angles({});
        dl->eye_x = dl->eye_y = dl->eye_z = 0;
        dl->pan_x = dl->pan_z = 0;
        dl->near_persp = 20;
        dl->near_par = -20000;
        dl->depth_bias = 1000;
        dl->depth_scale = 50;
        dl->zbuffer = nullptr;
        dl->object_size = 44;
        dl->point_count = 0;
        dl->points = static_cast<point_rec *>(dirty_malloc(sizeof(point_rec) * capacity));
        displist_before_paint(dl);
    }
    ~view() {
        std::free(dl->points);
        std::free(dl);
    }
    view(const view &) = delete;
    view &operator=(const view &) = delete;

    void set_angles(angles a) {
        dl->rot_sin = a.rot_sin;
        dl->rot_cos = a.rot_cos;
        dl->elev_sin = a.elev_sin;
        dl->elev_cos = a.elev_cos;
    }

    // Appends a world point as point_add does (extra 256) with no shades;
    // every other field stays garbage until the transformation.
    int32_t add(int32_t x, int32_t y, int32_t z, int32_t shade_count = 0,
                int32_t shade_sum = 0, int32_t extra = 256) {
        if (dl->point_count >= capacity_) std::abort();
        point_rec &p = dl->points[dl->point_count];
        p.x = x;
        p.y = y;
        p.z = z;
        p.shade_count = shade_count;
        p.shade_sum = shade_sum;
        p.extra = extra;
        return dl->point_count++;
    }

    // The points at these world positions, added and transformed: their
    // indices.
    std::vector<int32_t> place(const std::vector<std::array<int32_t, 3>> &world) {
        std::vector<int32_t> indices;
        for (auto [x, y, z] : world) indices.push_back(add(x, y, z));
        transform();
        return indices;
    }

    void transform() { displist_transform_point_all(dl); }

    point_rec &pt(int32_t i) { return dl->points[i]; }

    std::vector<point_rec *> pointers(const std::vector<int32_t> &indices) {
        std::vector<point_rec *> list;
        for (int32_t i : indices) list.push_back(dl->points + i);
        return list;
    }

    displist *dl;

private:
    int32_t capacity_;
};

// Object records of the display list's object_size, dirty beyond the fields
// that the kind uses.
inline std::vector<unsigned char> plate_record(const std::vector<int32_t> &indices,
                                               size_t size = 44) {
    std::vector<unsigned char> rec(size, 0xA5);
    const uint16_t kind = OBJ_PLATE;
    const int32_t n = static_cast<int32_t>(indices.size());
    std::memcpy(rec.data(), &kind, 2);
    std::memcpy(rec.data() + 20, &n, 4);
    if (!indices.empty() && 28 + 4 * indices.size() <= size)
        std::memcpy(rec.data() + 28, indices.data(), 4 * indices.size());
    return rec;
}

inline std::vector<unsigned char> vector_record(int32_t from, int32_t to) {
    std::vector<unsigned char> rec(44, 0xA5);
    const uint16_t kind = OBJ_VECTOR;
    std::memcpy(rec.data(), &kind, 2);
    std::memcpy(rec.data() + 20, &from, 4);
    std::memcpy(rec.data() + 24, &to, 4);
    return rec;
}

}  // namespace vv_test
