// SPDX-License-Identifier: MIT
// Where a table's records may lie: the one capacity rule of the table
// operations and of every per-frame walk over a table.
//
// A table the library allocated (capacity_registry.h) holds what was
// allocated for it: a count beyond it is capped, and an index beyond it
// names no record.  Any other table is the host's and is taken at its word,
// as the host keeps within its own capacity; the library asks nobody about
// it.  One lookup when the room is made, none per record.
#pragma once

#include <cstdint>

#include "internal/capacity_registry.h"
#include "vivavoru61.h"

namespace vv {

class table_room {
public:
    explicit table_room(const void *table) : bytes_(known_bytes(block_kind::table, table)) {}

    // True when the library allocated the table and knows its size.
    bool known() const { return bytes_ >= 0; }

    // True when the span bytes at byte offset off may be touched: they lie
    // in the library's table, or the table is the host's and off is not
    // negative.
    bool holds(int64_t off, int64_t span) const {
        return off >= 0 && span >= 0 && (bytes_ < 0 || off <= bytes_ - span);
    }

    // True when record index of size bytes may be touched by an operation
    // that touches its first span bytes: they lie in the record, and the
    // record in the table.
    bool holds_record(int64_t index, int64_t size, int64_t span) const {
        return size >= span && holds(index * size, size);
    }

    // How many of the records 0 .. count - 1 of size bytes may be visited by
    // an operation that touches their first span bytes: count (0 when count
    // is negative), capped to the records that lie in the library's table.
    int32_t records(int32_t count, int64_t size, int64_t span) const {
        // Records smaller than the bytes an operation touches hold none of
        // its fields (no record of the library's kinds is that small).
        if (count <= 0 || size < 0 || size < span) return 0;
        if (bytes_ < 0) return count;
        if (size > bytes_) return 0;
        if (size == 0) return count;
        const int64_t fit = bytes_ / size;
        return fit < count ? static_cast<int32_t>(fit) : count;
    }

    int32_t records(int32_t count, int64_t size) const { return records(count, size, size); }

private:
    int64_t bytes_;  // -1: the host's table
};

// The point table of a display list as the per-frame operations read it,
// made once per call: an index names a point when it is below point_count
// and within the table.
struct point_view {
    point_rec *points;
    int32_t count;  // indices 0 .. count - 1 name points

    explicit point_view(const displist *dl) : points(dl->points), count(dl->point_count) {
        constexpr int64_t record = sizeof(point_rec);
        const int64_t bytes = known_bytes(block_kind::table, points);
        if (bytes >= 0 && count > 0 && count * record > bytes)
            count = static_cast<int32_t>(bytes / record);
    }

    point_rec *named(int32_t index) const {
        return points && index >= 0 && index < count ? points + index : nullptr;
    }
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

// Shade accumulation of point_distribute over the records 0 .. room - 1 of
// a table, room being what the caller looked up: other indices are passed
// over.
void distribute_shade(point_rec *table, int32_t room, const int32_t *indices, int32_t n,
                      int32_t shade);

}  // namespace vv
