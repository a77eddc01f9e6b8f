#include "scene/stored_order.h"

#include <initializer_list>

#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "vivavoru61.h"

namespace vv::scene_file {

namespace {

constexpr size_t point_words = 13;

void swap_words(unsigned char *rec, size_t from, size_t end) {
    for (size_t off = from; off + 4 <= end; off += 4) swap_u32(rec, off);
}

void swap_object(unsigned char *rec, size_t size, bool turned) {
    uint16_t kind = load_u16(rec, obj::kind);
    if (turned) kind = uint16_t(kind >> 8 | kind << 8);
    for (size_t off : {obj::kind, obj::select_bits, obj::tag, obj::reserved}) swap_u16(rec, off);
    for (size_t off : {obj::depth_key, obj::value1, obj::value2}) swap_u32(rec, off);
    switch (kind) {
        case OBJ_PLATE: swap_words(rec, obj::vertex_count, size); break;
        case OBJ_VECTOR: swap_words(rec, obj::from_index, obj::vector_size); break;
        case OBJ_TEXT: swap_u32(rec, obj::anchor_index); break;
        default: break;
    }
}

}  // namespace

void swap_records(void *records, size_t count, size_t size, record_kind kind, bool turned) {
    auto *rec = static_cast<unsigned char *>(records);
    for (size_t i = 0; i < count; ++i, rec += size) {
        if (kind == record_kind::point)
            swap_words(rec, 0, 4 * point_words);
        else
            swap_object(rec, size, turned);
    }
}

}  // namespace vv::scene_file
