// SPDX-License-Identifier: MIT
// The blocks of a scene file: a 4-byte count and the records in their
// stored form, which is their memory on a little-endian build and their
// fields turned around on a big-endian one (stored_order.h).  Shared by the
// table operations and the scene loader, which reads both blocks before it
// changes the display list.
#pragma once

#include <cstdint>

#include "internal/record_io.h"
#include "scene/stored_order.h"
#include "vivavoru61.h"

namespace vv::scene_file {

constexpr int64_t header_bytes = 220;
constexpr int64_t point_bytes = sizeof(point_rec);

// The largest records part of a block, so that a block's size, 4 + count x
// size, is always a positive 32-bit result.
constexpr int64_t max_block_records = INT32_MAX - 4;

// True when write_block would write the block: count and size make a valid
// block and its records lie in the table.
bool block_writable(const void *table, int32_t count, int64_t size);

// Writes count and count records of size bytes.  False, with nothing
// written, when the block is not one the loader would accept or its records
// do not lie in the table's block; false when a write fails or is short.
bool write_block(vv_file file, const void *table, int32_t count, int64_t size, record_kind kind);

// Reads a block of records of size bytes into a new table of exactly the
// count read (null for 0), entered in the capacity registry.  False, with nothing left allocated,
// on a short read, a negative count, a negative size with records, a block
// larger than max_block_records or than the file holds, or memory that
// cannot be had.
bool read_block(vv_file file, int64_t size, record_kind kind, void **table, int32_t *count);

// The size of a block of count records of size bytes, 4 + count x size.
int32_t block_size(int32_t count, int64_t size);

using vv::get_le32;
using vv::put_le32;

}  // namespace vv::scene_file
