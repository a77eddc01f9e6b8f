// SPDX-License-Identifier: MIT
// Scenes for the frame tests: a display list with its own z-buffer, filled
// from one of the test meshes, seen from a given angle; the frame a host
// writes from the operations of vivavoru61.h, to hold the engine against;
// and the planes and point records a frame leaves, to compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_meshes.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"

namespace frame_test {

enum class mesh { sphere, grid, cloud, sticks, fan };

struct scene_case {
    const char *name;
    mesh kind;
    int level;
    int32_t radius, distance;  // eye distance (perspective) or view size (parallel)
    bool perspective, depth_out;
    int32_t width, height;
};

// A fan: one plate of `level` corners around a centre (a plate of more
// corners than the display list's default record holds needs a larger
// object_size, set below).
inline void fan(vv_test::Geometry &g, int corners, int32_t radius) {
    g.indices.push_back(corners);
    for (int k = 0; k < corners; ++k) {
        const double a = -6.283185307179586 * k / corners;
        g.points.push_back(static_cast<int32_t>(std::lround(radius * std::cos(a))));
        g.points.push_back(0);
        g.points.push_back(static_cast<int32_t>(std::lround(radius * std::sin(a))));
        g.indices.push_back(k);
    }
}

class scene {
public:
    explicit scene(const scene_case &c) : sc(c) {
        zb = zbuffer_init(nullptr, c.width, c.height, 0x11);
        dl = displist_create(zb);
        vv_test::Geometry g;
        switch (c.kind) {
        case mesh::sphere: sphere(g, c.level, c.radius); break;
        case mesh::grid: grid(g, c.level, c.radius); break;
        case mesh::cloud: cloud(g, c.level, c.radius, false); break;
        case mesh::sticks: cloud(g, c.level, c.radius, true); break;
        case mesh::fan: fan(g, c.level, c.radius); break;
        }
        int32_t most = 4;
        for (size_t i = 0; i < g.indices.size(); i += size_t(g.indices[i]) + 1)
            most = std::max(most, g.indices[i]);
        dl->object_size = static_cast<uint16_t>(28 + 4 * most);
        displist_set_size(dl, c.width, c.height);
        dl->flags |= DL_ZBUFFER;
        if (c.perspective) dl->flags |= DL_PERSPECTIVE;
        if (c.depth_out) dl->flags |= DL_DEPTH_OUT;
        if (!c.perspective) displist_set_view_size(dl, c.distance);
        displist_init_light(dl, 30, -45);
        const int32_t points = static_cast<int32_t>(g.points.size() / 3);
        int32_t count = 0;
        for (size_t i = 0; i < g.indices.size(); i += size_t(g.indices[i]) + 1) ++count;
        point_init(&dl->points, points);
        object_init(&dl->objects, count, dl->object_size);
        for (int32_t i = 0; i < points; ++i)
            point_add(dl->points, &dl->point_count, g.points[3 * i], g.points[3 * i + 1],
                      g.points[3 * i + 2]);
        for (int32_t i = 0; i < points; ++i) dl->points[i].sz = 0;
        int32_t k = 0;
        for (size_t i = 0; i < g.indices.size(); i += size_t(g.indices[i]) + 1, ++k) {
            if (c.kind == mesh::sticks)
                object_gen_vector(dl->objects, &dl->object_count, dl->object_size, k % 3,
                                  g.indices[i + 1], g.indices[i + 2], 0, OBJ_VECTOR);
            else
                object_gen_plate(dl->objects, &dl->object_count, dl->object_size, k % 3,
                                 &g.indices[i + 1], g.indices[i], 0, OBJ_PLATE, 0);
        }
        // Culled plates keep the shade their slot held: the same in every scene.
        for (int32_t i = 0; i < dl->object_count; ++i)
            if (static_cast<object_header *>(object(i))->kind == OBJ_PLATE)
                static_cast<object_plate *>(object(i))->shade = 0;
    }
    ~scene() {
        displist_destroy(&dl);
        zbuffer_destroy(&zb);
    }
    scene(const scene &) = delete;
    scene &operator=(const scene &) = delete;

    // The eye at the case's distance, looking at the origin.
    void look(int32_t rot, int32_t elev) {
        displist_set_angles(dl, rot, elev);
        if (!sc.perspective) return;
        const int64_t d = sc.distance;
        dl->eye_x = static_cast<int32_t>(-d * dl->rot_sin * dl->elev_cos / 1000000);
        dl->eye_y = static_cast<int32_t>(-d * dl->rot_cos * dl->elev_cos / 1000000);
        dl->eye_z = static_cast<int32_t>(d * dl->elev_sin / 1000);
    }

    void *object(int32_t i) const { return object_get_ptr(dl->objects, i, dl->object_size); }

    // What a frame leaves: both planes, then the point fields it writes.
    std::vector<int32_t> result() const {
        const size_t cells = size_t(zb->width) * size_t(zb->height);
        std::vector<int32_t> out(reinterpret_cast<const int32_t *>(zb->color),
                                 reinterpret_cast<const int32_t *>(zb->color) + cells);
        out.insert(out.end(), zb->depth, zb->depth + cells);
        for (int32_t i = 0; i < dl->point_count; ++i) {
            const point_rec &p = dl->points[i];
            for (int32_t v : {p.sx, p.sy, p.vx, p.vy, p.vz, p.outcode, p.shade_count, p.shade_sum})
                out.push_back(v);
        }
        for (int32_t i = 0; i < dl->object_count; ++i)
            if (static_cast<object_header *>(object(i))->kind == OBJ_PLATE)
                out.push_back(static_cast<object_plate *>(object(i))->shade);
        return out;
    }

    const scene_case sc;
    zbuffer *zb = nullptr;
    displist *dl = nullptr;
};

// The frame as a host writes it from the operations of vivavoru61.h, flat,
// every plate in one range: all plates shaded (the back faces too unless
// culled) before any is drawn, then each clipped and filled in table order.
// Returns the plates drawn.
inline int32_t hand_frame(scene &s, const vvf_style &st) {
    displist *dl = s.dl;
    const bool cull = st.flags & VVF_CULL_BACK;
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    point_reset_shade(dl->points, dl->point_count);
    std::vector<uint8_t> drawn(size_t(dl->object_count));
    for (int32_t i = 0; i < dl->object_count; ++i) {
        auto *head = static_cast<object_header *>(s.object(i));
        if (head->kind != OBJ_PLATE) continue;
        if (!displist_IsVisible(dl, head) && cull) continue;
        displist_shade_plate(dl, head, st.shade_first, st.shade_count);
        drawn[size_t(i)] = 1;
    }
    std::vector<clip_vertex> out(4 * size_t((dl->object_size - 28) / 4));
    int32_t plates = 0;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        auto *head = static_cast<object_header *>(s.object(i));
        if (head->kind == OBJ_VECTOR && !(st.flags & VVF_NO_VECTORS)) {
            const int32_t n = disp_clip_vector_slow(dl, head, out.data(), nullptr);
            if (n > 0)
                zbuffer_poly_line(dl->zbuffer, out.data(), n,
                                  st.palette[st.shade_first + st.shade_count / 2], 0);
            continue;
        }
        if (!drawn[size_t(i)]) continue;
        const int32_t n = disp_clip_plate_slow(dl, head, out.data(), nullptr);
        if (n <= 0) continue;
        zbuffer_poly(dl->zbuffer, out.data(), n, st.palette[static_cast<object_plate *>(s.object(i))->shade]);
        ++plates;
    }
    return plates;
}

// A palette of 256 distinct colours, and a style over all of it.
struct palette {
    uint32_t colours[256];
    palette() {
        for (uint32_t k = 0; k < 256; ++k) colours[k] = 0x00010203u * k ^ 0x00400000u;
    }
    vvf_style style(uint32_t flags) const {
        vvf_style s{};
        s.palette = colours;
        s.palette_count = 256;
        s.shade_first = 16;
        s.shade_count = 224;
        s.flags = flags;
        return s;
    }
};

}  // namespace frame_test
