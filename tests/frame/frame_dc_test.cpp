// SPDX-License-Identifier: MIT
// The device-context frame is the painter's frame a host writes from the
// operations, on every thread count.  The library's own device context
// (POSIX) draws into a pixel buffer the test can read; the lines are
// checked on every platform's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "draw/test_surface.h"
#include "frame/frame_fixture.h"

namespace {

using frame_test::mesh;
using frame_test::scene;
using frame_test::scene_case;

const frame_test::palette colours;

uint32_t colorref(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

// A host's painter's order: depth keys formed (DL_ZBUFFER cleared until the
// host sets it again), the front plates shaded, then the front plates (and
// with `vectors` the vectors), larger keys first, ties in table order.
std::vector<std::pair<int32_t, int32_t>> painters_order(scene &s, const vvf_style &st, bool vectors) {
    displist *dl = s.dl;
    dl->flags &= ~DL_ZBUFFER;
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    displist_set_depth(dl);
    point_reset_shade(dl->points, dl->point_count);
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        auto *head = static_cast<object_header *>(s.object(i));
        if (head->kind == OBJ_PLATE) {
            if (!displist_IsVisible(dl, head)) continue;
            displist_shade_plate(dl, head, st.shade_first, st.shade_count);
        } else if (!vectors) {
            continue;
        }
        order.push_back({head->depth_key, i});
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    return order;
}

#if !defined(_WIN32)
// Front plates clipped and filled far to near.
int32_t hand_dc_frame(scene &s, const vvf_style &st, platform_dc *dc) {
    displist *dl = s.dl;
    const auto order = painters_order(s, st, false);
    std::vector<clip_point> out(4 * size_t((dl->object_size - 28) / 4));
    int32_t plates = 0;
    for (const auto &[key, i] : order) {
        const int32_t n = disp_clip_plate(dl, s.object(i), out.data(), nullptr);
        if (n <= 0) continue;
        displist_draw_plate(dc, out.data(), n,
                            colorref(st.palette[static_cast<object_plate *>(s.object(i))->shade]), 0);
        ++plates;
    }
    dl->flags |= DL_ZBUFFER;
    return plates;
}

TEST(FrameDc, PaintersFrameIsTheHandWrittenOneOnEveryThreadCount) {
    const scene_case cases[] = {
        {"sphere4", mesh::sphere, 4, 5000, 15000, true, false, 320, 240},
        {"cloud", mesh::cloud, 300, 9000, 9000, true, false, 256, 192},
        {"grid-persp-close", mesh::grid, 16, 9000, 6000, true, false, 300, 200},
    };
    vvf_frame *frames[] = {vvf_frame_create(1), vvf_frame_create(3), vvf_frame_create(8)};
    for (const scene_case &c : cases) {
        scene s(c);
        const size_t cells = size_t(c.width) * size_t(c.height);
        std::vector<uint32_t> hand(cells, 0x00123456), engine(cells);
        platform_dc *dc = platform_dc_create(hand.data(), c.width, c.height, 4 * c.width);
        const vvf_style st = colours.style(0);
        s.look(33, 21);
        const int32_t plates = hand_dc_frame(s, st, dc);
        platform_dc_destroy(&dc);
        EXPECT_GT(plates, 0);
        for (vvf_frame *f : frames) {
            std::fill(engine.begin(), engine.end(), 0x00123456u);
            dc = platform_dc_create(engine.data(), c.width, c.height, 4 * c.width);
            EXPECT_EQ(vvf_frame_draw_dc(f, s.dl, dc, &st), plates) << c.name;
            platform_dc_destroy(&dc);
            EXPECT_TRUE(engine == hand) << c.name;
        }
    }
    for (vvf_frame *&f : frames) vvf_frame_destroy(&f);
}

#endif

// Wide vectors and the sides overlay in a device context, on each platform's
// own (a GDI memory context on Windows).
constexpr uint32_t side_colour = 0x00101418u;  // 0x00RRGGBB
constexpr uint32_t host_pen = 0x00345678u;     // a COLORREF

// A host's line: a two-corner plate outlined with a pen of its colour, then
// moved a pixel across it (sideways when steep, else down) and drawn again.
void host_line(draw_test::test_surface &surface, clip_point *p, int32_t n, uint32_t pen,
               int32_t width) {
    surface.set_pen(pen);
    displist_draw_plate(surface.dc(), p, n, pen, 1);
    const bool steep = std::abs(int64_t{p[n - 1].y} - p[0].y) > std::abs(int64_t{p[n - 1].x} - p[0].x);
    for (int32_t step = 1; step < width; ++step) {
        for (int32_t k = 0; k < n; ++k) (steep ? p[k].x : p[k].y) += 1;
        displist_draw_plate(surface.dc(), p, n, pen, 1);
    }
}

// The painter's frame as a host drew it with lines: far to near, each plate
// followed by its sides, each vector in the middle colour of the range.
void host_dc_lines(scene &s, const vvf_style &st, const vvf_edges *edges,
                   draw_test::test_surface &surface) {
    displist *dl = s.dl;
    const int32_t width = std::max(1, st.line_width);
    const auto order = painters_order(s, st, true);
    std::vector<clip_point> out(4 * size_t((dl->object_size - 28) / 4) + 4);
    object_vector side{};
    side.head.kind = OBJ_VECTOR;
    for (const auto &[key, i] : order) {
        auto *head = static_cast<object_header *>(s.object(i));
        if (head->kind == OBJ_VECTOR) {
            const int32_t n = disp_clip_vector(dl, head, out.data(), nullptr);
            if (n >= 2)
                host_line(surface, out.data(), n,
                          colorref(st.palette[st.shade_first + st.shade_count / 2]), width);
            continue;
        }
        const int32_t n = disp_clip_plate(dl, head, out.data(), nullptr);
        if (n < 3) continue;
        displist_draw_plate(surface.dc(), out.data(), n,
                            colorref(st.palette[static_cast<object_plate *>(s.object(i))->shade]), 0);
        int32_t count = 0;
        const int32_t *pairs = edges ? vvf_edges_sides(edges, i, &count) : nullptr;
        for (int32_t k = 0; k < count; ++k) {
            side.from_index = pairs[2 * k];
            side.to_index = pairs[2 * k + 1];
            const int32_t m = disp_clip_vector(dl, &side, out.data(), nullptr);
            if (m >= 2) host_line(surface, out.data(), m, colorref(side_colour), width);
        }
    }
    dl->flags |= DL_ZBUFFER;
}

// The pixel a line of the surface's current pen leaves at (x, y).
uint32_t pen_pixel(draw_test::test_surface &surface, int32_t width, int32_t x, int32_t y) {
    clip_point ends[2] = {{x, y}, {x + 4, y}};
    displist_draw_plate(surface.dc(), ends, 2, 0, 1);
    return surface.pixels()[size_t(y) * size_t(width) + size_t(x)];
}

TEST(FrameDc, WideVectorsAndSidesAreTheHostsWithTheHostsPenKept) {
    const scene_case cases[] = {
        {"sphere3", mesh::sphere, 3, 5000, 15000, true, false, 320, 240},
        {"sticks", mesh::sticks, 120, 9000, 20000, true, false, 300, 200},
    };
    vvf_frame *frames[] = {vvf_frame_create(1), vvf_frame_create(3)};
    for (vvf_frame *f : frames) ASSERT_NE(f, nullptr);
    for (const scene_case &c : cases) {
        scene s(c);
        // A crease angle below the sphere's steps outlines its every plate.
        vvf_edges *edges = vvf_edges_create(s.dl, 5.0f);
        ASSERT_NE(edges, nullptr);
        const size_t cells = size_t(c.width) * size_t(c.height);
        draw_test::test_surface hand(c.width, c.height, host_pen), engine(c.width, c.height, host_pen);
        ASSERT_TRUE(hand.ready() && engine.ready());
        const int32_t views[][2] = {{33, 21}, {200, 60}};
        for (bool with_sides : {false, true})
            for (int32_t width = 1; width <= 3; ++width)
                for (const auto &view : views) {
                    vvf_style st = colours.style(with_sides ? VVF_EDGES : 0);
                    st.line_width = width;
                    st.edges = edges;
                    st.edge_color = side_colour;
                    s.look(view[0], view[1]);
                    hand.clear(0x00123456u);
                    host_dc_lines(s, st, with_sides ? edges : nullptr, hand);
                    const std::vector<uint32_t> expected(hand.pixels(), hand.pixels() + cells);
                    if (with_sides && c.kind == mesh::sphere) {
                        EXPECT_GT(std::count(expected.begin(), expected.end(), side_colour), 0);
                    }
                    for (size_t k = 0; k < 2; ++k) {
                        engine.clear(0x00123456u);
                        EXPECT_GE(vvf_frame_draw_dc(frames[k], s.dl, engine.dc(), &st), 0);
                        const uint32_t *got = engine.pixels();
                        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got))
                            << c.name << " sides " << with_sides << " width " << width
                            << " threads " << (k ? 3 : 1) << " view " << view[0];
                        // The host's pen is selected again afterwards.
                        EXPECT_EQ(pen_pixel(engine, c.width, 2, c.height - 2), colorref(host_pen));
                    }
                }
        vvf_edges_destroy(&edges);
    }
    for (vvf_frame *&f : frames) vvf_frame_destroy(&f);
}

}  // namespace
