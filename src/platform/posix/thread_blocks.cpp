// SPDX-License-Identifier: MIT
#include "platform/thread_blocks.h"

#include <cstdlib>

namespace vv::platform {

namespace {

// The blocks of one thread, released by the thread's exit.  The pointers
// live in the thread's own storage; the blocks come from malloc, so a
// thread costs no thread-local memory beyond them until it asks for one.
struct blocks {
    void *block[thread_block_slots] = {};
    ~blocks() {
        for (void *b : block) std::free(b);
    }
};

thread_local blocks this_thread;

}  // namespace

void *thread_block_of(size_t slot, size_t bytes) {
    if (slot >= thread_block_slots) return nullptr;
    void *&b = this_thread.block[slot];
    if (!b) b = std::malloc(bytes);
    return b;
}

}  // namespace vv::platform
