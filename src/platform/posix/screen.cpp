#include "platform/screen.h"

#include "vivavoru61_platform.h"

namespace {
// A POSIX host has no screen query of ours; it tells the library the size
// it wants the z-buffer planes sized for.
int32_t screen_width = 1920;
int32_t screen_height = 1080;
}  // namespace

namespace vv::platform {

void screen_size(int32_t *width, int32_t *height) {
    *width = screen_width;
    *height = screen_height;
}

}  // namespace vv::platform

extern "C" VV_API void VV_CALL platform_set_screen_size(int32_t width, int32_t height) {
    screen_width = width < 1 ? 1 : width;
    screen_height = height < 1 ? 1 : height;
}
