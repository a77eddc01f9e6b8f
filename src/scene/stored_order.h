// SPDX-License-Identifier: MIT
// Records between memory and their stored form.  A point is thirteen 32-bit
// fields; an object record is the common header (four 16-bit fields, three
// 32-bit ones) and the tail of its kind: a plate's count, shade and vertex
// indices (32-bit words to the end of the record), a vector's two indices, a
// text's anchor before its characters.  Bytes to which the library gives no
// meaning (the rest of a vector or text record, the bytes past a plate's
// last whole word, everything after the header of any other kind) are
// stored as they lie, on every build.  A record too small for a field
// (blocks take records from 0 bytes) keeps the bytes it has of it as they
// lie.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vv::scene_file {

enum class record_kind { point, object };

// Turns every field of count records of size bytes around, in place: from
// memory order into the other byte order (turned false), or back from it
// (turned true, which the object kind selecting the tail is read in).  The
// file operations call it only where memory order is not the stored order.
void swap_records(void *records, size_t count, size_t size, record_kind kind, bool turned);

}  // namespace vv::scene_file
