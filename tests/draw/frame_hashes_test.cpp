// SPDX-License-Identifier: MIT
// Whole frames drawn by the frame engine, hashed: both planes of the
// z-buffer, every point record the frame writes, every plate's shade, the
// back-face answers and every clipped polygon (reported by the style's hook,
// which draws each object with the scene's own polygon operation).  The hashes in
// tests/data/frame_hashes.txt were recorded by an earlier build of the
// library; any change of any result of the frame pipeline shows up here, on
// every build (the 32-bit DLL included), since all of it is exact; in the
// round of builds every build's hashes are compared with every other's.
//
// After a deliberate change of results, regenerate the file with
//   VV_WRITE_FRAME_HASHES=1 build/native-release/bin/vv_draw_tests --gtest_filter='FrameHashes*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/build_round.h"
#include "support/test_meshes.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"

namespace {

using vv_test::Geometry;

// FNV-1a over 32-bit words, so the hash is the same on every byte order.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void word(uint32_t w) {
        for (int b = 0; b < 4; ++b) {
            h ^= (w >> (8 * b)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void words(const int32_t *p, size_t n) {
        for (size_t i = 0; i < n; ++i) word(static_cast<uint32_t>(p[i]));
    }
};

enum class Mesh { sphere, grid, cloud, sticks };
enum class Draw { fill, border, mask, mask_border, mixed, lines };

struct SceneCase {
    const char *name;
    Mesh mesh;
    int level;        // sphere subdivisions, grid cells a side, cloud plates
    int32_t radius;   // world units
    int32_t distance; // eye distance (perspective) or view size (parallel)
    bool perspective;
    bool depth_out;
    int32_t width, height;
    Draw draw;
};

const SceneCase scenes[] = {
    {"sphere3-fill", Mesh::sphere, 3, 5000, 16000, true, false, 320, 240, Draw::fill},
    {"sphere5-fill", Mesh::sphere, 5, 5000, 14000, true, false, 640, 480, Draw::fill},
    {"sphere2-near", Mesh::sphere, 2, 5000, 5600, true, true, 400, 300, Draw::fill},
    {"grid-parallel", Mesh::grid, 40, 12000, 16000, false, false, 640, 480, Draw::fill},
    {"sphere4-border", Mesh::sphere, 4, 5000, 15000, true, false, 480, 360, Draw::border},
    {"sphere4-mask", Mesh::sphere, 4, 5000, 15000, true, false, 480, 360, Draw::mask},
    {"sphere3-mask-border", Mesh::sphere, 3, 5000, 9000, true, false, 320, 240, Draw::mask_border},
    {"cloud-mixed", Mesh::cloud, 600, 9000, 20000, false, true, 640, 480, Draw::mixed},
    {"cloud-persp-fill", Mesh::cloud, 400, 9000, 9000, true, false, 512, 384, Draw::fill},
    {"sphere6-tiny", Mesh::sphere, 6, 5000, 40000, true, false, 320, 240, Draw::fill},
    {"sticks-lines", Mesh::sticks, 300, 9000, 20000, true, false, 400, 300, Draw::lines},
    {"grid-persp-border", Mesh::grid, 24, 9000, 12000, true, false, 800, 600, Draw::border},
};

constexpr int frames = 16;

struct Frame {
    const SceneCase &sc;
    zbuffer *zb = nullptr;
    displist *dl = nullptr;
    std::vector<void *> objects;
    int64_t covered = 0;  // pixels drawn, over all frames

    explicit Frame(const SceneCase &c) : sc(c) {
        zb = zbuffer_init(nullptr, sc.width, sc.height, 0x11);
        dl = displist_create(zb);
        displist_set_size(dl, sc.width, sc.height);
        dl->flags |= DL_ZBUFFER;
        if (sc.perspective) dl->flags |= DL_PERSPECTIVE;
        if (sc.depth_out) dl->flags |= DL_DEPTH_OUT;
        if (!sc.perspective) displist_set_view_size(dl, sc.distance);
        displist_init_light(dl, 30, -45);
        Geometry g;
        switch (sc.mesh) {
        case Mesh::sphere: sphere(g, sc.level, sc.radius); break;
        case Mesh::grid: grid(g, sc.level, sc.radius); break;
        case Mesh::cloud: cloud(g, sc.level, sc.radius, false); break;
        case Mesh::sticks: cloud(g, sc.level, sc.radius, true); break;
        }
        const int32_t points = static_cast<int32_t>(g.points.size() / 3);
        int32_t count = 0;
        for (size_t i = 0; i < g.indices.size(); i += size_t(g.indices[i]) + 1) ++count;
        point_init(&dl->points, points);
        object_init(&dl->objects, count, dl->object_size);
        for (int32_t i = 0; i < points; ++i) {
            point_add(dl->points, &dl->point_count, g.points[3 * i], g.points[3 * i + 1],
                      g.points[3 * i + 2]);
            dl->points[i].sz = 0;  // kept, not written, while a point lies outside
        }
        for (size_t i = 0; i < g.indices.size(); i += size_t(g.indices[i]) + 1) {
            const int32_t n = g.indices[i];
            if (sc.mesh == Mesh::sticks)
                object_gen_vector(dl->objects, &dl->object_count, dl->object_size, 0,
                                  g.indices[i + 1], g.indices[i + 2], 0, OBJ_VECTOR);
            else
                object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0,
                                 &g.indices[i + 1], n, 0, OBJ_PLATE, 0);
        }
        for (int32_t i = 0; i < dl->object_count; ++i)
            objects.push_back(object_get_ptr(dl->objects, i, dl->object_size));
    }
    ~Frame() {
        displist_destroy(&dl);
        zbuffer_destroy(&zb);
    }

    // What the frame engine reports of each object, in table order.
    struct Seen {
        int32_t front, shaded, shade;
        std::vector<clip_vertex> verts;
    };
    std::vector<Seen> seen;

    // Every object drawn by the scene's own operation and colour.
    static int32_t VV_CALL draw_object(void *user, zbuffer *zb, const vvf_object *o) {
        Frame &f = *static_cast<Frame *>(user);
        const size_t i = size_t(o->index);
        f.seen[i] = {o->front, o->shaded, o->shade, std::vector<clip_vertex>(o->verts, o->verts + o->count)};
        const clip_vertex *out = o->verts;
        const int32_t n = o->count;
        const uint32_t colour = 0x01000000u * uint32_t(i & 0xFF);
        if (o->kind == OBJ_VECTOR) {
            zbuffer_poly_line(zb, out, n, colour | 0x55, static_cast<int32_t>(i & 1));
            return 1;
        }
        if (!o->shaded) return 1;
        const uint32_t shade = colour | uint32_t(o->shade & 0xFFFF);
        Draw draw = f.sc.draw;
        if (draw == Draw::mixed) draw = static_cast<Draw>(i % 4);
        else if (draw == Draw::mask || draw == Draw::mask_border)
            if (i % 3 == 0) draw = Draw::fill;  // something for the mask to lie behind
        switch (draw) {
        case Draw::fill: zbuffer_poly(zb, out, n, shade); break;
        case Draw::border: zbuffer_poly_border(zb, out, n, shade, 0x00FF00FFu); break;
        case Draw::mask: zbuffer_poly_border_and_mask(zb, out, n, shade, 0, 0xF0F0F0F0u); break;
        default: zbuffer_poly_border_and_mask(zb, out, n, shade, 1, 0x0FF00FF0u); break;
        }
        return 1;
    }

    // One frame at the given angles, drawn by the frame engine with the
    // scene's own polygon operations; everything it computes goes into h, in
    // the order the frame computes it: every plate's facing answer and shade,
    // then every clipped outline.
    void draw(vvf_frame *engine, int32_t rot, int32_t elev, Hash &h) {
        displist_set_angles(dl, rot, elev);
        if (sc.perspective) {
            // The eye looks at the origin: the view's depth axis in world
            // coordinates is (rs ec, rc ec, -es) / 10^6.
            const int64_t d = sc.distance;
            dl->eye_x = static_cast<int32_t>(-d * dl->rot_sin * dl->elev_cos / 1000000);
            dl->eye_y = static_cast<int32_t>(-d * dl->rot_cos * dl->elev_cos / 1000000);
            dl->eye_z = static_cast<int32_t>(d * dl->elev_sin / 1000);
        }
        static uint32_t palette[256] = {};
        vvf_style st{};
        st.palette = palette;
        st.palette_count = 256;
        st.shade_first = 32;
        st.shade_count = 224;
        st.flags = sc.draw == Draw::mixed ? 0 : VVF_CULL_BACK;
        st.hook = draw_object;
        st.hook_user = this;
        seen.assign(objects.size(), Seen{});
        ASSERT_GE(vvf_frame_draw(engine, dl, &st), 0) << vvf_frame_error(engine);
        for (const Seen &o : seen) {
            if (sc.mesh == Mesh::sticks) continue;
            h.word(uint32_t(o.front));
            if (o.shaded) h.word(uint32_t(o.shade));
        }
        for (const Seen &o : seen) {
            if (sc.mesh != Mesh::sticks && !o.shaded) continue;
            h.word(uint32_t(o.verts.size()));
            if (!o.verts.empty()) h.words(&o.verts[0].x, o.verts.size() * 6);
        }
        const size_t cells = size_t(zb->width) * size_t(zb->height);
        for (size_t c = 0; c < cells; ++c) covered += zb->depth[c] != ZB_EMPTY_DEPTH;
        h.words(reinterpret_cast<const int32_t *>(zb->color), cells);
        h.words(zb->depth, cells);
        for (int32_t i = 0; i < dl->point_count; ++i) {
            const point_rec &p = dl->points[i];
            const int32_t fields[] = {p.sx, p.sy, p.vx, p.vy, p.vz, p.outcode,
                                      p.shade_count, p.shade_sum, sc.depth_out ? p.sz : 0};
            h.words(fields, 9);
        }
    }
};

std::map<std::string, std::string> read_expected(const std::string &file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, hash;
        if (line.empty() || line[0] == '#' || !(words >> name >> hash)) continue;
        out[name] = hash;
    }
    return out;
}

TEST(FrameHashes, EveryResultOfTheFramePipelineIsUnchanged) {
    const std::string file = std::string(VV_TEST_DATA) + "/frame_hashes.txt";
    const bool write = std::getenv("VV_WRITE_FRAME_HASHES") != nullptr;
    const auto expected = read_expected(file);
    std::ostringstream written;
    written << "# scene, FNV-1a of " << frames << " frames (tests/draw/frame_hashes_test.cpp)\n";
    // The engine's threads shade and transform; the hook draws in table order.
    vvf_frame *engine = vvf_frame_create(3);
    ASSERT_NE(engine, nullptr);
    for (const SceneCase &sc : scenes) {
        Frame f(sc);
        ASSERT_NE(f.dl, nullptr);
        ASSERT_NE(f.zb, nullptr);
        Hash h;
        for (int k = 0; k < frames; ++k) f.draw(engine, k * 23, 10 + 7 * (k % 5) - (k % 2) * 30, h);
        // A scene that draws little would prove little.
        EXPECT_GT(f.covered, int64_t{frames} * sc.width * sc.height / 200) << sc.name;
        std::printf("%-20s %5.1f %% of the pixels drawn\n", sc.name,
                    100.0 * double(f.covered) / (double(frames) * sc.width * sc.height));
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.h));
        written << sc.name << ' ' << hex << '\n';
        if (!write) {
            auto it = expected.find(sc.name);
            ASSERT_NE(it, expected.end()) << sc.name << " has no recorded hash";
            EXPECT_EQ(it->second, hex) << sc.name;
        }
    }
    vvf_frame_destroy(&engine);
    if (write) std::ofstream(file) << written.str();

    // In the round of builds (support/build_round.h) the table also goes
    // beside every other build's, and must equal each of them.
    if (vv_test::exchange_dir().empty()) return;
    std::ofstream(vv_test::own_exchange_file("frames", ".txt"), std::ios::binary) << written.str();
    for (const auto &[build, theirs] : vv_test::other_exchange_files("frames", ".txt")) {
        std::ifstream in(theirs, std::ios::binary);
        const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(table, written.str()) << "the frames of " << build;
    }
}

}  // namespace
