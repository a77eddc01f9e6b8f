// SPDX-License-Identifier: MIT
// Clipping of plate and vector records: the wrappers look the record's
// point indices up in the display list's point table and clip the points.
#include <cstdint>
#include <cstdlib>

#include "internal/limits.h"
#include "internal/object_layout.h"
#include "internal/record_io.h"
#include "scene/table_room.h"
#include "vivavoru61.h"

namespace {

// The plate wrappers gather a plate's point records in a table of the call,
// on the stack (vv::plate_stack_corners), so plate clippings on different
// threads never share one.  A plate of more vertices than it holds gets a
// table from the heap for the call.
constexpr int32_t plate_table_room = vv::plate_stack_corners;

template <class Out, class Clip>
int32_t clip_plate(const displist *dl, const void *plate, Out *out, int32_t *depths, Clip clip) {
    if (!dl || !plate) return 0;
    // The vertex indices must lie inside a record of the display list's
    // object_size; a count that claims more is not read.  A record without
    // room for one index is passed over before its count is read, as it may
    // not even hold the count (a record of 20 to 23 bytes from a scene file).
    const int64_t room = (static_cast<int64_t>(dl->object_size) - static_cast<int64_t>(vv::obj::vertex_index)) / 4;
    if (room <= 0) return 0;
    const int32_t count = vv::load_i32(plate, vv::obj::vertex_count);
    if (count <= 0 || count > room) return 0;
    point_rec *table[plate_table_room];
    point_rec **list = table;
    if (count > plate_table_room) {
        list = static_cast<point_rec **>(std::malloc(sizeof(point_rec *) * static_cast<size_t>(count)));
        if (!list) return 0;
    }
    int32_t result = 0;
    int32_t k = 0;
    const vv::point_view pts(dl);
    for (; k < count; ++k) {
        list[k] = pts.named(vv::load_i32(plate, vv::obj::vertex_index + 4 * static_cast<size_t>(k)));
        if (!list[k]) break;
    }
    if (k == count) result = clip(dl, list, count, out, depths, 1);
    if (list != table) std::free(list);
    return result;
}

template <class Out, class Clip>
int32_t clip_vector(const displist *dl, const void *vector, Out *out, int32_t *depths, Clip clip) {
    // A record smaller than a vector holds no indices to read.
    if (!dl || !vector || dl->object_size < vv::obj::vector_size) return 0;
    const vv::point_view pts(dl);
    point_rec *list[2] = {pts.named(vv::load_i32(vector, vv::obj::from_index)),
                          pts.named(vv::load_i32(vector, vv::obj::to_index))};
    if (!list[0] || !list[1]) return 0;
    return clip(dl, list, 2, out, depths, 0);
}

}  // namespace

extern "C" {

VV_API int32_t VV_CALL disp_clip_plate(const displist *dl, const void *plate, clip_point *out,
                                       int32_t *depths) {
    return clip_plate(dl, plate, out, depths, disp_clipObject);
}

VV_API int32_t VV_CALL disp_clip_vector(const displist *dl, const void *vector, clip_point *out,
                                        int32_t *depths) {
    return clip_vector(dl, vector, out, depths, disp_clipObject);
}

VV_API int32_t VV_CALL disp_clip_plate_slow(const displist *dl, const void *plate,
                                            clip_vertex *out, int32_t *depths) {
    return clip_plate(dl, plate, out, depths, disp_clipObject_slow);
}

VV_API int32_t VV_CALL disp_clip_vector_slow(const displist *dl, const void *vector,
                                             clip_vertex *out, int32_t *depths) {
    return clip_vector(dl, vector, out, depths, disp_clipObject_slow);
}

}  // extern "C"
