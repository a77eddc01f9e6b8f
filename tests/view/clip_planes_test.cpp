// SPDX-License-Identifier: MIT
// The in-place clipper: its cut rule in view space, and large and strongly
// non-convex polygons checked against a literal model of the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "clip_records.h"
#include "internal/arith.h"
#include "view/outcode.h"
#include "view_fixture.h"

namespace {

using vv::clip_work;
using vv_test::view;

constexpr uint32_t P = DL_PERSPECTIVE;
constexpr double pi = 3.14159265358979323846;

// The working vertices of transformed points, as the clipping operations
// load them (shade and extra as attributes).
std::vector<clip_work> working(view &v, const std::vector<int32_t> &idx) {
    std::vector<clip_work> w;
    for (int32_t i : idx) {
        const point_rec &p = v.pt(i);
        const int32_t shade = p.shade_count ? p.shade_sum / p.shade_count : 0;
        w.push_back({p.vx, p.vy, p.vz, shade, p.extra, 0, p.outcode});
    }
    return w;
}

std::vector<clip_work> run_clipper(const displist *dl, const std::vector<clip_work> &in, int32_t closed) {
    vv::clip_list work(static_cast<int32_t>(in.size()));
    std::copy(in.begin(), in.end(), work.data());
    const int32_t n = vv::clip_planes(dl, work, static_cast<int32_t>(in.size()), closed);
    if (n < 0) return {};
    return std::vector<clip_work>(work.data(), work.data() + n);
}

// The clipping rule written out literally: per plane a cut pass that opens
// a place after vertex i for each cut and steps past it, then a removal
// pass.  Unbounded, so it also shows what a polygon would need.
std::vector<clip_work> model_clip(const displist *dl, std::vector<clip_work> w, bool closed,
                                  size_t *peak = nullptr) {
    const bool persp = dl->flags & DL_PERSPECTIVE;
    const int32_t lx = persp ? dl->persp_lim_x : dl->par_lim_x;
    const int32_t lz = persp ? dl->persp_lim_z : dl->par_lim_z;
    const int32_t near = persp ? dl->near_persp : dl->near_par;
    using vv::tdiv, vv::wmul, vv::wneg, vv::wsub;
    for (int32_t bit : {OUT_TOP, OUT_BOTTOM, OUT_LEFT, OUT_RIGHT, OUT_NEAR}) {
        size_t i = 0;
        while (closed ? i < w.size() : i + 1 < w.size()) {
            const size_t j = i + 1 == w.size() ? 0 : i + 1;
            if (!((w[i].outcode ^ w[j].outcode) & bit)) {
                ++i;
                continue;
            }
            const clip_work b = w[i].vx > w[j].vx ? w[i] : w[j];
            const clip_work o = w[i].vx > w[j].vx ? w[j] : w[i];
            const int32_t d[6] = {wsub(o.vx, b.vx),       wsub(o.vy, b.vy),       wsub(o.vz, b.vz),
                                  wsub(o.attr1, b.attr1), wsub(o.attr2, b.attr2), wsub(o.attr3, b.attr3)};
            int32_t num = 0, den = 0;
            switch (bit) {
            case OUT_TOP:
                num = persp ? tdiv(wmul(lz, b.vz), 110) - b.vy : lz - b.vz;
                den = persp ? d[1] - tdiv(wmul(lz, d[2]), 110) : d[2];
                break;
            case OUT_BOTTOM:
                num = persp ? tdiv(wmul(wneg(lz), b.vz), 110) - b.vy : -lz - b.vz;
                den = persp ? d[1] - tdiv(wmul(wneg(lz), d[2]), 110) : d[2];
                break;
            case OUT_LEFT:
                num = persp ? tdiv(wmul(wneg(lx), b.vx), 110) - b.vy : -lx - b.vx;
                den = persp ? d[1] - tdiv(wmul(wneg(lx), d[0]), 110) : d[0];
                break;
            case OUT_RIGHT:
                num = persp ? tdiv(wmul(lx, b.vx), 110) - b.vy : lx - b.vx;
                den = persp ? d[1] - tdiv(wmul(lx, d[0]), 110) : d[0];
                break;
            default:
                num = near - b.vy;
                den = d[1];
            }
            if (den == 0) {
                ++i;
                continue;
            }
            const int32_t base[6] = {b.vx, b.vy, b.vz, b.attr1, b.attr2, b.attr3};
            int32_t f[6];
            for (int k = 0; k < 6; ++k)
                f[k] = base[k] + static_cast<int32_t>(static_cast<int64_t>(num) * d[k] / den);
            clip_work c{f[0], f[1], f[2], f[3], f[4], f[5], 0};
            c.outcode = vv::view_outcode(dl, c.vx, c.vy, c.vz) & ~bit;
            w.insert(w.begin() + static_cast<long>(i) + 1, c);
            if (peak) *peak = std::max(*peak, w.size());
            i += 2;
        }
        std::erase_if(w, [bit](const clip_work &v) { return (v.outcode & bit) != 0; });
    }
    return w;
}

TEST(ClipPlanes, CutVerticesInViewSpace) {
    struct {
        const char *what;
        uint32_t flags;
        std::vector<std::array<int32_t, 3>> world;
        int32_t closed;
        std::vector<std::array<int32_t, 4>> result;  // vx, vy, vz, outcode
    } cases[] = {
        // The parallel cut lies at vx = par_lim_x = 18329, although the
        // outcode counts vx up to 18334 as inside.
        {"plate at the right guard band", 0, {{0, 0, 0}, {30000, 0, 0}, {0, 0, 5000}}, 1,
         {{0, 0, 0, 0}, {18329, 0, 0, 0}, {18329, 0, 1945, 0}, {0, 0, 5000, 0}}},
        // Cut at the near plane gets exactly vy = near_persp.
        {"vector through the near plane", P, {{0, 1000, 500}, {0, 10, 0}}, 0,
         {{0, 1000, 500, 0}, {0, 20, 5, 0}}},
        // Cut a unit below the bottom plane through truncation, the first
        // vertex keeps OUT_BOTTOM and stays; the list starts at a cut vertex.
        {"square around the perspective view", P,
         {{-20000, 10000, 20000}, {20000, 10000, 20000}, {20000, 10000, -20000}, {-20000, 10000, -20000}},
         1,
         {{14668, 10000, -11001, OUT_BOTTOM}, {-14667, 10000, -11000, 0},
          {-14667, 10000, 11000, 0}, {14668, 10000, 10999, 0}}},
        {"zero denominator: no cut point", P, {{110, 75, 0}, {111, 75, 0}}, 0, {{110, 75, 0, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        view v(c.flags);
        const std::vector<int32_t> idx = v.place(c.world);
        const auto got = run_clipper(v.dl, working(v, idx), c.closed);
        ASSERT_EQ(got.size(), c.result.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "vertex " << i);
            EXPECT_EQ(got[i].vx, c.result[i][0]);
            EXPECT_EQ(got[i].vy, c.result[i][1]);
            EXPECT_EQ(got[i].vz, c.result[i][2]);
            EXPECT_EQ(got[i].outcode, c.result[i][3]);
        }
    }
}

TEST(ClipPlanes, TheBaseIsTheEndWithTheGreaterX) {
    // The same edge, walked in both directions, is cut at the same point;
    // on equal vx the following end is the base.
    view v(0);
    const int32_t a = v.add(1000, 0, 0), b = v.add(2000, 0, 40000), c = v.add(1000, 0, 40000);
    v.transform();
    const auto ab = run_clipper(v.dl, working(v, {a, b}), 0);
    const auto ba = run_clipper(v.dl, working(v, {b, a}), 0);
    ASSERT_EQ(ab.size(), 2u);
    ASSERT_EQ(ba.size(), 2u);
    EXPECT_EQ(ab[1].vx, ba[0].vx);
    EXPECT_EQ(ab[1].vz, ba[0].vz);
    // From b: 2000 + (13747 - 40000) x -1000 / -40000 = 2000 - 656; from a
    // it would have been 1000 + 343.
    EXPECT_EQ(ab[1].vx, 1344);
    const auto ac = run_clipper(v.dl, working(v, {a, c}), 0);
    EXPECT_EQ(ac[1].vz, 13747);
}

// A random polygon around the view volume, in view space: identity angles,
// eye at the origin and no pan make world and view coordinates equal.
std::vector<int32_t> random_polygon(view &v, std::mt19937 &rng, int32_t count, bool persp) {
    std::uniform_int_distribution<int32_t> side(-40000, 40000), depth(persp ? -5000 : -30000, 40000),
        shade(0, 40), extra(0, 1000);
    std::vector<int32_t> idx;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = shade(rng) % 3;
        idx.push_back(v.add(side(rng), depth(rng), side(rng), n, n * shade(rng), extra(rng)));
    }
    return idx;
}

TEST(ClipPlanes, AgreesWithTheLiteralRuleOnRandomPolygons) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 3000; ++round) {
        const bool persp = round & 1;
        const int32_t closed = (round >> 1) & 1;
        const int32_t count = 1 + static_cast<int32_t>(rng() % 12);
        view v(persp ? P : 0);
        const auto idx = random_polygon(v, rng, count, persp);
        v.transform();
        const auto in = working(v, idx);
        SCOPED_TRACE(testing::Message() << "round " << round);
        EXPECT_EQ(run_clipper(v.dl, in, closed), model_clip(v.dl, in, closed));
        if (testing::Test::HasFailure()) return;
    }
}

// Clips a polygon through disp_clipObject_slow and checks it against the
// literal rule: the same vertices when they fit 4 x count, else 0.
void check_against_model(view &v, const std::vector<int32_t> &idx, int32_t closed) {
    v.transform();
    const auto list = v.pointers(idx);
    const int32_t count = static_cast<int32_t>(idx.size());
    std::vector<clip_vertex> out(4 * idx.size() + 1, clip_vertex{-7, -7, -7, -7, -7, -7});
    const int32_t n = disp_clipObject_slow(v.dl, list.data(), count, out.data(), nullptr, closed);
    EXPECT_LE(n, 4 * count);
    EXPECT_EQ(out[4 * idx.size()].x, -7);
    bool any_out = false;
    for (int32_t i : idx) any_out |= v.pt(i).outcode != 0;
    if (!any_out) return;
    const auto want = model_clip(v.dl, working(v, idx), closed);
    if (want.size() > 4 * idx.size()) {
        EXPECT_EQ(n, 0);
        return;
    }
    ASSERT_EQ(n, static_cast<int32_t>(want.size()));
    for (int32_t i = 0; i < n; ++i) {
        int32_t sx, sy;
        disp_clipGetScreenCoors(v.dl, &sx, &sy, nullptr, want[i].vx, want[i].vy, want[i].vz);
        EXPECT_EQ(out[i], (clip_vertex{sx, sy, want[i].vy, want[i].attr1, want[i].attr2, 0})) << i;
    }
}

TEST(ClipPlanes, TheWorkingListGrowsWhenTheCutsNeedMoreRoom) {
    // A zigzag of 60 vertices crossing the top plane on every edge becomes
    // 90 vertices after the top plane, more than a list started for 16
    // input vertices holds (64); the list grows and the result is exact.
    view v(0, 640, 480, 512);
    std::vector<int32_t> idx;
    for (int k = 0; k < 60; ++k) idx.push_back(v.add(k * 500 - 15000, 0, k % 2 ? 20000 : 0));
    v.transform();
    const auto in = working(v, idx);
    vv::clip_list work(16);
    ASSERT_TRUE(work.ok());
    std::copy(in.begin(), in.end(), work.data());
    const int32_t n = vv::clip_planes(v.dl, work, 60, 1);
    const auto want = model_clip(v.dl, in, true);
    EXPECT_EQ(want.size(), 90u);
    EXPECT_EQ(std::vector<clip_work>(work.data(), work.data() + n), want);
}

TEST(ClipPlanes, APlateOfMoreThan96Vertices) {
    // A 200-gon of radius 20000 reaches past all four side planes but not
    // past the corners of the view.
    view v(0, 640, 480, 512);
    std::vector<int32_t> idx;
    for (int k = 0; k < 200; ++k) {
        const double a = 2 * pi * k / 200;
        idx.push_back(v.add(static_cast<int32_t>(20000 * std::cos(a)), 0,
                            static_cast<int32_t>(20000 * std::sin(a))));
    }
    check_against_model(v, idx, 1);
    v.dl->object_size = static_cast<uint16_t>(28 + 4 * idx.size());
    const auto plate = vv_test::plate_record(idx, v.dl->object_size);
    std::vector<clip_point> a(800), b(800);
    std::vector<clip_vertex> slow(800);
    const auto list = v.pointers(idx);
    const int32_t n = disp_clipObject(v.dl, list.data(), 200, a.data(), nullptr, 1);
    EXPECT_GT(n, 40);
    EXPECT_EQ(disp_clip_plate(v.dl, plate.data(), b.data(), nullptr), n);
    EXPECT_EQ(disp_clip_plate_slow(v.dl, plate.data(), slow.data(), nullptr), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(a[i], b[i]) << i;
        EXPECT_EQ(a[i], (clip_point{slow[i].x, slow[i].y})) << i;
    }
    // All inside: the 200 stored screen positions come back.
    for (int32_t i : idx) {
        v.pt(i).x /= 4;
        v.pt(i).z /= 4;
    }
    v.transform();
    EXPECT_EQ(disp_clip_plate(v.dl, plate.data(), b.data(), nullptr), 200);
    EXPECT_EQ(b[199].x, v.pt(idx[199]).sx);
}

TEST(ClipPlanes, CombsAndStarsCrossingThePlanesManyTimes) {
    {
        // A comb of 40 teeth whose spine lies below the bottom plane and
        // whose teeth reach past the top plane, wider than the window.
        view v(0, 640, 480, 512);
        std::vector<int32_t> idx;
        for (int t = 0; t < 40; ++t) {
            const int32_t x = -30000 + t * 1500;
            idx.push_back(v.add(x, 0, -20000));
            idx.push_back(v.add(x, 0, 20000));
            idx.push_back(v.add(x + 700, 0, 20000));
            idx.push_back(v.add(x + 700, 0, -20000));
        }
        check_against_model(v, idx, 1);
        check_against_model(v, idx, 0);
    }
    {
        // A star of 64 spikes around the perspective view, half of them
        // reaching behind the eye.
        view v(P, 640, 480, 512);
        std::vector<int32_t> idx;
        for (int k = 0; k < 128; ++k) {
            const double a = 2 * pi * k / 128;
            const double r = k % 2 ? 2000 : 60000;
            idx.push_back(v.add(static_cast<int32_t>(r * std::cos(a)), k % 4 == 0 ? -3000 : 8000,
                                static_cast<int32_t>(r * std::sin(a))));
        }
        check_against_model(v, idx, 1);
    }
    {
        // A zigzag in depth, crossing the near plane on every edge.
        view v(P, 640, 480, 512);
        std::vector<int32_t> idx;
        for (int k = 0; k < 60; ++k) idx.push_back(v.add(k * 100 - 3000, k % 2 ? 5 : 3000, k % 3 * 40));
        check_against_model(v, idx, 1);
        check_against_model(v, idx, 0);
    }
    std::mt19937 rng(61);
    for (int round = 0; round < 300; ++round) {
        view v(round & 1 ? P : 0, 640, 480, 512);
        check_against_model(v, random_polygon(v, rng, 40 + round % 60, round & 1), (round >> 1) & 1);
    }
}

}  // namespace
