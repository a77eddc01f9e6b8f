// SPDX-License-Identifier: MIT
// The scaling matrix: whole frames by window size (a screen-filling grid)
// and by mesh size (icospheres), against llvmpipe and the clear-plus-fill
// floor of the window.
#include "scaling.h"

#include "floor_kernels.h"
#include "frames.h"
#include "targets.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace bench {
namespace {

// The clear-plus-fill floor of a width x height frame: both planes cleared,
// then every cell filled once by the span loop, for every vector level;
// the fastest level's median, ms.
double clear_fill_floor(int32_t width, int32_t height, std::string *isa) {
    const size_t cells = size_t(width) * height;
    // Both planes are allocated once, outside the timed region, so no sample includes allocation
    // and every kernel set works on the same memory.
    std::vector<uint32_t> color(cells);
    std::vector<int32_t> depth(cells);
    // 0 stands for no median yet. With no kernel sets the function returns 0 and leaves isa as it
    // was, and the report then prints no floor.
    double best = 0;
    for (const FloorKernels *k : floor_kernel_sets()) {
        FrameTimes t;
        // 23 repetitions, the first 3 uncounted as warm-up, leave 20 samples for the median. The
        // clear is repeated before every fill, so each fill starts from the same planes.
        for (int rep = 0; rep < 23; ++rep) {
            auto t0 = std::chrono::steady_clock::now();
            k->clear(color.data(), depth.data(), cells);
            k->span(depth.data(), color.data(), width, height, 1000000, 0, 0x808080u);
            auto t1 = std::chrono::steady_clock::now();
            if (rep >= 3)
                t.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        if (best == 0 || t.median() < best) {
            best = t.median();
            *isa = k->isa;
        }
    }
    return best;
}

// One row of the table. floor_ms stays 0 and isa empty when no floor was measured for the case;
// report_scaling tests for that before it divides by the floor.
struct Line {
    Row row;
    double floor_ms = 0;
    std::string isa;
};

// Prints one row per line in pieces: our columns, the two peers, the speed ratio, then the
// optional floor. The 3840-wide grid row also feeds the list of targets.
void report_scaling(const std::vector<Line> &lines) {
    std::printf("\n== scaling: whole frames by window and by mesh size; ns per triangle of the "
                "mesh and per covered pixel\n");
    std::printf("%-18s %10s %8s %8s %8s %7s %7s %8s %7s %7s %8s %7s %7s %6s %s\n", "mesh",
                "window", "tris", "pixels", "ours ms", "ns/tri", "ns/px", "llvm1 ms", "ns/tri",
                "ns/px", "all ms", "ns/tri", "ns/px", "x all", "clear+fill floor (ours/floor)");
    for (const Line &l : lines) {
        const Row &r = l.row;
        char window[32];
        std::snprintf(window, sizeof window, "%dx%d", r.view.width, r.view.height);
        // Milliseconds to nanoseconds per item: 2 ms over 20000 triangles is 2 * 1e6 / 20000 = 100
        // ns. A count of 0 gives 0 instead of a division by zero.
        auto per = [](double ms, double n) { return n > 0 ? ms * 1e6 / n : 0; };
        std::printf("%-18s %10s %8zu %8lld %8.2f %7.1f %7.3f", r.name.c_str(), window,
                    r.triangles, static_cast<long long>(r.covered), r.ours_ms,
                    per(r.ours_ms, double(r.triangles)), per(r.ours_ms, double(r.covered)));
        const PeerResult &one = r.peer[llvmpipe_one], &all = r.peer[llvmpipe_all];
        // A peer without a usable result gets dashes of the same widths, so the later columns stay
        // aligned.
        for (const PeerResult *p : {&one, &all})
            if (p->ok())
                std::printf(" %8.2f %7.1f %7.3f", p->ms, per(p->ms, double(r.triangles)),
                            per(p->ms, double(p->agree.peer_covered)));
            else
                std::printf(" %8s %7s %7s", "-", "-", "-");
        if (all.ok())
            std::printf(" %6.2f", all.ms / r.ours_ms);
        else
            std::printf(" %6s", "-");
        if (l.floor_ms > 0)
            std::printf("  %.2f %s (%.2fx)", l.floor_ms, l.isa.c_str(), r.ours_ms / l.floor_ms);
        std::printf("\n");
        // Targets are taken from this one case, so a run whose case list leaves it out adds none
        // here. With ours at 10 ms, llvmpipe at 18 ms gives 1.8 and meets the 1.5 minimum; a floor
        // of 8 ms gives 1.25 and meets the 1.3 maximum.
        if (r.name == "grid" && r.view.width == 3840) {
            if (all.ok())
                add_target("3840x2160 grid >= 1.5x faster than llvmpipe all threads",
                           all.ms / r.ours_ms, 1.5, true);
            add_target("3840x2160 grid / clear-plus-fill floor, " + l.isa, r.ours_ms / l.floor_ms,
                       1.3);
        }
    }
    std::printf("pixels: covered by our frame 0 (a peer's ns/px is per pixel it covered); x all: "
                "llvmpipe all threads' time / ours.\n");
}

}  // namespace

void run_scaling(const Options &opt) {
    struct Case {
        MeshSource mesh;
        int32_t width, height;
    };
    std::vector<Case> cases;
    for (auto [w, h] : {std::pair{640, 480}, {1024, 768}, {1920, 1080}, {3840, 2160}})
        cases.push_back({{"grid", "grid:80"}, w, h});
    // Each level has four times the triangles of the one before: 20 << 6 = 1280 at level 3, up to
    // 20 << 16 = 1310720 at level 8. The window stays fixed so that only the mesh size changes.
    for (int level = 3; level <= 8; ++level)
        cases.push_back({{"icosphere-" + std::to_string(20 << (2 * level)),
                          "ico:" + std::to_string(level)},
                         1024, 768});
    std::vector<int> which;
    if (opt.peers)
        which = {llvmpipe_one, llvmpipe_all};
    std::vector<Line> lines;
    for (const Case &c : cases) {
        const std::string tag = std::to_string(c.width) + "x" + std::to_string(c.height);
        // The filter matches the mesh name and window together, such as grid-1920x1080, and runs
        // before the mesh is loaded, so unlisted cases cost nothing.
        if (!listed(opt.scaling_cases, c.mesh.name + "-" + tag))
            continue;
        const View view = window_view(c.width, c.height);
        std::string error;
        WorldMesh mesh = load_source(c.mesh.name, c.mesh.source, view, &error);
        if (mesh.triangles.empty())
            continue;
        Line line;
        line.row = run_case(opt, c.mesh, view, mesh, which, tag);
        // The floor fills every cell of the window, so it is measured only for a mesh that does
        // not turn; the icosphere rows go without unless their mesh is marked so.
        if (!mesh.turns)
            line.floor_ms = clear_fill_floor(c.width, c.height, &line.isa);
        lines.push_back(line);
    }
    report_scaling(lines);
}

}  // namespace bench
