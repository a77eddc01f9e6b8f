// SPDX-License-Identifier: MIT
// The library's own device context for POSIX hosts: a 32-bit top-down pixel
// buffer of the host with a selected brush and pen, and the GDI-like steps
// of plate drawing on it.
#include "platform/dc.h"

#include <cstdlib>
#include <new>

#include "platform/posix/dc_raster.h"
#include "vivavoru61_platform.h"

// Brushes and pens are small values kept in the handle itself: the low two
// bits say what it is, the bits above hold the colour as a COLORREF.
namespace {

using vv::platform::gdi_object;

constexpr gdi_object kind_mask = 3;
constexpr gdi_object solid_brush = 1;
constexpr gdi_object null_pen_kind = 2;
constexpr gdi_object solid_pen = 3;

gdi_object make(gdi_object kind, uint32_t colorref) {
    // A 32-bit surface has no palette: the palette flags of the top byte
    // are dropped and the colour is used as it is.
    return (gdi_object{colorref & 0x00FFFFFFu} << 8) | kind;
}

uint32_t pixel_of(gdi_object object) {
    uint32_t c = static_cast<uint32_t>(object >> 8);  // 0x00BBGGRR
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace

struct platform_dc {
    vv::platform::surface surface;
    gdi_object brush;
    gdi_object pen;
    vv::platform::fill_work work;
};

namespace vv::platform {

gdi_object create_solid_brush(uint32_t colorref) { return make(solid_brush, colorref); }

gdi_object select_object(vv_dc dc, gdi_object object) {
    if (!dc) return 0;
    gdi_object *slot = nullptr;
    switch (object & kind_mask) {
        case solid_brush: slot = &dc->brush; break;
        case null_pen_kind:
        case solid_pen: slot = &dc->pen; break;
        default: return 0;
    }
    gdi_object before = *slot;
    *slot = object;
    return before;
}

gdi_object create_pen(uint32_t colorref) { return make(solid_pen, colorref); }

gdi_object null_pen() { return null_pen_kind; }

void polygon(vv_dc dc, const clip_point *points, int32_t count) {
    // GDI draws nothing for fewer than two points.
    if (!dc || !points || count < 2) return;
    size_t n = static_cast<size_t>(count);
    fill_polygon(dc->surface, dc->work, points, n, pixel_of(dc->brush));
    if ((dc->pen & kind_mask) != solid_pen) return;
    uint32_t pen = pixel_of(dc->pen);
    for (size_t i = 0; i < n; ++i)
        draw_line(dc->surface, points[i], points[i + 1 == n ? 0 : i + 1], pen);
}

void delete_object(gdi_object) {}

}  // namespace vv::platform

extern "C" {

VV_API platform_dc *VV_CALL platform_dc_create(uint32_t *pixels, int32_t width, int32_t height,
                                               int32_t stride) {
    if (!pixels || width < 1 || height < 1 || stride % 4 != 0 ||
        int64_t{stride} < int64_t{width} * 4)
        return nullptr;
    void *block = std::malloc(sizeof(platform_dc));
    if (!block) return nullptr;
    platform_dc *dc = new (block) platform_dc;
    dc->surface = {pixels, width, height, stride};
    // A new context has what a new GDI context has: a white brush and a
    // black solid pen.
    dc->brush = make(solid_brush, 0x00FFFFFFu);
    dc->pen = make(solid_pen, 0);
    return dc;
}

VV_API void VV_CALL platform_dc_set_pen(platform_dc *dc, int32_t solid, uint32_t colorref) {
    if (!dc) return;
    dc->pen = solid ? make(solid_pen, colorref) : null_pen_kind;
}

VV_API void VV_CALL platform_dc_destroy(platform_dc **ref) {
    if (!ref || !*ref) return;
    (*ref)->work.release();
    (*ref)->~platform_dc();
    std::free(*ref);
    *ref = nullptr;
}

}  // extern "C"
