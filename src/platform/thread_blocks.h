// SPDX-License-Identifier: MIT
// Memory that belongs to the calling thread: work tables too large for the
// stack, and the copy of the geometry-file prefix that geom_set_prefix hands
// back.  Each thread has one block of each kind, allocated (uncleared) on
// its first request and released when the thread ends, so threads never
// share one and nothing is allocated again on later calls.
#pragma once

#include <cstddef>

namespace vv::platform {

enum class thread_block { scan_tables, geom_prefix, kinds };

// The calling thread's block of this kind, `bytes` long (every request of
// one kind asks the same size); null when it cannot be allocated.  A call
// of the library looks it up once, never per line or pixel.
void *thread_block_of(thread_block kind, size_t bytes);

}  // namespace vv::platform
