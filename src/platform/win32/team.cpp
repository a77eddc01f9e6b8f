// SPDX-License-Identifier: MIT
// The team on Win32 threads.  Windows XP has no condition variables: each
// worker waits on an event of its own, and the last one to finish a job
// sets the team's done event.
#include "platform/team.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace vv::platform {

struct team;

namespace {

struct member_slot {
    team *t;
    int32_t member;
    HANDLE go;      // auto-reset: one job, or the end
    HANDLE thread;
};

}  // namespace

struct team {
    HANDLE done = nullptr;  // auto-reset
    volatile LONG remaining = 0;
    volatile LONG quit = 0;
    team_job job = nullptr;
    void *context = nullptr;
    int32_t workers = 0;
    int32_t started = 0;
    member_slot *slots = nullptr;
};

namespace {

DWORD WINAPI worker_main(LPVOID arg) {
    member_slot *s = static_cast<member_slot *>(arg);
    team *t = s->t;
    for (;;) {
        WaitForSingleObject(s->go, INFINITE);
        // The wait orders this read after the store that came before SetEvent.
        if (t->quit) break;
        t->job(t->context, s->member);
        if (InterlockedDecrement(&t->remaining) == 0) SetEvent(t->done);
    }
    return 0;
}

void stop(team *t) {
    InterlockedExchange(&t->quit, 1);
    for (int32_t i = 0; i < t->started; ++i) SetEvent(t->slots[i].go);
    for (int32_t i = 0; i < t->started; ++i) {
        WaitForSingleObject(t->slots[i].thread, INFINITE);
        CloseHandle(t->slots[i].thread);
    }
    if (t->slots)
        for (int32_t i = 0; i < t->workers; ++i)
            if (t->slots[i].go) CloseHandle(t->slots[i].go);
    if (t->done) CloseHandle(t->done);
    std::free(t->slots);
    t->~team();
    std::free(t);
}

}  // namespace

team *team_create(int32_t workers) {
    if (workers < 1) return nullptr;
    void *memory = std::malloc(sizeof(team));
    if (!memory) return nullptr;
    team *t = new (memory) team;
    t->workers = workers;
    t->slots = static_cast<member_slot *>(std::calloc(static_cast<size_t>(workers), sizeof(member_slot)));
    t->done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!t->slots || !t->done) {
        if (!t->slots) t->workers = 0;
        stop(t);
        return nullptr;
    }
    for (int32_t i = 0; i < workers; ++i) {
        member_slot &s = t->slots[i];
        s.t = t;
        s.member = i + 1;
        s.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!s.go) break;
        s.thread = CreateThread(nullptr, 0, worker_main, &s, 0, nullptr);
        if (!s.thread) break;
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
    InterlockedExchange(&t->remaining, members - 1);
    // Only the members of this job are woken; the others sleep on.
    for (int32_t i = 0; i < members - 1; ++i) SetEvent(t->slots[i].go);
    job(context, 0);
    WaitForSingleObject(t->done, INFINITE);
}

void team_destroy(team *t) {
    if (t) stop(t);
}

int32_t processor_count() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const DWORD n = info.dwNumberOfProcessors;
    return n < 1 ? 1 : n > 1024 ? 1024 : static_cast<int32_t>(n);
}

}  // namespace vv::platform
