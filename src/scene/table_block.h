// Where a table's records may lie.  The point and object tables do not
// record their capacity, but every table the library works on is a malloc
// block (point_init, object_init, the scene loader, or the host's own
// malloc), and the allocator knows how many bytes the block holds.  Every
// operation that writes or reads records by index or count first asks
// whether the record lies inside that block, so a count or an index beyond
// the capacity is refused instead of reaching past the table.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace vv {

class table_block {
public:
    explicit table_block(const void *table)
        : bytes_(static_cast<int64_t>(platform::usable_size(table))) {}

    // True when the span bytes starting at byte offset off lie in the block.
    bool holds(int64_t off, int64_t span) const {
        return off >= 0 && span >= 0 && off <= bytes_ - span;
    }

    // True when record index of size bytes lies wholly in the block; a record
    // is taken as at least span bytes long, the bytes an operation touches.
    bool holds_record(int64_t index, int64_t size, int64_t span) const {
        return holds(index * size, size > span ? size : span);
    }

private:
    int64_t bytes_;
};

// Address of the byte at offset off from table, formed without pointer
// arithmetic so that an index beyond the table is a plain (unused) address
// rather than undefined behaviour.
template <class T>
inline T *at_offset(const void *table, int64_t off) {
    return reinterpret_cast<T *>(reinterpret_cast<uintptr_t>(table) +
                                 static_cast<uintptr_t>(static_cast<uint64_t>(off)));
}

// Size in bytes of a table of n records of size bytes, or -1 when n or size
// is negative or the product does not fit an allocation on this platform.
inline int64_t table_bytes(int64_t n, int64_t size) {
    if (n < 0 || size < 0) return -1;
    int64_t bytes = n * size;  // both below 2^31: no overflow in 64 bits
    if (static_cast<uint64_t>(bytes) > static_cast<uint64_t>(PTRDIFF_MAX)) return -1;
    return bytes;
}

}  // namespace vv
