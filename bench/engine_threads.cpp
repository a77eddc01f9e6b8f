// SPDX-License-Identifier: MIT
#include "engine_threads.h"

#include "targets.h"

#include <cstdio>

namespace bench {

namespace {

// Times a scene's frame engine at several thread counts, flat and smooth, beside the hand-written
// frame, then prints the figures and registers targets from their ratios. The timing switches the
// scene's thread count and shading as it goes, so each figure belongs to the settings in force at
// that point and the steps cannot be reordered freely. The report only reads finished results and
// skips rows that did not run.
double median_of(std::vector<double> v) { return FrameTimes{std::move(v)}.median(); }

}  // namespace

EngineTimes time_engine(LibraryScene &scene, const WorldMesh &mesh, const TimingPlan &plan) {
    EngineTimes t;
    t.ran = true;
    auto engine = [&] {
        return time_frames(mesh, plan, [&](int32_t r) { scene.frame(r); }).median();
    };
    // Five turns of the hand-written frame and the engine on one thread.
    std::vector<double> hand, one, smooth_one;
    // Returning a fresh value leaves ran false, which makes the report skip this mesh.
    if (!scene.set_threads(1))
        return EngineTimes{};
    for (int turn = 0; turn < 5; ++turn) {
        hand.push_back(time_frames(mesh, plan, [&](int32_t r) { scene.hand_frame(r); }).median());
        one.push_back(engine());
    }
    // Must come before the thread count changes, since this figure is the smooth frame on one
    // thread. Shading is set back to flat at once because the later figures are flat again.
    scene.set_smooth(true);
    smooth_one.push_back(engine());
    scene.set_smooth(false);
    t.hand_ms = median_of(hand);
    t.one_ms = median_of(one);
    t.smooth_one_ms = median_of(smooth_one);
    // A refusal here is not fatal: eight_ms stays 0 and the other figures are still taken.
    if (scene.set_threads(8))
        t.eight_ms = engine();
    if (!scene.set_threads(0))
        return EngineTimes{};
    // Read back after the request for 0 threads, so the report prints the number the scene really
    // uses.
    t.threads = scene.threads();
    t.all_ms = engine();
    scene.set_smooth(true);
    t.smooth_all_ms = engine();
    scene.set_smooth(false);
    return t;
}

void report_engine(const std::vector<EngineRow> &rows) {
    if (rows.empty())
        return;
    std::printf("\n== the frame engine, 1024x768, ms per frame (median); hand: the frame written "
                "from the operations, one thread\n");
    std::printf("%-15s %8s %8s %7s %8s %8s %7s %10s %10s %7s\n", "mesh", "hand", "1 thr",
                "1/hand", "8 thr", "all thr", "1/8", "smooth 1", "smooth all", "sm/fl");
    for (const EngineRow &r : rows) {
        const EngineTimes &t = r.t;
        if (!t.ran)
            continue;
        std::printf("%-15s %8.3f %8.3f %7.3f %8.3f %8.3f %7.2f %10.3f %10.3f %7.2f\n",
                    r.name.c_str(), t.hand_ms, t.one_ms, t.one_ms / t.hand_ms, t.eight_ms,
                    t.all_ms, t.one_ms / t.eight_ms, t.smooth_one_ms, t.smooth_all_ms,
                    t.smooth_all_ms / t.all_ms);
    }
    std::printf("all threads: %d; 1/8: the speed-up of 8 threads; sm/fl: smooth against flat, "
                "all threads\n", rows.front().t.threads);
    for (const EngineRow &r : rows) {
        const EngineTimes &t = r.t;
        if (!t.ran)
            continue;
        // An upper limit: 10.2 ms on one thread against 10.0 ms by hand gives 1.02, which is
        // within 1.03. Targets that are lower limits pass true as the last argument.
        add_target("threads = 1 within 3 % of the hand-written frame, " + r.name,
                   t.one_ms / t.hand_ms, 1.03);
        add_target("smooth at most 1.3x the flat frame, all threads, " + r.name,
                   t.smooth_all_ms / t.all_ms, 1.3);
        if (r.name == "icosphere-330k")
            add_target("icosphere-330k: 8 threads >= 5x faster than 1", t.one_ms / t.eight_ms, 5.0,
                       true);
    }
}

}  // namespace bench
