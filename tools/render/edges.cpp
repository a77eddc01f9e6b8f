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

}  // namespace render
