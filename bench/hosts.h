// SPDX-License-Identifier: MIT
// K independent hosts on K threads, each with its own display list and
// z-buffer holding the same mesh, rendering frame after frame at once.
#pragma once

#include "mesh.h"
#include "view.h"

#include <cstdint>
#include <string>

namespace bench {

struct HostsRun {
    double frames_per_second = 0;  // all hosts together
    bool identical = false;        // every host's first frame equals one drawn alone
};

// Runs k hosts for about `seconds`: each draws frame 0 first (its planes
// hashed and compared with the same frame drawn alone beforehand), then the
// turntable's frames until the time is up.
// start_at: a steady-clock time (ns since its epoch, which is the system's
// monotonic clock and so the same in every process) to wait for before the
// first frame; 0 starts at once.
HostsRun run_hosts(const WorldMesh &mesh, const View &view, int k, double seconds,
                   int64_t start_at = 0);

// The same as k processes of this binary, one host each, all started
// together: the control for the threads, since processes share nothing.
// Frames per second of all of them together; 0 when one fails.
double run_host_processes(const std::string &self, const std::string &name,
                          const std::string &source, const View &view, int k, double seconds,
                          const std::string &dir);

// Child side of run_host_processes: one host, its frames per second written
// to path.
int host_child_main(const std::string &name, const std::string &source, const View &view,
                    double seconds, int64_t start_at, const std::string &path);

}  // namespace bench
