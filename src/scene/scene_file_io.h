// The blocks of a scene file: a 4-byte count and the records as they lie in
// memory.  Shared by the table operations and the scene loader, which reads
// both blocks before it changes the display list.
#pragma once

#include <bit>
#include <cstdint>

#include "vivavoru61.h"

namespace vv::scene_file {

// Records are stored as they lie in memory and counts as plain words; the
// stored form is little-endian, so is the memory of every supported target.
static_assert(std::endian::native == std::endian::little);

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
bool write_block(vv_file file, const void *table, int32_t count, int64_t size);

// Reads a block of records of size bytes into a new table of exactly the
// count read (null for 0), entered in the capacity registry.  False, with nothing left allocated,
// on a short read, a negative count, a negative size with records, a block
// larger than max_block_records or than the file holds, or memory that
// cannot be had.
bool read_block(vv_file file, int64_t size, void **table, int32_t *count);

// The size of a block of count records of size bytes, 4 + count x size.
int32_t block_size(int32_t count, int64_t size);

inline void put_le32(unsigned char *b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}
inline uint32_t get_le32(const unsigned char *b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace vv::scene_file
