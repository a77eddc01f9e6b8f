// The three polygon operations: one engine, three ways to pair crossings
// and write spans.
#include <cstdint>

#include "vivavoru61.h"
#include "zbuffer/zb_scan.h"
#include "zbuffer/zb_surface.h"

namespace {

// A count above zb_max_vertices, the size of the largest fill tables, draws nothing at all instead
// of a cut-off polygon.
bool drawable(const zbuffer *zb, const zb_vertex *verts, int32_t count) {
    return verts && count >= 1 && count <= vv::zb_max_vertices && vv::zb_drawable(zb) &&
           zb->width > 0 && zb->height > 0;
}

}  // namespace

extern "C" {

VV_API void VV_CALL zbuffer_poly(zbuffer *zb, const zb_vertex *verts, int32_t count,
                                 uint32_t fill_color) {
    if (!drawable(zb, verts, count)) return;
    // Row ymax is left out: vertices from y = 2 to y = 6 fill rows 2 to 5, and a single vertex
    // fills none.
    vv::zbuffer_scan_fill(zb, verts, count, fill_color);
}

VV_API void VV_CALL zbuffer_poly_border(zbuffer *zb, const zb_vertex *verts, int32_t count,
                                        uint32_t fill_color, uint32_t border_color) {
    if (!drawable(zb, verts, count)) return;
    // The same parameter carries the border colour here and the mask in
    // zbuffer_poly_border_and_mask, so it has to agree with the span writer passed after it.
    vv::zbuffer_scan_polygon(zb, verts, count, fill_color, vv::zb_pairing::border, border_color,
                             vv::zbuffer_span_border);
}

VV_API void VV_CALL zbuffer_poly_border_and_mask(zbuffer *zb, const zb_vertex *verts,
                                                 int32_t count, uint32_t fill_color,
                                                 int32_t border, uint32_t mask) {
    if (!drawable(zb, verts, count)) return;
    // Any nonzero border selects border pairing; the span writer stays the same either way.
    vv::zbuffer_scan_polygon(zb, verts, count, fill_color,
                             border ? vv::zb_pairing::border : vv::zb_pairing::fill, mask,
                             vv::zbuffer_span_mask);
}

}  // extern "C"
