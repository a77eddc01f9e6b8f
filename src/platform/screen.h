// The size of the primary screen, which fixes the z-buffer's plane size.
#pragma once

#include <cstdint>

namespace vv::platform {

void screen_size(int32_t *width, int32_t *height);

}  // namespace vv::platform
