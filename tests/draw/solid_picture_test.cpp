// SPDX-License-Identifier: MIT
// A closed solid drawn both ways the frame engine draws it: through the
// z-buffer, and painter's style into a device context, far to near by depth
// key with back faces skipped.  Both pictures cover the same pixels, each plate in the
// same colour, except within one pixel of an edge, where the two fill rules
// may differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "test_surface.h"
#include "vivavoru61.h"
#include "vivavoru61_frame.h"

namespace {

constexpr int32_t width = 160, height = 120;
constexpr uint32_t background = 0x00000000u;

// A latitude-longitude sphere of rings x segments plates (triangles at the
// poles, quads between) around c, added to the display list's tables and
// wound so that the normal of the back-face test points outward.
struct world {
    double x, y, z;
};

void add_sphere(displist *dl, int32_t rings, int32_t segments, double radius, world c) {
    int32_t plates_before = dl->object_count;
    auto add = [&](double x, double y, double z) {
        return point_add(dl->points, &dl->point_count, static_cast<int32_t>(std::lround(c.x + x)),
                         static_cast<int32_t>(std::lround(c.y + y)),
                         static_cast<int32_t>(std::lround(c.z + z)));
    };
    const double pi = 3.14159265358979323846;
    int32_t north = add(0, 0, radius);
    std::vector<int32_t> ring_start;
    for (int32_t j = 1; j < rings; ++j) {
        double lat = pi / 2 - pi * j / rings;
        ring_start.push_back(dl->point_count);
        for (int32_t k = 0; k < segments; ++k) {
            double lon = 2 * pi * k / segments;
            add(radius * std::cos(lat) * std::cos(lon), radius * std::cos(lat) * std::sin(lon),
                radius * std::sin(lat));
        }
    }
    int32_t south = add(0, 0, -radius);
    auto at = [&](int32_t j, int32_t k) {  // ring j of 1 .. rings - 1
        return ring_start[j - 1] + (k % segments);
    };
    auto plate = [&](std::vector<int32_t> idx) {
        // Outward is away from the centre: (P1 - P0) x (P1 - P2) must point
        // the way the plate's centre lies.
        const point_rec *p = dl->points;
        double ax = p[idx[1]].x - p[idx[0]].x, ay = p[idx[1]].y - p[idx[0]].y,
               az = p[idx[1]].z - p[idx[0]].z;
        double bx = p[idx[1]].x - p[idx[2]].x, by = p[idx[1]].y - p[idx[2]].y,
               bz = p[idx[1]].z - p[idx[2]].z;
        double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        double cx = 0, cy = 0, cz = 0;
        for (int32_t i : idx) {
            cx += p[i].x - c.x;
            cy += p[i].y - c.y;
            cz += p[i].z - c.z;
        }
        if (nx * cx + ny * cy + nz * cz < 0) std::reverse(idx.begin(), idx.end());
        object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, idx.data(),
                         static_cast<int32_t>(idx.size()), 0, OBJ_PLATE, 0);
    };
    for (int32_t k = 0; k < segments; ++k) plate({north, at(1, k), at(1, k + 1)});
    for (int32_t j = 1; j + 1 < rings; ++j)
        for (int32_t k = 0; k < segments; ++k)
            plate({at(j, k), at(j + 1, k), at(j + 1, k + 1), at(j, k + 1)});
    for (int32_t k = 0; k < segments; ++k) plate({at(rings - 1, k + 1), at(rings - 1, k), south});
    ASSERT_EQ(dl->object_count, plates_before + rings * segments);
}

// Plate i in shade s: the pixel 0x00SSIIII, and the COLORREF that gives it.
uint32_t plate_pixel(int32_t i, int32_t shade) {
    return (static_cast<uint32_t>(shade & 0xFF) << 16) | static_cast<uint32_t>(i + 1);
}

struct view_case {
    const char *what;
    bool perspective;
    int32_t rot, elev;
    int32_t side;  // world units the sphere is moved right, part out of the window
};

void PrintTo(const view_case &v, std::ostream *os) { *os << v.what; }

class SolidPicture : public ::testing::TestWithParam<view_case> {};

TEST_P(SolidPicture, ZBufferAndDeviceContextAgree) {
    const view_case &v = GetParam();
    zbuffer *zb = zbuffer_init(nullptr, width, height, background);
    ASSERT_NE(zb, nullptr);
    displist *dl = displist_create(zb);
    ASSERT_NE(dl, nullptr);
    displist_set_size(dl, width, height);
    displist_set_angles(dl, v.rot, v.elev);
    displist_set_view_size(dl, 2800);
    // Parallel: the pan moves the picture.  Perspective: the eye looks at the
    // centre from 2800 units away, moved sideways to move the picture.  The
    // scene is small enough for the back-face test's products, N . P0 in
    // the perspective view, to stay within 32 bits.
    displist_set_pan(dl, -v.side, 0);
    dl->lens = 150;
    const double rad = 3.14159265358979323846 / 180, d = 2800;
    double sr = std::sin(v.rot * rad), cr = std::cos(v.rot * rad);
    double se = std::sin(v.elev * rad), ce = std::cos(v.elev * rad);
    dl->eye_x = static_cast<int32_t>(-d * sr * ce - v.side * cr);
    dl->eye_y = static_cast<int32_t>(-d * cr * ce + v.side * sr);
    dl->eye_z = static_cast<int32_t>(d * se);
    // A sphere of 288 plates, and a small one of 96 in front of it, toward
    // the viewer and to the right: the far-to-near order of the keys decides
    // which one the device context shows where they overlap.
    ASSERT_EQ(point_init(&dl->points, 266 + 86), 1);
    ASSERT_EQ(object_init(&dl->objects, 288 + 96, dl->object_size), 1);
    add_sphere(dl, 12, 24, 1000.0, {0, 0, 0});
    add_sphere(dl, 8, 12, 400.0,
               {-1600 * sr * ce + 700 * cr, -1600 * cr * ce - 700 * sr, 1600 * se});
    ASSERT_EQ(dl->point_count, 266 + 86);
    uint32_t view_flag = v.perspective ? DL_PERSPECTIVE : 0;
    const int32_t plates = dl->object_count;
    auto plate_rec = [&](int32_t i) { return object_get_ptr(dl->objects, i, dl->object_size); };
    // Each plate in a colour of its own, its shade in the colour: plate i
    // (value1 i) has the 256 shades from 256 i of the palette.
    std::vector<uint32_t> palette(size_t(plates) * 256);
    std::vector<int32_t> ranges(2 * size_t(plates));
    for (int32_t i = 0; i < plates; ++i) {
        static_cast<object_header *>(plate_rec(i))->value1 = i;
        ranges[2 * size_t(i)] = 256 * i;
        ranges[2 * size_t(i) + 1] = 256;
        for (int32_t k = 0; k < 256; ++k) palette[256 * size_t(i) + size_t(k)] = plate_pixel(i, k);
    }
    vvf_style style{};
    style.palette = palette.data();
    style.palette_count = static_cast<int32_t>(palette.size());
    style.shade_first = 0;
    style.shade_count = 256;
    style.ranges = ranges.data();
    style.range_count = plates;
    vvf_frame *frame = vvf_frame_create(2);
    ASSERT_NE(frame, nullptr);

    // Through the z-buffer, every plate: the depth test hides the back.
    dl->flags = view_flag | DL_ZBUFFER;
    ASSERT_GT(vvf_frame_draw(frame, dl, &style), plates / 2) << v.what;

    // Painter's style: far to near, front faces only.
    draw_test::test_surface surface(width, height, 0);
    ASSERT_TRUE(surface.ready());
    surface.clear(background);
    dl->flags = view_flag;
    const int32_t drawn = vvf_frame_draw_dc(frame, dl, surface.dc(), &style);
    vvf_frame_destroy(&frame);
    // The front half, or the part of it in the window.
    EXPECT_GT(drawn, 50) << v.what;
    EXPECT_LT(drawn, plates * 3 / 4) << v.what;

    const uint32_t *a = zb->color;
    const uint32_t *b = surface.pixels();
    auto differs_near = [&](const uint32_t *pic, int32_t x, int32_t y) {
        uint32_t c = pic[y * width + x];
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                int32_t u = x + dx, w = y + dy;
                if (u < 0 || w < 0 || u >= width || w >= height) continue;
                if (pic[w * width + u] != c) return true;
            }
        return false;
    };
    int32_t covered = 0, wrong = 0;
    // Pixels of each colour away from the edges, and every colour drawn.
    std::map<uint32_t, int32_t> inner_zbuffer, inner_dc;
    std::set<uint32_t> any_zbuffer, any_dc;
    std::string map;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pa = a[y * width + x], pb = b[y * width + x];
            covered += pa != background;
            bool near_a = differs_near(a, x, y), near_b = differs_near(b, x, y);
            if (!near_a) ++inner_zbuffer[pa];
            if (!near_b) ++inner_dc[pb];
            any_zbuffer.insert(pa);
            any_dc.insert(pb);
            bool bad = pa != pb && !near_a && !near_b;
            wrong += bad;
            map += bad ? 'X' : pa == pb ? (pa == background ? '.' : '#') : '+';
        }
        map += '\n';
    }
    EXPECT_EQ(wrong, 0) << v.what << "\n" << map;
    EXPECT_GT(covered, 2000) << v.what;
    // A plate that shows more than its edges in one picture shows, in the
    // same colour (its index and shade), in the other.
    for (auto &[colour, count] : inner_zbuffer)
        EXPECT_TRUE(count < 2 || any_dc.count(colour)) << v.what << std::hex << " colour " << colour;
    for (auto &[colour, count] : inner_dc)
        EXPECT_TRUE(count < 2 || any_zbuffer.count(colour)) << v.what << std::hex << " colour " << colour;
    EXPECT_GT(inner_dc.size(), 25u) << v.what;

    displist_destroy(&dl);
    zbuffer_destroy(&zb);
}

INSTANTIATE_TEST_SUITE_P(
    Views, SolidPicture,
    ::testing::Values(view_case{"parallel", false, 30, 20, 0},
                      view_case{"parallel, cut by the right side", false, 75, -35, 1200},
                      view_case{"perspective", true, 10, 15, 0},
                      view_case{"perspective, cut by the left side", true, 200, 40, -2250}));

}  // namespace
