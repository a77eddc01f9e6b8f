// SPDX-License-Identifier: MIT
#include "platform/dc.h"

#include <windows.h>

namespace vv::platform {

namespace {
HGDIOBJ handle(gdi_object object) { return reinterpret_cast<HGDIOBJ>(object); }
gdi_object object(HGDIOBJ handle) { return reinterpret_cast<gdi_object>(handle); }
}  // namespace

gdi_object create_solid_brush(uint32_t colorref) { return object(CreateSolidBrush(colorref)); }

gdi_object select_object(vv_dc dc, gdi_object obj) {
    return object(SelectObject(static_cast<HDC>(dc), handle(obj)));
}

gdi_object create_pen(uint32_t colorref) { return object(CreatePen(PS_SOLID, 1, colorref)); }

gdi_object null_pen() { return object(GetStockObject(NULL_PEN)); }

void polygon(vv_dc dc, const clip_point *points, int32_t count) {
    // clip_point has the layout of POINT.  A null array is never handed on:
    // GDI would have to read through it.
    if (!points) return;
    Polygon(static_cast<HDC>(dc), reinterpret_cast<const POINT *>(points), count);
}

void delete_object(gdi_object obj) { DeleteObject(handle(obj)); }

}  // namespace vv::platform
