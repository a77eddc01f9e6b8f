// SPDX-License-Identifier: MIT
#include "edges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "scene.h"
#include "vivavoru61_platform.h"

namespace render {

FeatureEdges::FeatureEdges(const displist &dl, float crease_degrees)
    : edges_(vvf_edges_create(&dl, crease_degrees)) {
    // Null also for a display list without tables, which outlines nothing.
    if (!edges_ && dl.points && dl.objects) throw std::bad_alloc();
}

void side_record(uint8_t *rec, int32_t from, int32_t to) {
    const uint16_t kind = OBJ_VECTOR;
    std::memcpy(rec + offsetof(object_header, kind), &kind, sizeof kind);
    std::memcpy(rec + offsetof(object_vector, from_index), &from, sizeof from);
    std::memcpy(rec + offsetof(object_vector, to_index), &to, sizeof to);
}

void wide_line(zbuffer *zb, clip_vertex *v, int32_t n, uint32_t colour, int32_t width,
               DepthBias bias) {
    if (bias.units != 0 || bias.per_depth != 0)
        for (int32_t k = 0; k < n; ++k)
            v[k].depth = static_cast<int32_t>(
                std::max(double(INT32_MIN), v[k].depth - bias.units - bias.per_depth * v[k].depth));
    zbuffer_poly_line(zb, v, n, colour, 0);
    if (width <= 1 || n < 2) return;
    // Across the line: sideways for a steep one, downwards for a flat one.
    const bool steep = std::abs(int64_t{v[n - 1].y} - v[0].y) > std::abs(int64_t{v[n - 1].x} - v[0].x);
    for (int32_t step = 1; step < width; ++step) {
        for (int32_t k = 0; k < n; ++k) (steep ? v[k].x : v[k].y) += 1;
        zbuffer_poly_line(zb, v, n, colour, 0);
    }
}

}  // namespace render
