// SPDX-License-Identifier: MIT
// Where a polygon call keeps its work tables.
//
// Nothing of them outlives a call, so every call may have its own: the
// ordinary polygon (a clipped plate of four vertices, zb_stack_vertices)
// keeps them on the stack, and a larger one uses tables that belong to the
// calling thread, allocated on its first large polygon and released when the
// thread ends.  Different threads therefore never share a table, the stack
// stays small (a host thread may have little of it), and the thread's table
// is looked up once per call, never per line or pixel.
#pragma once

#include <cstdint>

#include "internal/limits.h"
#include "internal/thread_slots.h"

namespace vv {

// The largest polygon whose tables live on the stack is zb_stack_vertices
// (internal/limits.h).

// The calling thread's tables of type Tables (plain records, used as the
// allocator leaves them), or null when they cannot be allocated.
template <class Tables>
Tables *zb_thread_tables() {
    return static_cast<Tables *>(platform::thread_block_of(scan_tables_slot, sizeof(Tables)));
}

}  // namespace vv
