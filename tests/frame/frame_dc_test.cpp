// SPDX-License-Identifier: MIT
// The device-context frame is the painter's frame a host writes from the
// operations, on every thread count.  The library's own device context
// (POSIX) draws into a pixel buffer the test can read.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "frame/frame_fixture.h"
#if !defined(_WIN32)
#include "vivavoru61_platform.h"

namespace {

using frame_test::mesh;
using frame_test::scene;
using frame_test::scene_case;

const frame_test::palette colours;

uint32_t colorref(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

// Depth keys, front plates shaded, then larger keys first, ties in table
// order, each plate clipped and filled.
int32_t hand_dc_frame(scene &s, const vvf_style &st, platform_dc *dc) {
    displist *dl = s.dl;
    dl->flags &= ~DL_ZBUFFER;
    displist_before_paint(dl);
    displist_transform_point_all(dl);
    displist_set_depth(dl);
    point_reset_shade(dl->points, dl->point_count);
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        auto *head = static_cast<object_header *>(s.object(i));
        if (head->kind != OBJ_PLATE || !displist_IsVisible(dl, head)) continue;
        displist_shade_plate(dl, head, st.shade_first, st.shade_count);
        order.push_back({head->depth_key, i});
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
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

}  // namespace
#endif
