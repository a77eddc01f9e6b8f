// SPDX-License-Identifier: MIT
// The job runner: frames of a turntable, or inputs of a batch, on threads.
#pragma once

#include <exception>
#include <functional>
#include <vector>

namespace render {

// The number of threads for --jobs 0: one per core.
int default_jobs();

// What became of each job: null when it succeeded.
using JobResults = std::vector<std::exception_ptr>;

// Runs job(worker, index) for index 0 .. count - 1 on min(threads, count)
// threads; worker (0 .. threads - 1) names the thread, so that a job can use
// the thread's own display list.  Jobs are taken in index order.
// finished(done) is called, one call at a time, after each job that
// succeeded, with the number done so far.  With stop_on_failure the first
// failing job stops the others from starting (those already running
// finish), and the jobs never started keep a null result.
JobResults run_jobs(int threads, int count, const std::function<void(int, int)> &job,
                    bool stop_on_failure, const std::function<void(int)> &finished);

// The first failure of the results, rethrown; nothing when all succeeded.
void rethrow_first(const JobResults &results);

}  // namespace render
