// SPDX-License-Identifier: MIT
#include "platform/thread_blocks.h"

#include <cstdlib>

namespace vv::platform {

namespace {

constexpr size_t kinds = static_cast<size_t>(thread_block::kinds);

// The blocks of one thread, released by the thread's exit.  The pointers
// live in the thread's own storage; the blocks come from malloc, so a
// thread costs no thread-local memory beyond them until it asks for one.
struct blocks {
    void *block[kinds] = {};
    ~blocks() {
        for (void *b : block) std::free(b);
    }
};

thread_local blocks this_thread;

}  // namespace

void *thread_block_of(thread_block kind, size_t bytes) {
    void *&b = this_thread.block[static_cast<size_t>(kind)];
    if (!b) b = std::malloc(bytes);
    return b;
}

}  // namespace vv::platform
