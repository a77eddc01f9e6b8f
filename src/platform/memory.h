// What the allocator knows about a block.  The tables of the library do not
// record their capacity, but they come from malloc, and the allocator can
// tell how many bytes a block really holds; that is what keeps additions and
// loads from writing past a table a host sized too small.
#pragma once

#include <cstddef>

namespace vv::platform {

// Usable bytes of a block returned by malloc (0 for null).
size_t usable_size(const void *block);

}  // namespace vv::platform
