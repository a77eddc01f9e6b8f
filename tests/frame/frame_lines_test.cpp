// SPDX-License-Identifier: MIT
// Wide vectors and the sides overlay (VVF_EDGES): the frame draws them as a
// host did after the plates (each line again moved a pixel at a time, the
// sides a little nearer), and the same bytes on every number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "frame/frame_fixture.h"
#include "draw/test_surface.h"

namespace {

using frame_test::mesh;
using frame_test::scene;
using frame_test::scene_case;

// The near sphere has the eye 600 units off its surface (5600 - 5000). The parallel grid is the
// one scene to take the constant depth bias, and the sticks are the one scene with vectors.
const scene_case scenes[] = {
    {"sphere3", mesh::sphere, 3, 5000, 15000, true, false, 320, 240},
    {"sphere2-near", mesh::sphere, 2, 5000, 5600, true, false, 300, 200},
    {"grid-parallel", mesh::grid, 12, 12000, 16000, false, false, 320, 240},
    {"sticks", mesh::sticks, 120, 9000, 20000, true, false, 300, 200},
};

const frame_test::palette colours;
// No entry of the palette has this value, so the plates cannot produce it and a count of it finds
// the sides.
constexpr uint32_t edge_colour = 0x00101418u;

// The amount taken off a line's depths: units is the same at every depth, per_depth a fraction of
// the depth. Both zero leaves the depths as they were clipped.
struct depth_bias {
    double units = 0, per_depth = 0;
};

// A host's wide line: the line, then moved across it a pixel at a time.
void host_wide_line(zbuffer *zb, clip_vertex *v, int32_t n, uint32_t colour, int32_t width,
                    depth_bias bias) {
    // Less depth is nearer, so the line wins over the plate it borders. With per_depth 0.01 a
    // depth of 10000 becomes 9900. The sum is done in double and held at INT32_MIN, because
    // converting a double below that to int32_t is undefined.
    if (bias.units != 0 || bias.per_depth != 0)
        for (int32_t k = 0; k < n; ++k)
            v[k].depth = static_cast<int32_t>(
                std::max(double(INT32_MIN), v[k].depth - bias.units - bias.per_depth * v[k].depth));
    zbuffer_poly_line(zb, v, n, colour, 0);
    if (width <= 1 || n < 2) return;
    // Ends (0,0) and (10,4) differ more in x, so the copies move down; a line at exactly 45
    // degrees counts as not steep. The differences are taken in 64 bits so that far-off ends
    // cannot overflow.
    const bool steep = std::abs(int64_t{v[n - 1].y} - v[0].y) > std::abs(int64_t{v[n - 1].x} - v[0].x);
    for (int32_t step = 1; step < width; ++step) {
        // The corners are moved in place and the moves add up: width 3 draws at offsets 0, 1 and
        // 2, a band that grows to one side of the line and is not centred on it.
        for (int32_t k = 0; k < n; ++k) (steep ? v[k].x : v[k].y) += 1;
        zbuffer_poly_line(zb, v, n, colour, 0);
    }
}

// The frame as a host drew it: the plates through the engine, then the
// vectors and the sides of the plates drawn on top.
void host_frame(vvf_frame *f, scene &s, vvf_style st, const vvf_edges *edges) {
    const int32_t width = std::max(1, st.line_width);
    // Leaves the engine just the plates, so the lines in the result come from the loops below. The
    // style is a copy, and the caller's flags stay as they were.
    st.flags = (st.flags & ~VVF_EDGES) | VVF_NO_VECTORS;
    // Must come first: the clippings below work on the points this frame transformed, and the
    // lines are tested against the depths it stored. A failure here leaves this helper only, not
    // the test.
    ASSERT_GE(vvf_frame_draw(f, s.dl, &st), 0);
    displist *dl = s.dl;
    std::vector<clip_vertex> v(16);
    for (int32_t i = 0; i < dl->object_count; ++i) {
        auto *head = static_cast<object_header *>(s.object(i));
        if (head->kind != OBJ_VECTOR) continue;
        const int32_t n = disp_clip_vector_slow(dl, head, v.data(), nullptr);
        // Fewer than two corners is no line. The colour is the middle of the range, shade 16 + 224
        // / 2 = 128 in these styles.
        if (n >= 2)
            host_wide_line(dl->zbuffer, v.data(), n,
                           st.palette[st.shade_first + st.shade_count / 2], width, {});
    }
    if (!edges) return;
    depth_bias bias;
    // The bias grows with the line width and shrinks as the window gets larger. For the parallel
    // grid at width 3 it is 2 * 3 * 16000 / 240 = 400 units at every depth; in perspective it is a
    // fraction, so farther sides move by more.
    const double min_dim = std::min(dl->width, dl->height);
    if (dl->flags & DL_PERSPECTIVE)
        bias.per_depth = 2.0 * width * 200 / (double(dl->lens) * min_dim);
    else
        bias.units = 2.0 * width * dl->view_size / min_dim;
    // One vector record, outside the table, stands in for each side in turn, so that sides are
    // clipped just as vectors are; only its two point indices change.
    object_vector side{};
    side.head.kind = OBJ_VECTOR;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        auto *head = static_cast<object_header *>(s.object(i));
        // Back plates lose their sides only when culling is on; in the two-sided mode their sides
        // are drawn too.
        if (head->kind != OBJ_PLATE || ((st.flags & VVF_CULL_BACK) && !displist_IsVisible(dl, head)))
            continue;
        int32_t count = 0;
        // Side k of plate i runs between the points pairs[2k] and pairs[2k + 1].
        const int32_t *pairs = vvf_edges_sides(edges, i, &count);
        for (int32_t k = 0; k < count; ++k) {
            side.from_index = pairs[2 * k];
            side.to_index = pairs[2 * k + 1];
            const int32_t n = disp_clip_vector_slow(dl, &side, v.data(), nullptr);
            if (n >= 2) host_wide_line(dl->zbuffer, v.data(), n, edge_colour, width, bias);
        }
    }
}

TEST(FrameLines, WideVectorsAndSidesAreTheHostsOnEveryThreadCount) {
    const uint32_t modes[] = {VVF_CULL_BACK | VVF_EDGES, VVF_TWO_SIDED | VVF_SMOOTH | VVF_EDGES,
                              VVF_CULL_BACK};
    // Width 0 is drawn as width 1.
    const int32_t widths[] = {0, 2, 3};
    const int32_t threads[] = {1, 2, 3, 8};
    vvf_frame *host = vvf_frame_create(1);
    std::vector<vvf_frame *> engines;
    for (int32_t t : threads) engines.push_back(vvf_frame_create(t));
    for (const scene_case &c : scenes) {
        scene s(c);
        // A crease angle below the sphere's steps outlines its every plate.
        vvf_edges *edges = vvf_edges_create(s.dl, 5.0f);
        ASSERT_NE(edges, nullptr);
        const int32_t views[][2] = {{0, 10}, {200, 60}, {311, -25}};
        for (uint32_t flags : modes)
            for (int32_t width : widths)
                for (const auto &view : views) {
                    vvf_style st = colours.style(flags);
                    st.line_width = width;
                    // The list is set in the mode without VVF_EDGES too, where the expected frame
                    // has no sides: the flag decides, not the list.
                    st.edges = edges;
                    st.edge_color = edge_colour;
                    s.look(view[0], view[1]);
                    host_frame(host, s, st, (flags & VVF_EDGES) ? edges : nullptr);
                    // Copied now because the engines draw into this same scene. The comparison
                    // covers both planes, the point fields and the plate shades, not the picture
                    // alone.
                    const std::vector<int32_t> expected = s.result();
                    if ((flags & VVF_EDGES) && c.kind == mesh::sphere) {
                        const uint32_t *cells = s.zb->color;
                        // Two frames that both lacked their sides would compare equal, so the
                        // spheres must show some.
                        EXPECT_GT(std::count(cells, cells + size_t(c.width) * c.height, edge_colour), 0)
                            << c.name;
                    }
                    for (size_t k = 0; k < engines.size(); ++k) {
                        ASSERT_NE(engines[k], nullptr);
                        ASSERT_GE(vvf_frame_draw(engines[k], s.dl, &st), 0);
                        EXPECT_TRUE(s.result() == expected)
                            << c.name << " flags " << flags << " width " << width << " threads "
                            << threads[k] << " view " << view[0];
                    }
                }
        vvf_edges_destroy(&edges);
    }
    for (vvf_frame *&f : engines) vvf_frame_destroy(&f);
    vvf_frame_destroy(&host);
}

TEST(FrameLines, SidesWithoutAListAndTheDeviceContextFrame) {
    scene s(scenes[0]);
    s.look(0, 10);
    vvf_frame *f = vvf_frame_create(2);
    ASSERT_NE(f, nullptr);
    // style() leaves the edges pointer null, so setting VVF_EDGES below asks for sides with no
    // list to take them from.
    vvf_style st = colours.style(VVF_CULL_BACK);
    ASSERT_GE(vvf_frame_draw(f, s.dl, &st), 0);
    const std::vector<int32_t> plain = s.result();
    // VVF_EDGES with no list draws no side.
    st.flags |= VVF_EDGES;
    ASSERT_GE(vvf_frame_draw(f, s.dl, &st), 0);
    EXPECT_TRUE(s.result() == plain);
    // The device-context frame draws no sides: refused.
    draw_test::test_surface surface(s.dl->width, s.dl->height, 0);
    ASSERT_TRUE(surface.ready());
    EXPECT_EQ(vvf_frame_draw_dc(f, s.dl, surface.dc(), &st), -1);
    EXPECT_STRNE(vvf_frame_error(f), "");
    vvf_frame_destroy(&f);
}

}  // namespace
