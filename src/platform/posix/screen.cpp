// SPDX-License-Identifier: MIT
#include "platform/screen.h"

#include <atomic>

#include "vivavoru61_platform.h"

namespace {

// A POSIX host has no screen query of ours; it tells the library the size
// it wants the z-buffer planes sized for.  Width and height are one atomic
// word, so a reader never pairs the width of one setting with the height of
// another.
constexpr uint64_t pack(int32_t width, int32_t height) {
    return uint64_t{static_cast<uint32_t>(width)} << 32 | static_cast<uint32_t>(height);
}
static_assert(std::atomic<uint64_t>::is_always_lock_free);
std::atomic<uint64_t> screen{pack(1920, 1080)};

}  // namespace

namespace vv::platform {

void screen_size(int32_t *width, int32_t *height) {
    const uint64_t size = screen.load(std::memory_order_relaxed);
    *width = static_cast<int32_t>(static_cast<uint32_t>(size >> 32));
    *height = static_cast<int32_t>(static_cast<uint32_t>(size));
}

}  // namespace vv::platform

extern "C" VV_API void VV_CALL platform_set_screen_size(int32_t width, int32_t height) {
    screen.store(pack(width < 1 ? 1 : width, height < 1 ? 1 : height), std::memory_order_relaxed);
}
