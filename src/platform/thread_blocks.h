// SPDX-License-Identifier: MIT
// Memory that belongs to the calling thread.  Each thread has one block in
// each of a few numbered slots, allocated (uncleared) on its first request
// and released when the thread ends, so threads never share one and
// nothing is allocated again on later calls.  Which caller keeps what in
// which slot is the callers' business (internal/thread_slots.h).
#pragma once

#include <cstddef>

namespace vv::platform {

// How many slots every thread has.
constexpr size_t thread_block_slots = 4;

// The calling thread's block in slot (below thread_block_slots), `bytes`
// long (every request of one slot asks the same size); null when it cannot
// be allocated.  A call of the library looks it up once, never per line or
// pixel.
void *thread_block_of(size_t slot, size_t bytes);

}  // namespace vv::platform
