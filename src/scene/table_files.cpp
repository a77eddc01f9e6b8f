// SPDX-License-Identifier: MIT
// Point and object tables in a file: a count, then the records.
#include <cstdlib>
#include <cstring>

#include "internal/arith.h"
#include "internal/record_io.h"
#include "platform/files.h"
#include "scene/scene_file_io.h"
#include "scene/table_room.h"
#include "vivavoru61.h"

namespace vv::scene_file {

namespace {

// What a block's count and record size may be, for reading and writing
// alike: records of any size from 0 bytes, as long as the block's size
// 4 + count x size stays a positive 32-bit value.  Without records the
// size is never used, so any size will do.
bool valid_block(int64_t count, int64_t size) {
    if (count < 0) return false;
    if (count == 0) return true;
    return size >= 0 && count * size <= max_block_records;
}

// Where the file cannot tell its length (a pipe, a socket), the records come
// in chunks and the table grows with them, doubling from the first chunk.
// A count that claims more than arrives then costs at most twice the bytes
// that did arrive, never an allocation of the claimed size up front.
constexpr size_t first_chunk = size_t(1) << 20;

void *read_growing(vv_file file, size_t bytes) {
    unsigned char *table = nullptr;
    size_t have = 0;
    while (have < bytes) {
        size_t room = have == 0 ? first_chunk : have * 2;
        if (room > bytes) room = bytes;
        void *grown = std::realloc(table, room);
        if (!grown) break;
        table = static_cast<unsigned char *>(grown);
        if (platform::file_read(file, table + have, room - have) < room - have) break;
        have = room;
    }
    if (have == bytes) return table;
    std::free(table);
    return nullptr;
}

// Where memory order is not the stored order, the records go out through a
// buffer of whole records, turned around there: the host's table is not
// changed by a save.
bool write_swapped(vv_file file, const void *table, size_t count, size_t size, record_kind kind) {
    constexpr size_t chunk_bytes = size_t(1) << 16;
    size_t per_chunk = size < chunk_bytes ? chunk_bytes / size : 1;
    if (per_chunk > count) per_chunk = count;
    auto *buffer = static_cast<unsigned char *>(std::malloc(per_chunk * size));
    if (!buffer) return false;
    auto *from = static_cast<const unsigned char *>(table);
    bool ok = true;
    for (size_t done = 0; ok && done < count; done += per_chunk) {
        size_t n = count - done < per_chunk ? count - done : per_chunk;
        std::memcpy(buffer, from + done * size, n * size);
        swap_records(buffer, n, size, kind, false);
        ok = platform::file_write(file, buffer, n * size);
    }
    std::free(buffer);
    return ok;
}

}  // namespace

int32_t block_size(int32_t count, int64_t size) {
    return wadd(4, low32(int64_t(count) * size));
}

bool block_writable(const void *table, int32_t count, int64_t size) {
    if (!valid_block(count, size)) return false;
    // Records need a table, also records of 0 bytes: the loader gives such
    // a block a table, so a null one with records is no table it could
    // have read.
    if (count == 0) return true;
    return table && table_room(table).holds(0, count * size);
}

bool write_block(vv_file file, const void *table, int32_t count, int64_t size, record_kind kind) {
    if (!block_writable(table, count, size)) return false;
    int64_t bytes = int64_t(count) * size;
    unsigned char head[4];
    put_le32(head, uint32_t(count));
    if (!platform::file_write(file, head, sizeof head)) return false;
    if (bytes == 0) return true;
    if constexpr (memory_is_stored_order) return platform::file_write(file, table, size_t(bytes));
    return write_swapped(file, table, size_t(count), size_t(size), kind);
}

bool read_block(vv_file file, int64_t size, record_kind kind, void **table, int32_t *count) {
    *table = nullptr;
    *count = 0;
    unsigned char head[4];
    if (platform::file_read(file, head, sizeof head) < sizeof head) return false;
    int32_t n = int32_t(get_le32(head));
    if (!valid_block(n, size)) return false;
    if (n == 0) return true;

    // A regular file tells how much is left: a count needing more is refused
    // before anything is allocated, and the table is allocated once.
    size_t bytes = size_t(n * size);
    int64_t remaining = platform::file_remaining(file);
    void *records;
    if (bytes == 0) {
        // Records of 0 bytes still get a table: a count above 0 comes with
        // a reference that is not null.
        records = std::malloc(1);
        if (!records) return false;
    } else if (remaining >= 0) {
        if (int64_t(bytes) > remaining) return false;
        records = std::malloc(bytes);
        if (!records) return false;
        if (platform::file_read(file, records, bytes) < bytes) {
            std::free(records);
            return false;
        }
    } else {
        records = read_growing(file, bytes);
        if (!records) return false;
    }
    if constexpr (!memory_is_stored_order) swap_records(records, size_t(n), size_t(size), kind, true);
    if (!remember_block(block_kind::table, records, bytes)) {
        std::free(records);
        return false;
    }
    *table = records;
    *count = n;
    return true;
}

}  // namespace vv::scene_file

extern "C" {

VV_API int32_t VV_CALL point_save(const point_rec *table, int32_t count, vv_file file) {
    namespace sf = vv::scene_file;
    if (!sf::write_block(file, table, count, sf::point_bytes, sf::record_kind::point)) return 0;
    return sf::block_size(count, sf::point_bytes);
}

VV_API int32_t VV_CALL point_open(point_rec **ref, int32_t *count, vv_file file) {
    namespace sf = vv::scene_file;
    if (!ref || !count) return 0;
    // Read into a new table: the host's table and count stay as they were
    // until the whole block is in.
    void *table;
    int32_t n;
    if (!sf::read_block(file, sf::point_bytes, sf::record_kind::point, &table, &n)) return 0;
    point_reset(ref, count, 0);
    *ref = static_cast<point_rec *>(table);
    *count = n;
    return sf::block_size(n, sf::point_bytes);
}

VV_API int32_t VV_CALL object_save(const void *table, int32_t count, int32_t size, vv_file file) {
    namespace sf = vv::scene_file;
    if (!sf::write_block(file, table, count, size, sf::record_kind::object)) return 0;
    return sf::block_size(count, size);
}

VV_API int32_t VV_CALL object_open(void **ref, int32_t *count, int32_t size, vv_file file) {
    namespace sf = vv::scene_file;
    if (!ref || !count) return 0;
    void *table;
    int32_t n;
    if (!sf::read_block(file, size, sf::record_kind::object, &table, &n)) return 0;
    object_reset(ref, count, 0);
    *ref = table;
    *count = n;
    return sf::block_size(n, size);
}

}  // extern "C"
