// SPDX-License-Identifier: MIT
// The device-context steps of plate drawing.  The order of the steps is the
// library's (src/draw/draw_plate.cpp); each step is one call here.  On
// Windows they are the GDI calls on the host's HDC; on POSIX they act on the
// library's own device context over a host pixel buffer (posix/dc.cpp).
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace vv::platform {

// A brush or pen handle, 0 for none.  On Windows it holds an HGDIOBJ; the
// POSIX device context keeps its objects in the handle's value itself, so
// creating one allocates nothing.
using gdi_object = uintptr_t;

// A solid brush of the COLORREF colour (palette flag bits included); 0 when
// it cannot be created.
gdi_object create_solid_brush(uint32_t colorref);

// Selects a brush or pen into dc and returns the object of the same type
// that was selected before; 0, with nothing changed, when dc is null or the
// object is none.
gdi_object select_object(vv_dc dc, gdi_object object);

// A solid pen one pixel wide of the COLORREF colour; 0 when it cannot be
// created.
gdi_object create_pen(uint32_t colorref);

// The stock pen that draws nothing.
gdi_object null_pen();

// Fills the closed polygon with the selected brush in alternate mode and
// outlines it with the selected pen.
void polygon(vv_dc dc, const clip_point *points, int32_t count);

// Releases an object created by create_solid_brush or create_pen.
void delete_object(gdi_object object);

}  // namespace vv::platform
