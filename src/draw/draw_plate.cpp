// SPDX-License-Identifier: MIT
// Filling a clipped plate into a device context.
#include "platform/dc.h"
#include "vivavoru61.h"

namespace {
// COLORREF flag of PALETTERGB: the context's palette supplies the nearest
// colour.
constexpr uint32_t palette_rgb = 0x02000000u;
}  // namespace

extern "C" {

VV_API void VV_CALL displist_draw_plate(vv_dc dc, const clip_point *points, int32_t count,
                                        uint32_t color, int32_t outline) {
    if (!dc) return;
    using namespace vv::platform;
    gdi_object brush = create_solid_brush(color | palette_rgb);
    gdi_object old_brush = select_object(dc, brush);
    gdi_object old_pen = 0;
    if (outline == 0) old_pen = select_object(dc, null_pen());
    if (old_brush) {
        polygon(dc, points, count);
        // Selecting the old brush back hands out ours, which can then go.
        delete_object(select_object(dc, old_brush));
    } else if (brush) {
        delete_object(brush);
    }
    if (outline == 0) select_object(dc, old_pen);
}

}  // extern "C"
