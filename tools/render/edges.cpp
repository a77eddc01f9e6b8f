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

}  // namespace render
