// SPDX-License-Identifier: MIT
// The polygon engine against its model (scan_model.h), in all three modes,
// on random polygons of every size: small ones inside the surface, ones
// larger than it, ones beyond the 16.16 limits and ones spread over the
// whole 32-bit range, drawn over each other so that every depth test
// matters.  The normal suite draws 48 000 polygons; a long run sets
// VV_ENGINE_POLYGONS (for instance to 1000000).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "scan_model.h"
#include "vivavoru61.h"
#include "internal/isa.h"
#include "support/every_isa.h"

namespace {

struct Range {
    int32_t xy_lo, xy_hi, depth_lo, depth_hi;
};

const Range ranges[] = {
    {-20, 60, -2000, 2000},              // small, around a small surface
    {-300, 900, -40000, 40000},          // larger than the surface, deep
    {-5, 700, -20000, 20000},            // long spans on a large surface
    {-70000, 70000, -3000000, 3000000},  // beyond the 16.16 limits
    {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
};

int64_t polygons_to_draw() {
    const char *env = std::getenv("VV_ENGINE_POLYGONS");
    return env ? std::atoll(env) : 48000;
}

void draws_what_the_model_draws() {
    zbuffer *engine = zbuffer_create();
    zbuffer *model = zbuffer_create();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(model, nullptr);
    std::mt19937 rng(61);
    auto pick = [&](int64_t lo, int64_t hi) {
        return static_cast<int32_t>(lo + static_cast<int64_t>(rng() % uint64_t(hi - lo + 1)));
    };
    const int64_t total = polygons_to_draw();
    int64_t drawn = 0;
    for (int64_t scene = 0; drawn < total; ++scene) {
        const Range &r = ranges[scene % 5];
        const bool large = scene % 5 == 2;
        const int32_t w = large ? pick(16, 800) : pick(1, 120);
        const int32_t h = large ? pick(1, 600) : pick(1, 90);
        for (zbuffer *zb : {engine, model}) {
            zb->width = w;
            zb->height = h;
            zb->background = 0x5A5A5A5A;
            zbuffer_reset(zb);
        }
        for (int poly = 0; poly < 12; ++poly, ++drawn) {
            const int32_t most = poly == 0 ? (scene % 7 == 0 ? vv::zb_max_vertices : 40) : 9;
            // A third are triangles, which fill pairing draws by a loop of
            // its own.
            std::vector<zb_vertex> v(static_cast<size_t>(rng() % 3 == 0 ? 3 : pick(1, most)));
            for (zb_vertex &p : v)
                p = zb_vertex{pick(r.xy_lo, r.xy_hi), pick(r.xy_lo, r.xy_hi),
                              pick(r.depth_lo, r.depth_hi), 0, 0, 0};
            const int32_t n = static_cast<int32_t>(v.size());
            const uint32_t colour = 0x100u * static_cast<uint32_t>(poly + 1) + 1;
            switch (rng() % 4) {
            case 0:
                zbuffer_poly(engine, v.data(), n, colour);
                scan_model::poly(model, v.data(), n, colour);
                break;
            case 1:
                zbuffer_poly_border(engine, v.data(), n, colour, 0x77);
                scan_model::poly_border(model, v.data(), n, colour, 0x77);
                break;
            default: {
                const int32_t border = static_cast<int32_t>(rng() % 2);
                const uint32_t mask = rng();
                zbuffer_poly_border_and_mask(engine, v.data(), n, colour, border, mask);
                scan_model::poly_mask(model, v.data(), n, colour, border, mask);
            }
            }
        }
        const size_t cells = size_t(w) * size_t(h);
        ASSERT_EQ(0, std::memcmp(engine->depth, model->depth, cells * 4)) << "scene " << scene;
        ASSERT_EQ(0, std::memcmp(engine->color, model->color, cells * 4)) << "scene " << scene;
    }
    std::printf("%lld polygons drawn like the model by the %s engine\n",
                static_cast<long long>(drawn),
                vv::vector_isa() == vv::isa::avx2 ? "AVX2" : "baseline");
    zbuffer_destroy(&engine);
    zbuffer_destroy(&model);
}

// Every form of the engine this processor runs: the baseline form and, on
// x86 processors that have it, the AVX2 form.
TEST(PolygonEngine, DrawsWhatTheModelDrawsInEveryMode) {
    vv_test::in_every_isa([](vv::isa) { draws_what_the_model_draws(); });
}

}  // namespace
