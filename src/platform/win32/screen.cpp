#include "platform/screen.h"

#include <windows.h>

namespace vv::platform {

void screen_size(int32_t *width, int32_t *height) {
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace vv::platform
