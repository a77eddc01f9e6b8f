// SPDX-License-Identifier: MIT
#include "scene/stored_order.h"

#include <initializer_list>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "vivavoru61.h"

namespace vv::scene_file {

namespace {

constexpr size_t point_words = 13;

// Records may be smaller than any layout (a block takes records from 0
// bytes): a field is turned only where it lies wholly inside the record.
void swap_half(unsigned char *rec, size_t off, size_t size) {
    if (off + 2 <= size) swap_u16(rec, off);
}
void swap_words(unsigned char *rec, size_t from, size_t end, size_t size) {
    if (end > size) end = size;
    for (size_t off = from; off + 4 <= end; off += 4) swap_u32(rec, off);
}

void swap_object(unsigned char *rec, size_t size, bool turned) {
    if (size < 2) return;
    uint16_t kind = load_u16(rec, obj::kind);
    if (turned) kind = uint16_t(kind >> 8 | kind << 8);
    for (size_t off : {obj::kind, obj::select_bits, obj::tag, obj::reserved}) swap_half(rec, off, size);
    swap_words(rec, obj::depth_key, obj::header_size, size);
    switch (kind) {
        case OBJ_PLATE: swap_words(rec, obj::vertex_count, size, size); break;
        case OBJ_VECTOR: swap_words(rec, obj::from_index, obj::vector_size, size); break;
        case OBJ_TEXT: swap_words(rec, obj::anchor_index, obj::text, size); break;
        default: break;
    }
}

}  // namespace

void swap_records(void *records, size_t count, size_t size, record_kind kind, bool turned) {
    if (size == 0) return;  // records of no bytes have no fields
    auto *rec = static_cast<unsigned char *>(records);
    for (size_t i = 0; i < count; ++i, rec += size) {
        if (kind == record_kind::point)
            swap_words(rec, 0, 4 * point_words, size);
        else
            swap_object(rec, size, turned);
    }
}

}  // namespace vv::scene_file
