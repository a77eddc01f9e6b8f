// Whole frames, the same on every build: a fixed set of scenes drawn through
// the z-buffer from a fixed set of views, the way a host draws a frame
// (before_paint, transformation, shading, clipping, the polygon and line
// operations), each frame summed up as a hash of its colour plane and one of
// its depth plane.  In the round of builds (support/build_round.h) each
// build writes its hashes and compares them with every other build's, so
// the angle tables, the light, the shading, the clipping and the scan
// conversion agree to the bit on all of them.  The scenes are built from
// integers alone, so no host maths enters them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "support/build_round.h"
#include "vivavoru61.h"

namespace {

constexpr int32_t width = 200, height = 150;

struct corner {
    int32_t x, y, z;
};

// A scene of plates and vectors, each object with its own base colour.
struct frame_scene {
    const char *name;
    void (*build)(displist *dl);
};

int32_t add_point(displist *dl, corner c) {
    return point_add(dl->points, &dl->point_count, c.x, c.y, c.z);
}
void add_plate(displist *dl, std::vector<int32_t> idx, int32_t value1) {
    object_gen_plate(dl->objects, &dl->object_count, dl->object_size, value1, idx.data(),
                     int32_t(idx.size()), 0, OBJ_PLATE, 0);
}
void add_vector(displist *dl, int32_t a, int32_t b, int32_t value1) {
    object_gen_vector(dl->objects, &dl->object_count, dl->object_size, value1, a, b, 0, OBJ_VECTOR);
}

// Rolling ground: a 12 x 12 grid of quads over integer heights, with posts
// (vectors) standing on every third crossing.
void terrain(displist *dl) {
    constexpr int32_t n = 13;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            add_point(dl, {(i - 6) * 220, (j - 6) * 220, ((i * i * 37 + j * 53 + i * j * 11) % 9 - 4) * 60});
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t i = 0; i + 1 < n; ++i)
            add_plate(dl, {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i}, j * n + i);
    for (int32_t j = 0; j < n; j += 3)
        for (int32_t i = 0; i < n; i += 3) {
            const point_rec &foot = dl->points[j * n + i];
            int32_t top = add_point(dl, {foot.x, foot.y, foot.z + 500});
            add_vector(dl, j * n + i, top, 1000 + i);
        }
}

// Boxes of six faces each, overlapping in depth, one of them through the
// others, and one far off to the side.
void boxes(displist *dl) {
    const corner at[] = {{-900, -300, -200}, {-200, 100, -400}, {300, -600, 0},
                         {-100, -100, -100}, {2600, 2200, 300}};
    const corner size[] = {{700, 500, 900}, {900, 900, 300}, {400, 1200, 800},
                           {1500, 200, 200}, {600, 600, 600}};
    for (int32_t b = 0; b < 5; ++b) {
        int32_t base = dl->point_count;
        for (int32_t k = 0; k < 8; ++k)
            add_point(dl, {at[b].x + (k & 1 ? size[b].x : 0), at[b].y + (k & 2 ? size[b].y : 0),
                           at[b].z + (k & 4 ? size[b].z : 0)});
        const int32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto &f : faces)
            add_plate(dl, {base + f[0], base + f[1], base + f[2], base + f[3]}, 100 * b + dl->object_count);
    }
}

struct frame_view {
    const char *name;
    uint32_t flags;
    int32_t rot, elev;
    int32_t view_size, pan_x, pan_z;
    corner eye;
    int32_t light_azim, light_elev;
    bool borders;  // plates with outlines, and a masked pass over the frame
};

// Parallel and perspective views from all sides, one with the eye among
// the objects so that the near plane cuts them, one with seven-level shades.
const frame_view views[] = {
    {"parallel", 0, 30, 25, 4000, 0, 0, {}, 30, 60, false},
    {"parallel from below, panned", 0, 200, -40, 3000, 400, -250, {}, 120, 20, true},
    {"parallel, seven shades", DL_DEPTH_OUT, 315, 60, 4500, -300, 0, {}, 250, 45, false},
    {"perspective", DL_PERSPECTIVE, 45, 30, 0, 0, 0, {-1300, -1300, 1100}, 30, 60, true},
    {"perspective, eye among them", DL_PERSPECTIVE, 160, 10, 0, 0, 0, {300, 900, 100}, 300, 70, false},
};

// FNV-1a over the cells' little-endian bytes, so the hash does not depend
// on the host's byte order.
uint64_t plane_hash(const uint32_t *cells, size_t n) {
    uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b) {
            h ^= (cells[i] >> (8 * b)) & 0xFFu;
            h *= 0x100000001b3u;
        }
    return h;
}

struct frame_result {
    uint64_t color, depth;
    int32_t covered;  // cells not left at the background
};

frame_result draw_frame(const frame_scene &s, const frame_view &v) {
    constexpr uint32_t background = 0x00102030u;
    zbuffer *zb = zbuffer_init(nullptr, width, height, background);
    EXPECT_NE(zb, nullptr);
    displist *dl = displist_create(zb);
    point_init(&dl->points, 400);
    object_init(&dl->objects, 400, dl->object_size);
    s.build(dl);

    displist_set_size(dl, width, height);
    displist_set_angles(dl, v.rot, v.elev);
    if (v.view_size) displist_set_view_size(dl, v.view_size);
    displist_set_pan(dl, v.pan_x, v.pan_z);
    dl->eye_x = v.eye.x;
    dl->eye_y = v.eye.y;
    dl->eye_z = v.eye.z;
    displist_init_light(dl, v.light_azim, v.light_elev);
    dl->flags = v.flags | DL_ZBUFFER;
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    point_reset_shade(dl->points, dl->point_count);

    std::vector<clip_vertex> verts(4 * 4);
    std::vector<int32_t> depths(4 * 4);
    for (int32_t i = 0; i < dl->object_count; ++i) {
        void *rec = object_get_ptr(dl->objects, i, dl->object_size);
        const uint32_t base = uint32_t(vv::load_i32(rec, vv::obj::value1)) * 0x9E3779B1u & 0xFF00FFu;
        if (vv::load_u16(rec, vv::obj::kind) == OBJ_VECTOR) {
            int32_t n = disp_clip_vector_slow(dl, rec, verts.data(), depths.data());
            if (n > 0) zbuffer_poly_line(zb, verts.data(), n, base | 0xFF00u, 0);
            continue;
        }
        displist_shade_plate(dl, rec, 16, 200);
        const uint32_t colour = base | uint32_t(vv::load_i32(rec, vv::obj::shade) & 0xFF) << 8;
        int32_t n = disp_clip_plate_slow(dl, rec, verts.data(), depths.data());
        if (n <= 0) continue;
        if (v.borders && i % 3 == 0)
            zbuffer_poly_border(zb, verts.data(), n, colour, 0x00FFFFFFu);
        else
            zbuffer_poly(zb, verts.data(), n, colour);
    }
    // Masked pass: every fifth plate once more, where it lies behind.
    if (v.borders)
        for (int32_t i = 0; i < dl->object_count; i += 5) {
            void *rec = object_get_ptr(dl->objects, i, dl->object_size);
            if (vv::load_u16(rec, vv::obj::kind) != OBJ_PLATE) continue;
            int32_t n = disp_clip_plate_slow(dl, rec, verts.data(), depths.data());
            if (n > 0) zbuffer_poly_border_and_mask(zb, verts.data(), n, 0x00800000u, i % 2, 0x000F0F0Fu);
        }

    const size_t cells = size_t(width) * height;
    frame_result r{plane_hash(zb->color, cells),
                   plane_hash(reinterpret_cast<const uint32_t *>(zb->depth), cells), 0};
    for (size_t c = 0; c < cells; ++c) r.covered += zb->color[c] != background;
    displist_destroy(&dl);
    zbuffer_destroy(&zb);
    return r;
}

const frame_scene scenes[] = {{"terrain", terrain}, {"boxes", boxes}};

TEST(BuildRound, FrameHashes) {
    std::ostringstream table;
    for (const frame_scene &s : scenes)
        for (const frame_view &v : views) {
            SCOPED_TRACE(std::string(s.name) + ", " + v.name);
            frame_result r = draw_frame(s, v);
            // Every frame shows something, and not only one plate.
            EXPECT_GT(r.covered, width * height / 20) << r.covered;
            char line[160];
            std::snprintf(line, sizeof line, "%s / %s: colour %016" PRIx64 " depth %016" PRIx64 "\n",
                          s.name, v.name, r.color, r.depth);
            table << line;
        }
    const std::string mine = table.str();
    if (vv_test::exchange_dir().empty()) GTEST_SKIP() << "VV_EXCHANGE_DIR is not set\n" << mine;

    std::ofstream(vv_test::own_exchange_file("frames", ".txt"), std::ios::binary) << mine;
    for (const auto &[build, theirs] : vv_test::other_exchange_files("frames", ".txt")) {
        std::ifstream in(theirs, std::ios::binary);
        std::string their_table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(their_table, mine) << "the frames of " << build;
    }
}

}  // namespace
