// SPDX-License-Identifier: MIT
// The frame engine's team: every job runs exactly once on each of its
// members and on no other thread, whatever the members of the jobs before
// (a job of few members leaves the other workers behind by many jobs).
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/team.h"

namespace {

struct tally {
    std::vector<std::atomic<int32_t>> runs;
    explicit tally(int32_t n) : runs(static_cast<size_t>(n)) {}
};

void count(void *context, int32_t member) {
    static_cast<tally *>(context)->runs[static_cast<size_t>(member)].fetch_add(1);
}

TEST(Team, EveryJobRunsOnceOnEachOfItsMembers) {
    for (int32_t workers : {1, 2, 7, 14}) {
        vv::platform::team *t = vv::platform::team_create(workers);
        ASSERT_NE(t, nullptr);
        for (int32_t job = 0; job < 600; ++job) {
            const int32_t members = 1 + (job * 7 + job / 5) % (workers + 3);  // also beyond the team
            tally runs(workers + 1);
            vv::platform::team_run(t, count, &runs, members);
            const int32_t used = members > workers + 1 ? workers + 1 : members;
            for (int32_t m = 0; m <= workers; ++m)
                ASSERT_EQ(runs.runs[size_t(m)].load(), m < used ? 1 : 0)
                    << "workers " << workers << " job " << job << " member " << m;
        }
        vv::platform::team_destroy(t);
    }
    vv::platform::team_destroy(nullptr);
    EXPECT_EQ(vv::platform::team_create(0), nullptr);
    EXPECT_GE(vv::platform::processor_count(), 1);
}

}  // namespace
