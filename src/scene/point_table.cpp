// SPDX-License-Identifier: MIT
// The point table: allocation, additions and the per-frame shade
// accumulators.
#include "internal/arith.h"
#include "scene/table_room.h"
#include "vivavoru61.h"

namespace {

// Points are appended at the count, and each one gathers shade from the plates that use it. The
// sum and the number of contributions are kept apart and start over with point_reset_shade. Index
// checks go by the room of the table's block, not by the point count, which most of these
// functions never see.
constexpr int64_t record = sizeof(point_rec);

}  // namespace

namespace vv {

// A repeated index counts each time: indices {2, -1, 2} with shade 10 add 20 to point 2's sum and
// 2 to its count, and -1 is skipped.
void distribute_shade(point_rec *table, int32_t room, const int32_t *indices, int32_t n,
                      int32_t shade) {
    for (int32_t k = 0; k < n; ++k) {
        int32_t i = indices[k];
        if (i < 0 || i >= room) continue;
        point_rec *p = table + i;
        p->shade_sum = wadd(p->shade_sum, shade);
        p->shade_count = wadd(p->shade_count, 1);
    }
}

}  // namespace vv

extern "C" {

VV_API int32_t VV_CALL point_init(point_rec **ref, int32_t n) {
    if (!ref) return 0;
    int64_t bytes = vv::table_bytes(n, record);
    *ref = bytes < 0 ? nullptr
                     : static_cast<point_rec *>(vv::allocate_table(static_cast<size_t>(bytes)));
    return *ref ? 1 : 0;
}

VV_API void VV_CALL point_reset(point_rec **ref, int32_t *count, int32_t keep) {
    if (!ref || !count) return;
    *count = 0;
    // A nonzero keep leaves block and records in place for refilling, old shade sums included.
    if (keep == 0) {
        vv::release_table(*ref);
        *ref = nullptr;
    }
}

VV_API point_rec *VV_CALL point_get_ptr(point_rec *table, int32_t i) {
    if (!table) return nullptr;
    const vv::table_room room(table);
    // Where the room is not known, the address is returned unchecked.
    if (room.known() && !room.holds_record(i, record, record)) return nullptr;
    return vv::at_offset<point_rec>(table, i * record);
}

// Returns 0 both for the first point and for a refusal; only a changed count tells them apart. The
// shade fields are left as they were.
VV_API int32_t VV_CALL point_add(point_rec *table, int32_t *count, int32_t x, int32_t y,
                                 int32_t z) {
    if (!table || !count) return 0;
    int32_t index = *count;
    if (!vv::table_room(table).holds_record(index, record, record)) return 0;
    point_rec *p = table + index;
    p->x = x;
    p->y = y;
    p->z = z;
    p->extra = 256;
    *count = vv::wadd(index, 1);
    return index;
}

VV_API int32_t VV_CALL displist_add(displist *dl, float x, float y, float z) {
    if (!dl) return 0;
    int32_t wx, wy, wz;
    // Uses the current origin and scale; changing them later does not move points already added.
    displist_real_to_int(dl, &wx, &wy, &wz, x, y, z);
    return point_add(dl->points, &dl->point_count, wx, wy, wz);
}

VV_API void VV_CALL point_distribute(point_rec *table, const int32_t *indices, int32_t n,
                                     int32_t shade) {
    if (!table || !indices || n <= 0) return;
    // No count is passed in, so INT32_MAX leaves the table's room as the limit.
    const int32_t room = vv::table_room(table).records(INT32_MAX, record);
    vv::distribute_shade(table, room, indices, n, shade);
}

VV_API void VV_CALL point_reset_shade(point_rec *table, int32_t n) {
    if (!table) return;
    const int32_t m = vv::table_room(table).records(n, record);
    for (int32_t i = 0; i < m; ++i) {
        table[i].shade_sum = 0;
        table[i].shade_count = 0;
    }
}

}  // extern "C"
