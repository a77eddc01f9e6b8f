// SPDX-License-Identifier: MIT
// The size of the primary screen, which fixes the z-buffer's plane size.
#pragma once

#include <cstdint>

namespace vv::platform {

// The width and height of one and the same screen setting: a change made
// on another thread meanwhile gives the whole old or the whole new size,
// never the width of one and the height of the other.  No lock is taken.
void screen_size(int32_t *width, int32_t *height);

}  // namespace vv::platform
