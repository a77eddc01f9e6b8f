// SPDX-License-Identifier: MIT
// The shading of displist_shade_plate as the frame engine calls it.
#pragma once

#include <cstdint>

#include "scene/table_room.h"
#include "vivavoru61.h"

namespace vv {

// displist_shade_plate on a non-null dl and plate, with pts the display
// list's points.  turned: the plate is shaded as seen from its back, with
// the normal -N (exactly the negated cosine).  shared: other threads add to
// the same points' accumulators at the same time, so each addition is one
// atomic add; the sums are those of any order, the additions wrapping.
void shade_plate(displist *dl, const point_view &pts, void *plate, int32_t first, int32_t count,
                 bool turned, bool shared);

}  // namespace vv
