// SPDX-License-Identifier: MIT
// vv_bench: the library against the machine's floor (micro benchmarks) and
// against Mesa's software renderers (whole frames on real meshes), every
// figure a ratio measured in the same run.
//
//   vv_bench [--bunny=FILE.obj] [--models=DIR] [--skip-micro] [--skip-frames]
//            [--quick] [--pictures=DIR] [--meshes=NAME,...] [--skip-peers] [--stages]
//            [--skip-scaling] [--scaling-cases=NAME-WxH,...] [--skip-threads] [--rounds=N]
//            [--benchmark_...]
//
// The sections, each in its own file: micro_report.cpp (micro benchmarks),
// frames.cpp (whole frames), scaling.cpp (the scaling matrix),
// host_scaling.cpp (K hosts on K threads), targets.cpp (the closing list).
#include "frames.h"
#include "host_scaling.h"
#include "hosts.h"
#include "machine.h"
#include "micro.h"
#include "options.h"
#include "peer.h"
#include "scaling.h"
#include "targets.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <vector>

int main(int argc, char **argv) {
    using namespace bench;
    std::vector<char *> rest;
    const Options opt = parse_options(argc, argv, &rest);
    // Heap trimming off in every process, ours and the peer children alike:
    // a driver that allocates and frees megabytes every frame would
    // otherwise give the pages back and fault them in again each time.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    if (opt.host_child)
        return host_child_main(opt.name, opt.source, opt.view, opt.plan.min_seconds, opt.start_at,
                               opt.out);
    if (opt.child)
        return peer_child_main(opt.name, opt.source, opt.out, opt.picture, opt.view, opt.shading,
                               opt.plan);

    std::printf("vv_bench on %s\n", machine_description().c_str());
    std::printf("our frames on one thread unless said; heap trimming off (M_TRIM_THRESHOLD "
                "1 GiB) in every process\n");
    if (opt.micro)
        run_micro(rest);
    if (!opt.pictures.empty())
        std::filesystem::create_directories(opt.pictures);
    std::vector<Row> rows;
    if (opt.frames)
        rows = run_frames(opt);
    if (opt.stages)
        report_stages(rows);
    report_frames(rows);
    if (opt.frames && opt.scaling)
        run_scaling(opt);
    if (opt.frames && opt.threads)
        run_host_scaling(opt);
    report_targets();
    return 0;
}
