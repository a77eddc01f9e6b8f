// SPDX-License-Identifier: MIT
#include "platform/team.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace vv::platform {

struct team {
    pthread_mutex_t lock;
    pthread_cond_t go;    // a new job, or the end
    pthread_cond_t done;  // the last worker finished its part
    uint32_t generation = 0;
    int32_t remaining = 0;
    bool quit = false;
    team_job job = nullptr;
    void *context = nullptr;
    int32_t workers = 0;
    int32_t started = 0;
    pthread_t *threads = nullptr;
};

namespace {

struct start {
    team *t;
    int32_t member;
};

void *worker_main(void *arg) {
    start *s = static_cast<start *>(arg);
    team *t = s->t;
    const int32_t member = s->member;
    std::free(s);
    // Jobs are counted from the team's creation, not from when this thread
    // first takes the lock: a job handed out before that is still this
    // thread's to run.
    uint32_t seen = 0;
    pthread_mutex_lock(&t->lock);
    for (;;) {
        while (t->generation == seen && !t->quit) pthread_cond_wait(&t->go, &t->lock);
        if (t->quit) break;
        seen = t->generation;
        team_job job = t->job;
        void *context = t->context;
        pthread_mutex_unlock(&t->lock);
        job(context, member);
        pthread_mutex_lock(&t->lock);
        if (--t->remaining == 0) pthread_cond_signal(&t->done);
    }
    pthread_mutex_unlock(&t->lock);
    return nullptr;
}

void stop(team *t) {
    pthread_mutex_lock(&t->lock);
    t->quit = true;
    pthread_cond_broadcast(&t->go);
    pthread_mutex_unlock(&t->lock);
    for (int32_t i = 0; i < t->started; ++i) pthread_join(t->threads[i], nullptr);
    pthread_cond_destroy(&t->done);
    pthread_cond_destroy(&t->go);
    pthread_mutex_destroy(&t->lock);
    std::free(t->threads);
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
    pthread_mutex_init(&t->lock, nullptr);
    pthread_cond_init(&t->go, nullptr);
    pthread_cond_init(&t->done, nullptr);
    t->workers = workers;
    if (!t->threads) {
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

void team_run(team *t, team_job job, void *context) {
    pthread_mutex_lock(&t->lock);
    t->job = job;
    t->context = context;
    t->remaining = t->workers;
    ++t->generation;
    pthread_cond_broadcast(&t->go);
    pthread_mutex_unlock(&t->lock);
    job(context, 0);
    pthread_mutex_lock(&t->lock);
    while (t->remaining > 0) pthread_cond_wait(&t->done, &t->lock);
    pthread_mutex_unlock(&t->lock);
}

void team_destroy(team *t) {
    if (t) stop(t);
}

int32_t processor_count() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : n > 1024 ? 1024 : static_cast<int32_t>(n);
}

}  // namespace vv::platform
