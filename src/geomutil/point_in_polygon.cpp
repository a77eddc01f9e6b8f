// SPDX-License-Identifier: MIT
// Point-in-polygon tests by the crossing-number (even-odd) rule.
//
// An edge straddles the point's line when exactly one end lies strictly
// above it (y < py), so an edge covers its lower end excluded and its upper
// end included, and a horizontal edge never straddles: the division by
// yn - yi never sees zero.
#include <algorithm>

#include "internal/arith.h"
#include "vivavoru61.h"

namespace {

// Crossing abscissa in 32-bit integers: product first, then the truncating
// division, then the start x.  Wraps beyond 32 bits, as the result must.
int32_t crossing_x(const clip_point &a, const clip_point &b, int32_t py) {
    int32_t product = vv::wmul(vv::wsub(b.x, a.x), vv::wsub(py, a.y));
    return vv::wadd(vv::tdiv(product, vv::wsub(b.y, a.y)), a.x);
}

float crossing_x(const real_point &a, const real_point &b, float py) {
    double x = ((static_cast<double>(b.x) - a.x) * (static_cast<double>(py) - a.y)) /
                   (static_cast<double>(b.y) - a.y) +
               a.x;
    return static_cast<float>(x);
}

template <class Point>
int32_t boundary_test(Point p, const Point *verts, int32_t count, int32_t edge_result) {
    if (count <= 0) return 0;
    int crossings = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Point &a = verts[i];
        const Point &b = verts[i + 1 == count ? 0 : i + 1];
        if (a.y == p.y && b.y == p.y && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x))
            return edge_result;
        if (a.x == p.x && b.x == p.x && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y))
            return edge_result;
        if ((a.y < p.y) != (b.y < p.y)) {
            auto xc = crossing_x(a, b, p.y);
            if (xc < p.x || (edge_result != 0 && xc == p.x)) ++crossings;
        }
    }
    return crossings & 1;
}

}  // namespace

extern "C" {

VV_API int32_t VV_CALL PtInPoly(clip_point p, const clip_point *verts, int32_t count) {
    if (!verts) return 0;
    int32_t n = static_cast<int16_t>(static_cast<uint16_t>(count));
    int crossings = 0;
    for (int32_t i = 0; i < n; ++i) {
        const clip_point &a = verts[i];
        const clip_point &b = verts[i + 1 == n ? 0 : i + 1];
        if ((a.y < p.y) != (b.y < p.y) && crossing_x(a, b, p.y) <= p.x) ++crossings;
    }
    return crossings & 1;
}

VV_API int32_t VV_CALL point_in_polygon_int(clip_point p, const clip_point *verts, int32_t count,
                                            int32_t edge_result) {
    if (!verts) return 0;
    return boundary_test(p, verts, count, edge_result);
}

VV_API int32_t VV_CALL point_in_polygon(real_point p, const real_point *verts, int32_t count,
                                        int32_t edge_result) {
    if (!verts) return 0;
    return boundary_test(p, verts, count, edge_result);
}

}  // extern "C"
