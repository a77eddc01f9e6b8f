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
    const uint32_t modes[] = {0, VVF_CULL_BACK, VVF_SMOOTH, VVF_SMOOTH | VVF_CULL_BACK,
                              VVF_TWO_SIDED, VVF_TWO_SIDED | VVF_SMOOTH, VVF_NO_VECTORS};
    const int32_t threads[] = {2, 3, 8, 15};
    vvf_frame *one = vvf_frame_create(1);
    std::vector<vvf_frame *> many;
    for (int32_t t : threads) many.push_back(vvf_frame_create(t));
    for (const scene_case &c : scenes) {
        scene s(c);
        for (uint32_t flags : modes) {
            const vvf_style st = colours.style(flags);
            for (const auto &v : views) {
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
