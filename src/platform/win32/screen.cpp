// SPDX-License-Identifier: MIT
#include "platform/screen.h"

#include <windows.h>

namespace vv::platform {

// The system answers width and height in two calls, and the display mode may
// change between them.  The width is asked again after the height: when it
// is unchanged, the height was read while the width stood, so the pair
// belongs to one mode (with one change between the calls it is either the
// old pair or the new one).  Otherwise the change fell between the calls,
// and they are made again.
void screen_size(int32_t *width, int32_t *height) {
    int w = GetSystemMetrics(SM_CXSCREEN);
    int h = GetSystemMetrics(SM_CYSCREEN);
    for (int tries = 0; tries < 8; ++tries) {
        const int again = GetSystemMetrics(SM_CXSCREEN);
        if (again == w) break;
        w = again;
        h = GetSystemMetrics(SM_CYSCREEN);
    }
    *width = w;
    *height = h;
}

}  // namespace vv::platform
