// SPDX-License-Identifier: MIT
// Selection bits and tags of the object table.  The kind is a plain 16-bit
// key here; records of other kinds are skipped, never changed.
#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "scene/table_room.h"
#include "vivavoru61.h"

namespace {

// A mask without any of its low 16 bits set means the lowest selection bit.
uint16_t selection_mask(int32_t mask) {
    uint16_t m = static_cast<uint16_t>(mask);
    return m ? m : 1;
}

// Bytes of a record that the selection operations touch: kind, select_bits
// and tag.
constexpr int64_t touched = vv::obj::tag + 2;

// Walks records 0 .. count - 1 in order, up to the end of the library's
// table.
template <class Visit>
void each_record(const void *table, int32_t count, int32_t size, Visit visit) {
    const int32_t n = vv::table_room(table).records(count, size, touched);
    for (int32_t i = 0; i < n; ++i)
        if (!visit(i, vv::at_offset<unsigned char>(table, static_cast<int64_t>(i) * size)))
            return;
}

}  // namespace

extern "C" {

VV_API void VV_CALL object_clear_bit(void *table, int32_t count, int32_t size, int32_t start,
                                     int32_t kind, int32_t mask) {
    if (!table) return;
    const uint16_t key = static_cast<uint16_t>(kind);
    const uint16_t keep = static_cast<uint16_t>(~selection_mask(mask));
    auto clear = [&](int32_t, unsigned char *rec) {
        if (vv::load_u16(rec, vv::obj::kind) == key)
            vv::store_u16(rec, vv::obj::select_bits,
                          static_cast<uint16_t>(vv::load_u16(rec, vv::obj::select_bits) & keep));
        return true;
    };
    if (start == -1) {
        each_record(table, count, size, clear);
    } else if (vv::table_room(table).holds_record(start, size, touched)) {
        clear(start, vv::at_offset<unsigned char>(table, static_cast<int64_t>(start) * size));
    }
}

VV_API int32_t VV_CALL object_get_selected(const void *table, int32_t count, int32_t size,
                                           int32_t *out, int32_t room, int32_t kind,
                                           int32_t mask) {
    if (!table || !out || room < 1) return 0;
    const uint16_t key = static_cast<uint16_t>(kind);
    const uint16_t m = selection_mask(mask);
    int32_t stored = 0;
    each_record(table, count, size, [&](int32_t i, unsigned char *rec) {
        if (vv::load_u16(rec, vv::obj::kind) == key &&
            (vv::load_u16(rec, vv::obj::select_bits) & m) != 0)
            out[stored++] = i;
        return stored < room;
    });
    return stored;
}

VV_API void VV_CALL object_set_selected_char(void *table, int32_t count, int32_t size,
                                             const void *source) {
    if (!table || !source) return;
    each_record(table, count, size, [&](int32_t i, unsigned char *rec) {
        const int64_t off = static_cast<int64_t>(i) * size + vv::obj::tag;
        uint16_t tag = vv::load_u16(vv::at_offset<const unsigned char>(source, off), 0);
        vv::store_u16(rec, vv::obj::tag, tag);
        return true;
    });
}

VV_API void VV_CALL object_set_selected_int(void *table, int32_t count, int32_t size,
                                            const uint16_t *values) {
    if (!table || !values) return;
    each_record(table, count, size, [&](int32_t i, unsigned char *rec) {
        vv::store_u16(rec, vv::obj::tag, values[i]);
        return true;
    });
}

}  // extern "C"
