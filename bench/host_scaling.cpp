// SPDX-License-Identifier: MIT
// The hosts table: K hosts on K threads against K processes and llvmpipe.
#include "host_scaling.h"

#include "children.h"
#include "frames.h"
#include "hosts.h"
#include "targets.h"

#include <cstdio>
#include <fstream>

namespace bench {
namespace {

// The four lines of one case: frames per second at K = 1, 2, 4, 8 as
// threads, their scaling, the same as processes, and theirs.
void print_case(const std::string &name, int32_t width, int32_t height, const char *why,
                const double (&fps)[4], const double (&processes)[4], double peer_fps,
                bool identical) {
    char window[32];
    std::snprintf(window, sizeof window, "%dx%d", width, height);
    std::printf("%-15s %10s %-34s", name.c_str(), window, why);
    for (double f : fps)
        std::printf(" %9.1f", f);
    std::printf(" %12.1f %10s\n", peer_fps, identical ? "yes" : "NO");
    std::printf("%-15s %10s %-34s", "", "", "scaling (fps / K=1 fps)");
    // Each line is scaled by its own first value: 100 fps at K = 1 and 190 at K = 2 print 1.00x
    // and 1.90x. If the first value is 0, the whole line prints 0 instead of dividing by it.
    for (double f : fps)
        std::printf(" %8.2fx", fps[0] > 0 ? f / fps[0] : 0);
    std::printf("\n%-15s %10s %-34s", "", "", "K processes instead, fps");
    for (double f : processes)
        std::printf(" %9.1f", f);
    std::printf("\n%-15s %10s %-34s", "", "", "their scaling");
    // Processes are measured against one process, not against one thread, so the two scaling lines
    // can be compared even if their K = 1 rates differ.
    for (double f : processes)
        std::printf(" %8.2fx", processes[0] > 0 ? f / processes[0] : 0);
    std::printf("\n");
}

}  // namespace

void run_host_scaling(const Options &opt) {
    struct Case {
        MeshSource mesh;
        int32_t width, height;
        const char *why;
    };
    const Case cases[] = {
        {{"WusonOBJ", opt.models + "/WusonOBJ.obj"}, 320, 240, "cache-resident"},
        {{"icosphere-20k", "ico:5"}, 1024, 768, "planes of 8 hosts beyond the L3"},
    };
    // Other work on the machine takes cores from the larger K: say how much.
    std::string load = "unknown";
    // If the file cannot be read, getline leaves the string alone and "unknown" is printed.
    // Otherwise only the text before the first space is shown, so "0.52 0.40 0.31" gives 0.52.
    std::getline(std::ifstream("/proc/loadavg") >> std::ws, load);
    std::printf("\n== K hosts on K threads, each its own display list and z-buffer: frames per "
                "second, all hosts together (load average before: %s)\n",
                load.substr(0, load.find(' ')).c_str());
    std::printf("%-15s %10s %-34s %9s %9s %9s %9s %12s %10s\n", "mesh", "window", "", "K=1",
                "K=2", "K=4", "K=8", "llvmpipe all", "identical");
    for (const Case &c : cases) {
        const View view = window_view(c.width, c.height);
        std::string error;
        WorldMesh mesh = load_source(c.mesh.name, c.mesh.source, view, &error);
        // A mesh that does not load drops its whole case, and with it any targets the case would
        // register.
        if (mesh.triangles.empty())
            continue;
        double fps[4] = {}, processes[4] = {};
        bool identical = true;
        const int ks[4] = {1, 2, 4, 8};
        for (int i = 0; i < 4; ++i) {
            // Threads and processes run one after the other for the same K and with the same time
            // span, so both figures of a column are taken close together.
            HostsRun run = run_hosts(mesh, view, ks[i], opt.plan.min_seconds * 2);
            fps[i] = run.frames_per_second;
            // One differing run is enough: the flag never turns true again, and the case prints NO
            // whichever K caused it.
            identical = identical && run.identical;
            processes[i] = run_host_processes(self_path(), c.mesh.name, c.mesh.source, view,
                                              ks[i], opt.plan.min_seconds * 2, scratch_dir());
        }
        // Stays 0 when peers are switched off or the run fails, so a 0.0 in the llvmpipe column
        // means no figure.
        double peer_fps = 0;
        if (opt.peers) {
            PeerRun run = run_peer(self_path(), peers[llvmpipe_all].env, PeerShading::gl_lighting,
                                   view, c.mesh.name, c.mesh.source, scratch_dir(), "", opt.plan);
            // Turns milliseconds per frame into a rate: a median of 12.5 ms gives 80 frames per
            // second.
            if (run.error.empty() && run.times.median() > 0)
                peer_fps = 1000 / run.times.median();
        }
        print_case(c.mesh.name, c.width, c.height, c.why, fps, processes, peer_fps, identical);
        // The width picks out the cache-resident case; changing it in the case list alone would
        // drop these targets. Starting at 1 skips K = 1, whose ratio is 1 by definition. Dividing
        // by K gives the efficiency: 100 fps alone and 340 fps at K = 4 is 3.4 / 4 = 0.85, above
        // the 0.8 asked for.
        if (c.width == 320)
            for (int i = 1; i < 4; ++i)
                add_target("K=" + std::to_string(ks[i]) + " hosts scale >= 0.8 x K, cache-resident",
                           fps[0] > 0 ? fps[i] / fps[0] / ks[i] : 0, 0.8, true);
    }
    std::printf("identical: every host's first frame has the same planes as that frame drawn "
                "alone.\nK processes: the same hosts as processes of their own, which share "
                "nothing: what the machine gives.\n");
}

}  // namespace bench
