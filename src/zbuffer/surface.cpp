// SPDX-License-Identifier: MIT
// The z-buffer's planes: sizing from the screen, creation, clearing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/screen.h"
#include "vivavoru61.h"
#include "zbuffer/zb_surface.h"

// AddressSanitizer cannot see stores made by inline assembly, so the
// sanitized builds clear with the plain loop and keep every write checked.
#if defined(__SANITIZE_ADDRESS__)
#define VV_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VV_SANITIZED_BUILD 1
#endif
#endif

namespace {

// The planes are sized once for the largest window the screen can hold (or
// for a larger window that zbuffer_init is asked for), with a margin of 4
// pixels each way and a floor of 800 x 600, so that resizing a window only
// changes width and height.
constexpr int64_t margin = 4;
constexpr int64_t min_columns = 800;
constexpr int64_t min_rows = 600;

// Clearing is a plain fill of the cells in use.  On x86 the string store
// fills whole cache lines without reading them first, as the C library's
// memset does for large blocks, which a loop of vector stores cannot: a
// frame's clear then costs what a memset of the same bytes costs.  The
// cells are 32-bit values of any pattern, so memset itself cannot do it.
// (Streaming stores past the caches were measured for the 3840 x 2160
// planes, which do not fit the caches: the clear was no faster and the
// drawing after it slower, finding none of the cleared lines cached.)
void fill_cells(uint32_t *cells, uint32_t value, int64_t n) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(VV_SANITIZED_BUILD)
    size_t count = static_cast<size_t>(n);
    asm volatile("rep stosl" : "+D"(cells), "+c"(count) : "a"(value) : "memory");
#else
    std::fill_n(cells, n, value);
#endif
}

void clear_color(zbuffer *zb, int64_t cells) {
    if (zb->color && cells > 0) fill_cells(zb->color, zb->background, cells);
}

void clear_depth(zbuffer *zb, int64_t cells) {
    if (zb->depth && cells > 0)
        fill_cells(reinterpret_cast<uint32_t *>(zb->depth), uint32_t{ZB_EMPTY_DEPTH}, cells);
}

// Bytes per plane for a surface of width x height pixels: the size with the
// margin and the floor, 0 when it does not fit in 32 bits.  A negative side
// asks for no cells and gets the floor.
uint32_t plane_bytes(int64_t width, int64_t height) {
    // The sums are compared, not the size: 796 x 596 gives 800 x 600.
    const int64_t columns = std::max<int64_t>(width + margin, min_columns);
    const int64_t rows = std::max<int64_t>(height + margin, min_rows);
    const int64_t cells = columns * rows;  // below 2^63: both are below 2^31 + 4
    return cells > int64_t{UINT32_MAX / 4} ? 0u : static_cast<uint32_t>(cells * 4);
}

// A record with both planes of size bytes (not cleared), or null with
// nothing left allocated.
zbuffer *create_planes(uint32_t size) {
    if (size == 0) return nullptr;
    auto *zb = static_cast<zbuffer *>(std::malloc(sizeof(zbuffer)));
    if (!zb) return nullptr;
    zb->color = static_cast<uint32_t *>(std::malloc(size));
    zb->depth = static_cast<int32_t *>(std::malloc(size));
    if (!zb->color || !zb->depth) {
        std::free(zb->color);
        std::free(zb->depth);
        std::free(zb);
        return nullptr;
    }
    zb->valid = 1;
    zb->capacity = size;
    zb->width = 0;
    zb->height = 0;
    zb->background = 0;
    return zb;
}

}  // namespace

extern "C" {

VV_API uint32_t VV_CALL zbuffer_get_size(void) {
    int32_t screen_width = 0, screen_height = 0;
    vv::platform::screen_size(&screen_width, &screen_height);
    return plane_bytes(screen_width, screen_height);
}

VV_API zbuffer *VV_CALL zbuffer_create(void) { return create_planes(zbuffer_get_size()); }

VV_API void VV_CALL zbuffer_destroy(zbuffer **ref) {
    if (!ref || !*ref) return;
    zbuffer *zb = *ref;
    std::free(zb->color);
    std::free(zb->depth);
    std::free(zb);
    *ref = nullptr;
}

VV_API void VV_CALL zbuffer_reset_color(zbuffer *zb) {
    if (zb) clear_color(zb, vv::zb_cells_in_use(zb));
}

VV_API void VV_CALL zbuffer_reset_depth(zbuffer *zb) {
    if (zb) clear_depth(zb, vv::zb_cells_in_use(zb));
}

VV_API void VV_CALL zbuffer_reset(zbuffer *zb) {
    if (!zb) return;
    const int64_t cells = vv::zb_cells_in_use(zb);
    clear_color(zb, cells);
    clear_depth(zb, cells);
}

VV_API zbuffer *VV_CALL zbuffer_init(zbuffer *zb, int32_t width, int32_t height,
                                     uint32_t background) {
    // The planes hold the screen and the window asked for: a window larger
    // than the screen (a picture rendered off-screen, a Windows service whose
    // desktop is small) gets planes of its own size rather than a record
    // claiming more than its planes hold.  The screen stays the floor, so
    // resizing a window within it only changes width and height.
    const uint32_t screen = zbuffer_get_size();
    const uint32_t window = plane_bytes(width, height);
    if (screen == 0 || window == 0) return nullptr;
    const uint32_t needed = std::max(screen, window);
    if (!zb || needed > zb->capacity) {
        // The planes never shrink.  A record too small is replaced only once
        // the new one is had: when it cannot be, the old one stays as it was,
        // still attached to the host's display lists.
        zbuffer *made = create_planes(needed);
        if (!made) return nullptr;
        zbuffer_destroy(&zb);
        zb = made;
    }
    zb->width = width;
    zb->height = height;
    zb->background = background;
    zbuffer_reset(zb);
    return zb;
}

}  // extern "C"
