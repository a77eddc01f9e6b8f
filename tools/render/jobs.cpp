// SPDX-License-Identifier: MIT
#include "jobs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace render {

int default_jobs() {
    // hardware_concurrency may return 0 when the number is unknown; one thread is used then, and
    // 256 at most.
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 256u));
}

JobResults run_jobs(int threads, int count, const std::function<void(int, int)> &job,
                    bool stop_on_failure, const std::function<void(int)> &finished) {
    JobResults results(count);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex progress;
    int done = 0;
    auto work = [&](int worker) {
        while (!stop.load()) {
            // The atomic increment hands each index to exactly one worker; values past count just
            // end the loop.
            int index = next.fetch_add(1);
            if (index >= count) return;
            try {
                job(worker, index);
            } catch (...) {
                // Needs no lock: each worker writes only the slot of the index it took, and the
                // vector never changes size.
                results[index] = std::current_exception();
                if (stop_on_failure) stop = true;
                continue;
            }
            // Guards done as well as the call, so the numbers reported rise one by one.
            std::lock_guard<std::mutex> lock(progress);
            finished(++done);
        }
    };
    // A count of 0 still gives 1, and work(0) then returns at once.
    const int n = std::max(1, std::min(threads, count));
    if (n == 1) {
        work(0);  // on the caller's thread: no thread for a single job
        return results;
    }
    std::vector<std::thread> pool;
    pool.reserve(n - 1);
    for (int w = 1; w < n; ++w) pool.emplace_back(work, w);
    // The caller serves as worker 0, hence only n - 1 threads in the pool.
    work(0);
    for (std::thread &t : pool) t.join();
    return results;
}

// First means lowest index, not earliest in time.
void rethrow_first(const JobResults &results) {
    for (const std::exception_ptr &e : results)
        if (e) std::rethrow_exception(e);
}

}  // namespace render
