// SPDX-License-Identifier: MIT
// The team in a WebAssembly module, which has no threads: the members of a
// job run one after the other on the caller's thread.  A frame's jobs share
// their work through counters and never wait for one another within a job,
// so a frame engine of any thread count draws the bytes it draws on real
// threads (only not faster), and one of one thread is the caller alone.
#include "platform/team.h"

#include <new>

namespace vv::platform {

struct team {
    int32_t workers;
};

team *team_create(int32_t workers) {
    if (workers < 1) return nullptr;
    return new (std::nothrow) team{workers};
}

void team_run(team *t, team_job job, void *context, int32_t members) {
    members = members < 1 ? 1 : members > t->workers + 1 ? t->workers + 1 : members;
    for (int32_t m = 0; m < members; ++m) job(context, m);
}

void team_destroy(team *t) { delete t; }

int32_t processor_count() { return 1; }

}  // namespace vv::platform
