// Adding a plate's shade to one of its points: point_distribute, and the
// shading of a plate, which hands each of its vertices its shade.
#pragma once

#include <cstdint>

#include "internal/arith.h"
#include "scene/table_block.h"
#include "vivavoru61.h"

namespace vv {

// An index that names no record inside the table's block is passed over.
inline void add_shade(point_rec *table, const table_block &block, int32_t index, int32_t shade) {
    constexpr int64_t record = sizeof(point_rec);
    if (!block.holds_record(index, record, record)) return;
    point_rec *p = at_offset<point_rec>(table, int64_t{index} * record);
    p->shade_sum = wadd(p->shade_sum, shade);
    p->shade_count = wadd(p->shade_count, 1);
}

}  // namespace vv
