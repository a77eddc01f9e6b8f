// SPDX-License-Identifier: MIT
// The frame engine draws exactly the frame a host writes from the operations
// of vivavoru61.h, and the same bytes on every number of threads.
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/frame_fixture.h"

namespace {

using frame_test::mesh;
using frame_test::scene;
using frame_test::scene_case;

const scene_case scenes[] = {
    {"sphere4", mesh::sphere, 4, 5000, 15000, true, false, 480, 360},
    {"sphere2-near", mesh::sphere, 2, 5000, 5600, true, false, 400, 300},
    {"sphere3-depth-out", mesh::sphere, 3, 5000, 9000, true, true, 320, 240},
    {"grid-parallel", mesh::grid, 30, 12000, 16000, false, false, 640, 480},
    {"grid-persp-close", mesh::grid, 16, 9000, 6000, true, false, 500, 400},
    {"cloud", mesh::cloud, 500, 9000, 9000, true, false, 512, 384},
    {"sticks", mesh::sticks, 200, 9000, 20000, true, false, 400, 300},
    {"fan-100", mesh::fan, 100, 6000, 14000, true, false, 300, 200},
    {"fan-500", mesh::fan, 500, 6000, 14000, true, false, 300, 200},
};

// A few views of every scene, front, back, from above and below.
const int32_t views[][2] = {{0, 10}, {97, -35}, {200, 60}, {311, 25}};

const frame_test::palette colours;

TEST(Frame, CulledFlatFrameIsTheHandWrittenOne) {
    vvf_frame *f = vvf_frame_create(1);
    ASSERT_NE(f, nullptr);
    for (const scene_case &c : scenes) {
        if (c.depth_out || c.kind == mesh::fan) continue;  // shades spread; > 384 corners
        for (uint32_t flags : {VVF_CULL_BACK, 0u}) {
            scene a(c), b(c);
            const vvf_style st = colours.style(flags);
            for (const auto &v : views) {
                a.look(v[0], v[1]);
                b.look(v[0], v[1]);
                const int32_t hand = frame_test::hand_frame(a, st);
                EXPECT_EQ(vvf_frame_draw(f, b.dl, &st), hand) << c.name;
                EXPECT_TRUE(a.result() == b.result()) << c.name << " flags " << flags << " view " << v[0];
            }
        }
    }
    vvf_frame_destroy(&f);
    EXPECT_EQ(f, nullptr);
}

// Every mode on every thread count gives the bytes of one thread.
TEST(Frame, EveryThreadCountDrawsTheBytesOfOneThread) {
    const uint32_t modes[] = {0, VVF_CULL_BACK, VVF_SMOOTH | VVF_CULL_BACK,
                              VVF_TWO_SIDED | VVF_SMOOTH, VVF_NO_VECTORS};
    const int32_t threads[] = {2, 3, 8, 15};
    vvf_frame *one = vvf_frame_create(1);
    std::vector<vvf_frame *> many;
    for (int32_t t : threads) many.push_back(vvf_frame_create(t));
    for (const scene_case &c : scenes) {
        scene s(c);
        for (uint32_t flags : modes) {
            const vvf_style st = colours.style(flags);
            for (const auto &v : {views[0], views[1]}) {
                s.look(v[0], v[1]);
                const int32_t drawn = vvf_frame_draw(one, s.dl, &st);
                ASSERT_GE(drawn, 0) << c.name;
                const std::vector<int32_t> expected = s.result();
                for (size_t k = 0; k < many.size(); ++k) {
                    ASSERT_NE(many[k], nullptr);
                    EXPECT_EQ(vvf_frame_draw(many[k], s.dl, &st), drawn) << c.name;
                    EXPECT_TRUE(s.result() == expected)
                        << c.name << " flags " << flags << " threads " << threads[k] << " view " << v[0];
                    vvf_stats stats;
                    ASSERT_EQ(vvf_frame_get_stats(many[k], &stats), 1);
                    EXPECT_EQ(stats.threads, threads[k]);
                    EXPECT_EQ(stats.plates_drawn, drawn);
                }
            }
        }
    }
    for (vvf_frame *&f : many) vvf_frame_destroy(&f);
    vvf_frame_destroy(&one);
}

}  // namespace

namespace {

// A back face shaded two-sided gets the shade of the same triangle listed
// the other way round (its normal turned exactly), and gives it to its
// points; lit from behind, some back faces are not the darkest shade.
TEST(Frame, TwoSidedBackFaceIsShadedAsTheTurnedPlate) {
    scene s({"sphere3", mesh::sphere, 3, 5000, 15000, true, false, 320, 240});
    vvf_frame *f = vvf_frame_create(1);
    const vvf_style st = colours.style(VVF_TWO_SIDED);
    s.look(40, 20);
    ASSERT_GT(vvf_frame_draw(f, s.dl, &st), 0);
    int32_t backs = 0, lit = 0;
    for (int32_t i = 0; i < s.dl->object_count; ++i) {
        auto *plate = static_cast<object_plate *>(s.object(i));
        if (displist_IsVisible(s.dl, plate)) continue;
        ++backs;
        object_plate turned = *plate;
        std::swap(turned.vertex_index[0], turned.vertex_index[2]);
        displist_shade_plate(s.dl, &turned, st.shade_first, st.shade_count);
        EXPECT_EQ(plate->shade, turned.shade) << "plate " << i;
        lit += plate->shade > st.shade_first;
    }
    EXPECT_GT(backs, 100);
    EXPECT_GT(lit, 10);
    vvf_frame_destroy(&f);
}

// The smooth frame stores the depths of the flat one and changes colours
// only where shades differ across a plate: on a flat grid, lit alike
// everywhere, it is the flat picture; on a sphere it is not.
TEST(Frame, SmoothFrameKeepsTheFlatDepths) {
    vvf_frame *f = vvf_frame_create(2);
    for (const scene_case &c : {scene_case{"grid", mesh::grid, 12, 9000, 16000, false, false, 200, 160},
                                scene_case{"sphere3", mesh::sphere, 3, 5000, 15000, true, false, 320, 240}}) {
        scene s(c);
        s.look(15, 30);
        const vvf_style flat = colours.style(VVF_CULL_BACK);
        const vvf_style smooth = colours.style(VVF_CULL_BACK | VVF_SMOOTH);
        ASSERT_GT(vvf_frame_draw(f, s.dl, &flat), 0);
        const size_t cells = size_t(s.zb->width) * size_t(s.zb->height);
        const std::vector<int32_t> depth(s.zb->depth, s.zb->depth + cells);
        const std::vector<uint32_t> color(s.zb->color, s.zb->color + cells);
        ASSERT_GT(vvf_frame_draw(f, s.dl, &smooth), 0);
        EXPECT_TRUE(std::equal(depth.begin(), depth.end(), s.zb->depth)) << c.name;
        const bool same = std::equal(color.begin(), color.end(), s.zb->color);
        EXPECT_EQ(same, c.kind == mesh::grid) << c.name;
    }
    vvf_frame_destroy(&f);
}

// Plates of a colour with a range of its own are shaded and drawn in it;
// the smooth frame never leaves it, although points are shared with
// plates of the other ranges.
TEST(Frame, EveryPlateStaysInsideItsRange) {
    scene s({"sphere3", mesh::sphere, 3, 5000, 15000, true, false, 320, 240});
    const int32_t ranges[] = {0, 10, 100, 50, 200, 56};  // value1 0, 1, 2 (k % 3)
    uint32_t palette[256];
    for (uint32_t k = 0; k < 256; ++k) palette[k] = k;  // a colour is its shade index
    vvf_style st{};
    st.palette = palette;
    st.palette_count = 256;
    st.shade_first = 0;
    st.shade_count = 1;
    st.ranges = ranges;
    st.range_count = 3;
    vvf_frame *f = vvf_frame_create(3);
    for (uint32_t flags : {VVF_CULL_BACK, VVF_CULL_BACK | VVF_SMOOTH}) {
        st.flags = flags;
        s.look(70, 10);
        ASSERT_GT(vvf_frame_draw(f, s.dl, &st), 0);
        bool seen[3] = {};
        const size_t cells = size_t(s.zb->width) * size_t(s.zb->height);
        for (size_t c = 0; c < cells; ++c) {
            if (s.zb->depth[c] == ZB_EMPTY_DEPTH) continue;
            const uint32_t k = s.zb->color[c];
            const int r = k < 10 ? 0 : k >= 100 && k < 150 ? 1 : k >= 200 ? 2 : -1;
            ASSERT_GE(r, 0) << "colour " << k << " of no range, flags " << flags;
            seen[r] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    }
    vvf_frame_destroy(&f);
}

// A frame right after the engine is made runs on every thread: none of the
// pool's threads may miss it.
TEST(Frame, FirstFrameOfANewEngineFinishes) {
    scene s({"sphere2", mesh::sphere, 2, 5000, 15000, true, false, 64, 48});
    s.look(5, 5);
    for (int k = 0; k < 40; ++k) {
        vvf_frame *f = vvf_frame_create(1 + k % 8);
        ASSERT_NE(f, nullptr);
        EXPECT_GT(vvf_frame_draw(f, s.dl, nullptr), 0);
        vvf_frame_destroy(&f);
    }
}

}  // namespace
