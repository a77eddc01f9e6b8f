// SPDX-License-Identifier: MIT
// What the frame engine refuses: a table of bad inputs, each with its
// documented result and nothing drawn or written.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "frame/frame_fixture.h"

namespace {

using frame_test::mesh;
using frame_test::scene;

// The 64 by 48 window is 3072 cells, far fewer than the test below fills and compares, so a write
// outside the window shows too. The scene holds plates and no vectors, which the plate count in
// the stats test relies on.
const frame_test::scene_case small = {"sphere2", mesh::sphere, 2, 5000, 15000, true, false, 64, 48};
const frame_test::palette colours;
// Pairs of first shade and count: shades 0 to 15, then 16 to 31.
const int32_t two_ranges[] = {0, 16, 16, 16};

// One row of the table. The test runs spoil on a fresh scene and a valid style, so the refusal can
// be put down to that row's change alone.
struct bad_case {
    const char *name;
    std::function<void(scene &, vvf_style &)> spoil;
};

// The style starts with shades 16 to 239 of 256 colours, so a palette of 239 is one short (16 +
// 224 = 240), and INT32_MAX shades counted from 16 pass the largest int32_t. A range count of 2
// has no table behind it because style() leaves that pointer null.
const bad_case bad[] = {
    {"no z-buffer", [](scene &s, vvf_style &) { s.dl->zbuffer = nullptr; }},
    {"planes smaller than the window", [](scene &s, vvf_style &) { s.dl->width = s.dl->height = 3000; }},
    {"no colour plane", [](scene &s, vvf_style &) { s.zb->color = nullptr; }},
    {"empty window", [](scene &s, vvf_style &) { s.dl->height = 0; }},
    {"negative window", [](scene &s, vvf_style &) { s.dl->width = -5; }},
    {"null palette", [](scene &, vvf_style &st) { st.palette = nullptr; }},
    {"no colours", [](scene &, vvf_style &st) { st.palette_count = 0; }},
    {"range past the palette", [](scene &, vvf_style &st) { st.palette_count = 239; }},
    {"negative first shade", [](scene &, vvf_style &st) { st.shade_first = -1; }},
    {"empty range", [](scene &, vvf_style &st) { st.shade_count = 0; }},
    {"huge range", [](scene &, vvf_style &st) { st.shade_count = INT32_MAX; }},
    {"ranges missing", [](scene &, vvf_style &st) { st.range_count = 2; }},
    {"negative range count", [](scene &, vvf_style &st) { st.range_count = -1; }},
    {"range outside", [](scene &, vvf_style &st) {
         // The second pair ends at 16 + 16 = 32, past the 20 colours, while the common range 0 +
         // 20 just fits, so the refusal has to come from the table of ranges.
         st.ranges = two_ranges;
         st.range_count = 2;
         st.palette_count = 20;  // the common range still fits below
         st.shade_first = 0;
         st.shade_count = 20;
     }},
    {"unknown flag", [](scene &, vvf_style &st) { st.flags |= 0x8000u; }},
    {"negative line width", [](scene &, vvf_style &st) { st.line_width = -1; }},
    {"line width too wide", [](scene &, vvf_style &st) { st.line_width = 65; }},
};

// The bytes a refused frame must leave as they are (of the planes, the
// first cells, well beyond the scene's window).
constexpr size_t plane_bytes = 4 * 200000;

// The structs are copied with their pointers, so an exchanged plane or table shows as well as a
// changed cell.
struct snapshot {
    std::vector<uint8_t> bytes;
    explicit snapshot(const scene &s) {
        add(s.dl, sizeof(displist));
        // Reached through the scene, since one row sets the display list's own z-buffer pointer to
        // null.
        add(s.zb, sizeof(zbuffer));
        add(s.dl->points, sizeof(point_rec) * size_t(s.dl->point_count));
        add(s.dl->objects, size_t(s.dl->object_size) * size_t(s.dl->object_count));
        add(s.zb->color, plane_bytes);
        add(s.zb->depth, plane_bytes);
    }
    void add(const void *p, size_t n) {
        // One row nulls the colour plane; both snapshots then leave it out, so their lengths still
        // agree.
        if (!p) return;
        const auto *b = static_cast<const uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

TEST(FrameInput, EveryBadInputIsRefusedWithNothingWritten) {
    vvf_frame *f = vvf_frame_create(3);
    ASSERT_NE(f, nullptr);
    for (const bad_case &c : bad) {
        scene s(small);
        s.look(30, 20);
        zbuffer *zb = s.zb;
        // Kept before the row is applied: one row nulls the pointer, and the fill below still
        // needs the plane.
        uint32_t *color = zb->color;
        vvf_style st = colours.style(0);
        c.spoil(s, st);
        // Filled before the snapshot, with a different byte in each plane, so that even a mere
        // clearing of the planes would show.
        std::memset(zb->depth, 0x5A, plane_bytes);
        std::memset(color, 0xA5, plane_bytes);
        const snapshot before(s);
        EXPECT_EQ(vvf_frame_draw(f, s.dl, &st), -1) << c.name;
        EXPECT_STRNE(vvf_frame_error(f), "") << c.name;
        EXPECT_TRUE(snapshot(s).bytes == before.bytes) << c.name;
        zb->color = color;  // for the scene's release
    }
    // A good frame clears the message.
    scene s(small);
    s.look(30, 20);
    // The engine that refused the rows must still draw, here with a null style, which is accepted.
    EXPECT_GT(vvf_frame_draw(f, s.dl, nullptr), 0);
    EXPECT_STREQ(vvf_frame_error(f), "");
    vvf_frame_destroy(&f);
}

TEST(FrameInput, NullArgumentsAndThreadCounts) {
    scene s(small);
    vvf_stats stats;
    EXPECT_EQ(vvf_frame_draw(nullptr, s.dl, nullptr), -1);
    EXPECT_EQ(vvf_frame_draw_dc(nullptr, s.dl, nullptr, nullptr), -1);
    EXPECT_EQ(vvf_frame_get_stats(nullptr, &stats), 0);
    EXPECT_STRNE(vvf_frame_error(nullptr), "");
    EXPECT_EQ(vvf_frame_create(-1), nullptr);
    EXPECT_EQ(vvf_frame_create(VVF_MAX_THREADS + 1), nullptr);
    // A null argument and a pointer to null are both accepted.
    vvf_frame_destroy(nullptr);
    vvf_frame *none = nullptr;
    vvf_frame_destroy(&none);

    vvf_frame *f = vvf_frame_create(0);  // one per processor
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(vvf_frame_get_stats(f, nullptr), 0);
    ASSERT_EQ(vvf_frame_get_stats(f, &stats), 1);
    EXPECT_EQ(stats.threads, 0);  // no frame yet
    EXPECT_EQ(vvf_frame_draw(f, nullptr, nullptr), -1);
    EXPECT_EQ(vvf_frame_draw_dc(f, s.dl, nullptr, nullptr), -1);
    EXPECT_STRNE(vvf_frame_error(f), "");
    s.look(10, 10);
    EXPECT_GT(vvf_frame_draw(f, s.dl, nullptr), 0);
    ASSERT_EQ(vvf_frame_get_stats(f, &stats), 1);
    // The processor count differs between machines, so only a lower bound can be checked.
    EXPECT_GE(stats.threads, 1);
    EXPECT_EQ(stats.points, s.dl->point_count);
    // Counts the plates of the table, not those drawn, and equals the object count because the
    // scene has no vectors.
    EXPECT_EQ(stats.plates, s.dl->object_count);
    vvf_frame_destroy(&f);
    EXPECT_EQ(f, nullptr);
    EXPECT_STREQ(vvf_version(), VIVAVORU61_VERSION_STRING);
}

}  // namespace
