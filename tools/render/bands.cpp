// SPDX-License-Identifier: MIT
#include "bands.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {
namespace {

// Where the edge from a to b meets row y (a.y and b.y on either side),
// rounded to the nearest whole pixel and depth.  In double: the products of
// two 32-bit differences would not fit 64 bits, and a point between two
// 32-bit values is one itself.
clip_vertex cut(const clip_vertex &a, const clip_vertex &b, int32_t y) {
    const double t = (double(y) - a.y) / (double(b.y) - a.y);
    auto at = [&](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::lround(from + (double(to) - from) * t));
    };
    clip_vertex c = a;
    c.x = at(a.x, b.x);
    c.y = y;
    c.depth = at(a.depth, b.depth);
    return c;
}

// The part of the polygon on one side of row y: below it (keep_below, y
// greater or equal) or above it.
void keep_side(const std::vector<clip_vertex> &in, int32_t y, bool keep_below,
               std::vector<clip_vertex> &out) {
    out.clear();
    auto inside = [&](const clip_vertex &p) { return keep_below ? p.y >= y : p.y <= y; };
    for (size_t i = 0; i < in.size(); ++i) {
        const clip_vertex &p = in[i], &q = in[(i + 1) % in.size()];
        if (inside(p) != inside(q)) out.push_back(cut(p, q, y));
        if (inside(q)) out.push_back(q);
    }
}

void fill_band(zbuffer *zb, const std::vector<clip_vertex> &poly, int32_t top, int32_t bottom,
               uint32_t colour) {
    std::vector<clip_vertex> upper, band;
    keep_side(poly, top, true, upper);
    keep_side(upper, bottom, false, band);
    if (band.size() < 3) return;
    if (band.size() <= size_t(zbuffer_corners)) {
        zbuffer_poly(zb, band.data(), static_cast<int32_t>(band.size()), colour);
        return;
    }
    // Rows ymin to ymax - 1 are drawn, so the halves share their cut row
    // without drawing it twice.  A single row crossed by more edges than
    // the z-buffer takes is left out.
    if (bottom - top < 2) return;
    int32_t middle = top + (bottom - top) / 2;
    fill_band(zb, band, top, middle, colour);
    fill_band(zb, band, middle, bottom, colour);
}

}  // namespace

void fill_polygon(zbuffer *zb, const clip_vertex *v, int32_t n, uint32_t colour) {
    if (n <= zbuffer_corners) {
        zbuffer_poly(zb, v, n, colour);
        return;
    }
    std::vector<clip_vertex> poly(v, v + n);
    auto [low, high] = std::minmax_element(poly.begin(), poly.end(),
                                           [](const auto &a, const auto &b) { return a.y < b.y; });
    // Off-surface rows are clipped by the z-buffer; the bands need not
    // start above the surface.
    int32_t top = std::max(low->y, -1), bottom = std::min(high->y, zb->height + 1);
    if (top < bottom) fill_band(zb, poly, top, bottom, colour);
}

}  // namespace render
