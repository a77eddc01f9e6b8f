// zbuffer_poly runs an engine of its own, with the edge walk and the fill
// span folded into one loop.  It must draw exactly what the general engine
// draws with fill pairing and the fill span writer, for every polygon: small
// ones that fit the 16.16 limits, huge ones that do not, polygons far off
// the surface, and many drawn over each other so that every depth test
// matters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "vivavoru61.h"
#include "zbuffer/zb_scan.h"

namespace {

struct Range {
    int32_t xy_lo, xy_hi, depth_lo, depth_hi;
};

TEST(FillEngine, DrawsWhatTheGeneralEngineDraws) {
    zbuffer *fast = zbuffer_create();
    zbuffer *general = zbuffer_create();
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(general, nullptr);
    std::mt19937 rng(61);
    auto pick = [&](int64_t lo, int64_t hi) {
        return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % uint64_t(hi - lo + 1)));
    };
    const Range ranges[] = {
        {-20, 60, -2000, 2000},                  // small, around a small surface
        {-300, 900, -40000, 40000},              // larger than the surface, deep
        {-70000, 70000, -3000000, 3000000},      // beyond the 16.16 limits
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
    };
    for (int scene = 0; scene < 4000; ++scene) {
        const Range &r = ranges[scene % 4];
        const int32_t w = pick(1, 120), h = pick(1, 90);
        for (zbuffer *zb : {fast, general}) {
            zb->width = w;
            zb->height = h;
            zb->background = 3;
            zbuffer_reset(zb);
        }
        for (int poly = 0; poly < 12; ++poly) {
            std::vector<zb_vertex> v(static_cast<size_t>(pick(1, poly == 0 ? 40 : 9)));
            for (zb_vertex &p : v)
                p = zb_vertex{pick(r.xy_lo, r.xy_hi), pick(r.xy_lo, r.xy_hi),
                              pick(r.depth_lo, r.depth_hi), 0, 0, 0};
            const int32_t n = static_cast<int32_t>(v.size());
            const uint32_t colour = 0x100u + static_cast<uint32_t>(poly);
            zbuffer_poly(fast, v.data(), n, colour);
            vv::zbuffer_scan_polygon(general, v.data(), n, colour, vv::zb_pairing::fill, 0,
                                     vv::zbuffer_span_fill);
        }
        const size_t cells = size_t(w) * size_t(h);
        ASSERT_EQ(0, std::memcmp(fast->depth, general->depth, cells * 4)) << "scene " << scene;
        ASSERT_EQ(0, std::memcmp(fast->color, general->color, cells * 4)) << "scene " << scene;
    }
    zbuffer_destroy(&fast);
    zbuffer_destroy(&general);
}

}  // namespace
