// SPDX-License-Identifier: MIT
// displist_set_depth in ranges of records, whatever DL_ZBUFFER says, for
// the frame engine's device-context frame.
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace vv {

// The records displist_set_depth visits (0 when it would do nothing for
// want of a table or of a record header).
int32_t depth_key_count(const displist *dl);

// The depth keys of records from .. to - 1 of those.
void set_depth_range(const displist *dl, int32_t from, int32_t to);

}  // namespace vv
