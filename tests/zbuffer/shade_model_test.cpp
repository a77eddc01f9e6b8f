// SPDX-License-Identifier: MIT
// The frame engine's entries of the polygon engine against the model
// (scan_model.h): the shaded writer, and fill and shaded writer on a window
// of rows, on random polygons of every size (beyond 384 vertices with the
// caller's tables), with shades over small and huge ranges, drawn over each
// other.  A window's pixels must be exactly those of the whole polygon.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "scan_model.h"
#include "internal/isa.h"
#include "support/every_isa.h"
#include "zbuffer/zb_rows.h"

namespace {

struct Range {
    int32_t xy_lo, xy_hi, depth_lo, depth_hi, shade_lo, shade_hi;
};

const Range ranges[] = {
    {-20, 60, -2000, 2000, -5, 40},
    {-300, 900, -40000, 40000, 0, 255},
    {-5, 700, -20000, 20000, 100, 160},
    {-70000, 70000, -3000000, 3000000, -100000, 100000},
    {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
};

void draws_what_the_model_draws() {
    zbuffer *engine = zbuffer_create();
    zbuffer *model = zbuffer_create();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(model, nullptr);
    std::mt19937 rng(26);
    auto pick = [&](int64_t lo, int64_t hi) {
        return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % uint64_t(hi - lo + 1)));
    };
    uint32_t colours[256];
    for (uint32_t &c : colours) c = rng();
    std::vector<unsigned char> tables(vv::zb_work_bytes(600));
    int64_t drawn = 0;
    for (int64_t scene = 0; drawn < 12000; ++scene) {
        const Range &r = ranges[scene % 5];
        const int32_t w = pick(1, 300), h = pick(1, 200);
        for (zbuffer *zb : {engine, model}) {
            zb->width = w;
            zb->height = h;
            zb->background = 0x5A5A5A5A;
            zbuffer_reset(zb);
        }
        for (int poly = 0; poly < 12; ++poly, ++drawn) {
            const int32_t most = poly == 0 ? (scene % 9 == 0 ? 600 : 40) : 9;
            std::vector<zb_vertex> v(static_cast<size_t>(rng() % 3 == 0 ? 3 : pick(1, most)));
            for (zb_vertex &p : v)
                p = zb_vertex{pick(r.xy_lo, r.xy_hi), pick(r.xy_lo, r.xy_hi),
                              pick(r.depth_lo, r.depth_hi), pick(r.shade_lo, r.shade_hi), 0, 0};
            const int32_t n = static_cast<int32_t>(v.size());
            // Half of the polygons on a window of rows, some reaching past
            // the surface.
            vv::zb_rows rows{INT32_MIN, INT32_MAX};
            if (rng() % 2) {
                rows.from = pick(-10, h);
                rows.to = pick(rows.from, h + 10);
            }
            scan_model::model m{model, scan_model::writer::fill, 0x100u * uint32_t(poly + 1), 0};
            m.row_from = rows.from;
            m.row_to = rows.to;
            void *work = n > 16 ? tables.data() : nullptr;
            if (rng() % 3 == 0) {
                vv::zb_fill_rows(engine, v.data(), n, m.fill, rows, work);
            } else {
                const int32_t lo = pick(0, 200);
                const vv::shade_lookup look{colours, lo, pick(lo, 255)};
                vv::zb_shade_rows(engine, v.data(), n, look, rows, work);
                m.kind = scan_model::writer::shaded;
                m.colours = colours;
                m.lo = look.lo;
                m.hi = look.hi;
            }
            m.polygon(v.data(), n);
        }
        const size_t cells = size_t(w) * size_t(h);
        ASSERT_EQ(0, std::memcmp(engine->depth, model->depth, cells * 4)) << "scene " << scene;
        ASSERT_EQ(0, std::memcmp(engine->color, model->color, cells * 4)) << "scene " << scene;
    }
    zbuffer_destroy(&engine);
    zbuffer_destroy(&model);
}

TEST(ShadedWriter, DrawsWhatTheModelDrawsOnEveryWindowOfRows) {
    vv_test::in_every_isa([](vv::isa) { draws_what_the_model_draws(); });
}

// A window's line pixels are those of the whole line.
TEST(ShadedWriter, LineOnAWindowOfRowsDrawsItsShareOfTheWholeLine) {
    zbuffer *whole = zbuffer_init(nullptr, 120, 90, 0);
    zbuffer *banded = zbuffer_init(nullptr, 120, 90, 0);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(banded, nullptr);
    std::mt19937 rng(7);
    for (int k = 0; k < 400; ++k) {
        zb_vertex v[2];
        for (zb_vertex &p : v)
            p = zb_vertex{int32_t(rng() % 400) - 140, int32_t(rng() % 300) - 100, int32_t(rng() % 9000), 0, 0, 0};
        zbuffer_poly_line(whole, v, 2, uint32_t(k), 0);
        for (int32_t from = -7; from < 97; from += 13)
            vv::zb_line_rows(banded, v, 2, uint32_t(k), 0, vv::zb_rows{from, from + 13});
    }
    EXPECT_EQ(0, std::memcmp(whole->color, banded->color, 120 * 90 * 4));
    EXPECT_EQ(0, std::memcmp(whole->depth, banded->depth, 120 * 90 * 4));
    zbuffer_destroy(&whole);
    zbuffer_destroy(&banded);
}

}  // namespace
