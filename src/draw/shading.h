// SPDX-License-Identifier: MIT
// The shading of displist_shade_plate as the frame engine calls it.
#pragma once

#include <cstdint>

#include "scene/table_room.h"
#include "vivavoru61.h"

namespace vv {

// How the shade reaches the plate's points: added as displist_shade_plate
// adds it, or not at all, the caller adding it itself (the frame engine's
// threads, which log it for the owner of each point).
enum class shade_points { add, none };

// displist_shade_plate on a non-null dl and plate, with pts the display
// list's points.  turned: the plate is shaded as seen from its back, with
// the normal -N (exactly the negated cosine).  The shade stored is also put
// in shade; the result is whether the plate's vertex list is handed to its
// points (a record holding its count, and a point table).
bool shade_plate(displist *dl, const point_view &pts, void *plate, int32_t first, int32_t count,
                 bool turned, shade_points points, int32_t &shade);

}  // namespace vv
