// SPDX-License-Identifier: MIT
// A team of worker threads that run one job at a time with the caller: the
// pool of a frame engine.  The one seam between the frame engine and the
// system's threads (POSIX threads; Win32 threads, events and critical
// sections as Windows XP has them).
#pragma once

#include <cstdint>

namespace vv::platform {

struct team;

// A job: called once on every member of the team, member 0 being the thread
// that runs the team and 1 .. workers its worker threads.
using team_job = void (*)(void *context, int32_t member);

// Starts `workers` (at least 1) threads that wait for jobs; null when a
// thread or the team's memory cannot be had (none is left running then).
team *team_create(int32_t workers);

// Runs job on members 0 .. members - 1 at once (members is cut to 1 ..
// workers + 1) and returns when all have finished; what they wrote is then
// visible to the caller (and to the next job).  The other workers stay
// idle.  One thread runs a team at a time.
void team_run(team *t, team_job job, void *context, int32_t members);

// Stops the workers, waits for them to end and frees the team; null is a
// no-op.
void team_destroy(team *t);

// The processors the system runs the process on, at least 1.
int32_t processor_count();

}  // namespace vv::platform
