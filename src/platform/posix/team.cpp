// SPDX-License-Identifier: MIT
// The team on POSIX threads.  A frame hands its team a few jobs in quick
// succession, so a member that has finished one first spins a little while
// (where the machine has a processor for every member)
// on the job counter before it sleeps on the condition variable: the next
// job of the frame (or the next frame of an animation) then starts without
// a wake-up through the system.  The caller likewise spins a little before
// it sleeps until the last member is done.
#include "platform/team.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace vv::platform {

// A worker's count of the jobs handed to it, on a cache line of its own.
// Each worker has its own, so that a job of fewer members leaves the others
// alone: they neither run it nor are waited for.
struct alignas(64) job_count {
    std::atomic<uint32_t> handed{0};
};

struct team {
    pthread_mutex_t lock;
    pthread_cond_t go;    // a new job, or the end
    pthread_cond_t done;  // the last worker finished its part
    job_count *counts = nullptr;          // per worker
    std::atomic<int32_t> remaining{0};    // workers still on the current job
    std::atomic<bool> quit{false};
    int32_t sleepers = 0;       // workers waiting on go (under lock)
    bool caller_waiting = false;  // the caller waits on done (under lock)
    team_job job = nullptr;  // the current job: unchanged until its members finish
    void *context = nullptr;
    int32_t workers = 0;
    int32_t spins = 0;  // rounds of spinning before sleeping: none on a machine of fewer processors
    int32_t started = 0;
    pthread_t *threads = nullptr;
};

namespace {

// About 50 to 100 microseconds of spinning on current processors.
constexpr int spin_rounds = 4000;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

struct start {
    team *t;
    int32_t member;
};

// Waits until the worker's count differs from seen (true) or the team ends
// (false).
bool next_job(team *t, const std::atomic<uint32_t> &handed, uint32_t seen) {
    for (int k = 0; k < t->spins; ++k) {
        if (handed.load(std::memory_order_acquire) != seen) return true;
        if (t->quit.load(std::memory_order_relaxed)) return false;
        relax();
    }
    pthread_mutex_lock(&t->lock);
    ++t->sleepers;
    while (handed.load(std::memory_order_acquire) == seen && !t->quit.load(std::memory_order_relaxed))
        pthread_cond_wait(&t->go, &t->lock);
    --t->sleepers;
    pthread_mutex_unlock(&t->lock);
    return !t->quit.load(std::memory_order_relaxed);
}

void *worker_main(void *arg) {
    start *s = static_cast<start *>(arg);
    team *t = s->t;
    const int32_t member = s->member;
    std::free(s);
    // Jobs are counted from the team's creation, not from when this thread
    // first looks: a job handed out before that is still this thread's.
    const std::atomic<uint32_t> &handed = t->counts[member - 1].handed;
    uint32_t seen = 0;
    while (next_job(t, handed, seen)) {
        ++seen;  // the caller waits for this worker before it hands it another
        t->job(t->context, member);
        if (t->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            pthread_mutex_lock(&t->lock);
            if (t->caller_waiting) pthread_cond_signal(&t->done);
            pthread_mutex_unlock(&t->lock);
        }
    }
    return nullptr;
}

void stop(team *t) {
    pthread_mutex_lock(&t->lock);
    t->quit.store(true, std::memory_order_relaxed);
    pthread_cond_broadcast(&t->go);
    pthread_mutex_unlock(&t->lock);
    for (int32_t i = 0; i < t->started; ++i) pthread_join(t->threads[i], nullptr);
    pthread_cond_destroy(&t->done);
    pthread_cond_destroy(&t->go);
    pthread_mutex_destroy(&t->lock);
    std::free(t->threads);
    if (t->counts)
        for (int32_t i = 0; i < t->workers; ++i) t->counts[i].~job_count();
    std::free(t->counts);
    t->~team();
    std::free(t);
}

}  // namespace

team *team_create(int32_t workers) {
    if (workers < 1) return nullptr;
    void *memory = std::malloc(sizeof(team));
    if (!memory) return nullptr;
    team *t = new (memory) team;
    t->threads = static_cast<pthread_t *>(std::malloc(sizeof(pthread_t) * static_cast<size_t>(workers)));
    t->counts = static_cast<job_count *>(std::aligned_alloc(alignof(job_count), sizeof(job_count) * static_cast<size_t>(workers)));
    pthread_mutex_init(&t->lock, nullptr);
    pthread_cond_init(&t->go, nullptr);
    pthread_cond_init(&t->done, nullptr);
    if (t->counts)
        for (int32_t i = 0; i < workers; ++i) new (&t->counts[i]) job_count;
    t->workers = t->counts ? workers : 0;
    // Spinning pays where every member has a processor; with more members
    // than processors a spinning member would keep a working one waiting.
    t->spins = workers < processor_count() ? spin_rounds : 0;
    if (!t->threads || !t->counts) {
        stop(t);
        return nullptr;
    }
    for (int32_t i = 0; i < workers; ++i) {
        start *s = static_cast<start *>(std::malloc(sizeof(start)));
        if (!s) break;
        *s = {t, i + 1};
        if (pthread_create(&t->threads[i], nullptr, worker_main, s) != 0) {
            std::free(s);
            break;
        }
        ++t->started;
    }
    if (t->started < workers) {
        stop(t);
        return nullptr;
    }
    return t;
}

void team_run(team *t, team_job job, void *context, int32_t members) {
    members = members < 1 ? 1 : members > t->workers + 1 ? t->workers + 1 : members;
    if (members == 1) {
        job(context, 0);
        return;
    }
    t->job = job;
    t->context = context;
    t->remaining.store(members - 1, std::memory_order_relaxed);
    // The release adds hand the job, the context and the frame's data to
    // the members' acquire loads.
    for (int32_t i = 0; i < members - 1; ++i) t->counts[i].handed.fetch_add(1, std::memory_order_release);
    pthread_mutex_lock(&t->lock);
    if (t->sleepers > 0) pthread_cond_broadcast(&t->go);
    pthread_mutex_unlock(&t->lock);
    job(context, 0);
    for (int k = 0; k < t->spins; ++k) {
        if (t->remaining.load(std::memory_order_acquire) == 0) return;
        relax();
    }
    pthread_mutex_lock(&t->lock);
    t->caller_waiting = true;
    while (t->remaining.load(std::memory_order_acquire) != 0) pthread_cond_wait(&t->done, &t->lock);
    t->caller_waiting = false;
    pthread_mutex_unlock(&t->lock);
}

void team_destroy(team *t) {
    if (t) stop(t);
}

int32_t processor_count() {
#if defined(__linux__)
    // The processors this process may run on (a container or taskset may
    // give it fewer than the machine has).
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n >= 1) return n > 1024 ? 1024 : n;
    }
#endif
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : n > 1024 ? 1024 : static_cast<int32_t>(n);
}

}  // namespace vv::platform
