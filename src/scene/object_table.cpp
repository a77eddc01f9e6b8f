// SPDX-License-Identifier: MIT
// The object table: allocation and the generation of plates, vectors and
// texts.  Records are object_size bytes and may start at any byte offset,
// so every field goes through record_io.h.
#include <cstring>

#include "internal/arith.h"
#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "platform/text.h"
#include "scene/table_room.h"
#include "vivavoru61.h"

namespace {

// The record that the next generation writes, or null when it may not be
// written: the whole record must lie in the table (when the library knows
// it) and the kind's tail of need bytes must fit into size.
unsigned char *next_record(void *table, int32_t count, int32_t size, int64_t need) {
    if (size < need) return nullptr;
    if (!vv::table_room(table).holds_record(count, size, size)) return nullptr;
    return vv::at_offset<unsigned char>(table, static_cast<int64_t>(count) * size);
}

// The common header of a generated record; the tag is set by the plate
// alone, and depth_key waits for the depth pass.
void write_header(unsigned char *rec, int32_t kind, int32_t value1, int32_t value2) {
    vv::store_u16(rec, vv::obj::kind, static_cast<uint16_t>(kind));
    vv::store_u16(rec, vv::obj::select_bits, 0);
    vv::store_i32(rec, vv::obj::value1, value1);
    vv::store_i32(rec, vv::obj::value2, value2);
}

int32_t appended(int32_t *count) {
    int32_t index = *count;
    *count = vv::wadd(index, 1);
    return index;
}

}  // namespace

extern "C" {

VV_API int32_t VV_CALL object_init(void **ref, int32_t n, int32_t size) {
    if (!ref) return 0;
    int64_t bytes = vv::table_bytes(n, size);
    *ref = bytes < 0 ? nullptr : vv::allocate_table(static_cast<size_t>(bytes));
    return *ref ? 1 : 0;
}

VV_API void VV_CALL object_reset(void **ref, int32_t *count, int32_t keep) {
    if (!ref || !count) return;
    *count = 0;
    if (keep == 0) {
        vv::release_table(*ref);
        *ref = nullptr;
    }
}

VV_API void *VV_CALL object_get_ptr(void *table, int32_t i, int32_t size) {
    if (!table) return nullptr;
    const vv::table_room room(table);
    if (room.known() && !room.holds_record(i, size, size)) return nullptr;
    return vv::at_offset<void>(table, static_cast<int64_t>(i) * size);
}

VV_API int32_t VV_CALL object_gen_text(void *table, int32_t *count, int32_t size,
                                       int32_t value1, int32_t anchor, const char *text,
                                       int32_t value2, int32_t kind) {
    if (anchor == -1 || !table || !count) return 0;
    // Measured before anything is copied, so a text too long for the record
    // is refused rather than cut or written past the record.
    size_t length = text ? vv::platform::text_length(text) : 0;
    unsigned char *rec = next_record(table, *count, size,
                                     static_cast<int64_t>(vv::obj::text) + 1 +
                                         static_cast<int64_t>(length));
    if (!rec) return 0;
    write_header(rec, kind, value1, value2);
    char *dest = reinterpret_cast<char *>(rec + vv::obj::text);
    if (text)
        vv::platform::text_copy(dest, text, length);
    else
        *dest = '\0';
    vv::store_i32(rec, vv::obj::anchor_index, anchor);
    return appended(count);
}

VV_API int32_t VV_CALL object_gen_plate(void *table, int32_t *count, int32_t size,
                                        int32_t value1, const int32_t *indices, int32_t n,
                                        int32_t value2, int32_t kind, int32_t tag) {
    if (!table || !count) return 0;
    const uint32_t m = static_cast<uint32_t>(n) & 0xFFFFu;
    unsigned char *rec =
        next_record(table, *count, size, static_cast<int64_t>(vv::obj::vertex_index) + 4 * m);
    if (!rec || (m && !indices)) return 0;
    write_header(rec, kind, value1, value2);
    // Indices are kept as given, -1 included; the record stores them in the
    // same little-endian form as the host's array.
    if (m) std::memcpy(rec + vv::obj::vertex_index, indices, 4 * m);
    vv::store_i32(rec, vv::obj::vertex_count, static_cast<int32_t>(m));
    vv::store_u16(rec, vv::obj::tag, static_cast<uint16_t>(tag));
    return appended(count);
}

VV_API int32_t VV_CALL object_gen_vector(void *table, int32_t *count, int32_t size,
                                         int32_t value1, int32_t a, int32_t b, int32_t value2,
                                         int32_t kind) {
    if (a == -1 || b == -1 || !table || !count) return 0;
    unsigned char *rec = next_record(table, *count, size, vv::obj::vector_size);
    if (!rec) return 0;
    write_header(rec, kind, value1, value2);
    // The smaller index first: a line entered in either direction gives the
    // same record.
    vv::store_i32(rec, vv::obj::from_index, a < b ? a : b);
    vv::store_i32(rec, vv::obj::to_index, a < b ? b : a);
    return appended(count);
}

}  // extern "C"
