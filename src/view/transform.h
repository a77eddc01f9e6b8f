// SPDX-License-Identifier: MIT
// displist_transform_point_all in ranges, for the threads of a frame.
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace vv {

// The points the whole table's transformation visits: point_count, capped
// to one of the library's tables; 0 without a table.
int32_t transform_count(const displist *dl);

// displist_transform_point_all on points from .. to - 1 (within
// transform_count): the same values, whatever the ranges.
void transform_range(const displist *dl, int32_t from, int32_t to);

}  // namespace vv
