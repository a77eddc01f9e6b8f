// SPDX-License-Identifier: MIT
#include "allocation/failing_allocator.h"

#include <cstdlib>

extern "C" {
// The linker's wrap option sends each malloc, calloc and realloc of the wrapped objects to the
// wrappers below, which return null or pass the call on to these real allocators.
void *__real_malloc(size_t bytes);
void *__real_calloc(size_t n, size_t bytes);
void *__real_realloc(void *block, size_t bytes);
}

namespace {

bool armed = false;
long fail_at = 0;
long seen = 0;

bool fail_now() {
    if (!armed) return false;
    return ++seen == fail_at;
}

}  // namespace

namespace failing_allocator {

void arm(long n) {
    fail_at = n;
    seen = 0;
    armed = true;
}

long disarm() {
    armed = false;
    // The failed request is counted too, so a result below n means the failure was never reached.
    return seen;
}

}  // namespace failing_allocator

extern "C" {

void *__wrap_malloc(size_t bytes) { return fail_now() ? nullptr : __real_malloc(bytes); }

void *__wrap_calloc(size_t n, size_t bytes) {
    return fail_now() ? nullptr : __real_calloc(n, bytes);
}

void *__wrap_realloc(void *block, size_t bytes) {
    return fail_now() ? nullptr : __real_realloc(block, bytes);
}

}  // extern "C"
