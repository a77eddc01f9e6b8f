// K independent hosts on K threads, each with its own display list and
// z-buffer holding the same mesh, rendering frame after frame at once.
#pragma once

#include "mesh.h"
#include "view.h"

#include <cstdint>

namespace bench {

struct HostsRun {
    double frames_per_second = 0;  // all hosts together
    bool identical = false;        // every host's first frame equals one drawn alone
};

// Runs k hosts for about `seconds`: each draws frame 0 first (its planes
// hashed and compared with the same frame drawn alone beforehand), then the
// turntable's frames until the time is up.
HostsRun run_hosts(const WorldMesh &mesh, const View &view, int k, double seconds);

}  // namespace bench
