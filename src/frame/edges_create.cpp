// SPDX-License-Identifier: MIT
// vvf_edges_create: the sides of a display list worth outlining.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "frame/edges.h"
#include "frame/mesh_sides.h"
#include "frame/mesh_work.h"
#include "scene/table_room.h"
#include "vivavoru61_frame.h"

namespace vv {
namespace {

// The sides of object i (none for an index the list was not made for).
const edge_side *first_side(const vvf_edges &e, int32_t i) {
    return i >= 0 && i < e.object_count ? e.sides + e.start[i] : e.sides;
}
const edge_side *end_side(const vvf_edges &e, int32_t i) {
    return i >= 0 && i < e.object_count ? e.sides + e.start[i + 1] : e.sides;
}

struct plate_view {
    int32_t count = 0;           // corners, 0 for anything not a plate
    const uint8_t *indices = nullptr;

    int32_t corner(int32_t k) const {
        int32_t v;
        std::memcpy(&v, indices + 4 * size_t(k), sizeof v);
        return v;
    }
};

// A plate's corners, read only within its record.
plate_view plate_of(const displist &dl, int32_t i) {
    const uint8_t *rec = static_cast<const uint8_t *>(dl.objects) + size_t(i) * dl.object_size;
    plate_view p;
    uint16_t kind;
    int32_t n;
    std::memcpy(&kind, rec + offsetof(object_header, kind), sizeof kind);
    if (kind != OBJ_PLATE) return p;
    std::memcpy(&n, rec + offsetof(object_plate, vertex_count), sizeof n);
    // A plate of fewer than three corners encloses nothing and has no sides
    // to outline (a scene file may hold one).
    if (n < 3 || n > (int32_t(dl.object_size) - 28) / 4) return p;
    p.count = n;
    p.indices = rec + offsetof(object_plate, vertex_index);
    return p;
}

bool names_point(const displist &dl, int32_t p) { return p >= 0 && p < dl.point_count; }

}  // namespace
}  // namespace vv

using namespace vv;

VV_API vvf_edges *VV_CALL vvf_edges_create(const displist *dl, float crease_degrees) {
    double crease_cos = 1;
    if (!dl || !dl->points || !dl->objects || dl->point_count < 0 || dl->object_count < 0 ||
        dl->object_size < 20 || !crease_cosine(crease_degrees, &crease_cos))
        return nullptr;
    // The records the tables hold: counts beyond one of the library's tables
    // are capped at it, and a record too small for a plate's corners
    // (28 bytes) holds no plate.
    displist d = *dl;
    d.point_count = point_view(dl).count;
    d.object_count = table_room(dl->objects).records(dl->object_count, dl->object_size, 28);
    work_array<int32_t> first;
    static_assert(offsetof(point_rec, y) == 4 && offsetof(point_rec, z) == 8 &&
                      sizeof(point_rec) % sizeof(int32_t) == 0,
                  "world positions every sizeof(point_rec) bytes");
    if (!first_at_same_position(&d.points[0].x, sizeof(point_rec) / sizeof(int32_t), d.point_count,
                                first))
        return nullptr;

    // Every side of every plate on the first points, and every plate's
    // normal (zero for one whose first three corners name no point).
    size_t side_total = 0;
    for (int32_t i = 0; i < d.object_count; ++i) side_total += size_t(plate_of(d, i).count);
    work_array<mesh_side> sides;
    work_array<unit_normal> normals;
    if (!sides.allocate(side_total) || !normals.allocate(size_t(d.object_count))) return nullptr;
    size_t s = 0;
    for (int32_t i = 0; i < d.object_count; ++i) {
        const plate_view p = plate_of(d, i);
        normals[i] = {0, 0, 0};
        if (p.count >= 3 && names_point(d, p.corner(0)) && names_point(d, p.corner(1)) &&
            names_point(d, p.corner(2))) {
            const point_rec &a = d.points[p.corner(0)], &b = d.points[p.corner(1)],
                            &c = d.points[p.corner(2)];
            const int32_t pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z};
            normals[i] = triangle_normal(pa, pb, pc);
        }
        for (int32_t k = 0; k < p.count; ++k) {
            const int32_t a = p.corner(k), b = p.corner((k + 1) % p.count);
            // A side with an end that names no point is left out.
            if (!names_point(d, a) || !names_point(d, b)) {
                sides[s++] = {-1, -1, i, k, 0};
                continue;
            }
            const int32_t fa = first[a], fb = first[b];
            sides[s++] = {std::min(fa, fb), std::max(fa, fb), i, k, fa < fb ? 1 : 0};
        }
    }
    if (!sort_sides(sides.data(), side_total, d.point_count)) return nullptr;

    // A side is a feature unless exactly two plates share it and meet
    // smoothly; the list keeps each plate's feature sides in corner order.
    work_array<uint8_t> feature;
    if (!feature.allocate(side_total)) return nullptr;
    size_t features = 0;
    for (size_t at = 0; at < side_total;) {
        const size_t run = side_run(sides.data(), side_total, at);
        bool is_feature = run != 2;
        if (!is_feature)
            is_feature = !smooth_join(normals[sides[at].plate], normals[sides[at + 1].plate], crease_cos);
        if (sides[at].lo < 0) is_feature = false;
        for (size_t k = at; k < at + run; ++k) feature[k] = is_feature ? 1 : 0;
        if (is_feature) features += run;
        at += run;
    }

    auto *edges = static_cast<vvf_edges *>(std::calloc(1, sizeof(vvf_edges)));
    if (!edges) return nullptr;
    edges->start = static_cast<uint32_t *>(std::malloc((size_t(d.object_count) + 1) * sizeof(uint32_t)));
    edges->sides = static_cast<edge_side *>(std::malloc((features ? features : 1) * sizeof(edge_side)));
    if (!edges->start || !edges->sides) {
        vvf_edges_destroy(&edges);
        return nullptr;
    }
    edges->object_count = d.object_count;
    edges->side_count = static_cast<int32_t>(features);
    // Offsets by plate, then the feature sides in (plate, corner) order.
    for (int32_t i = 0; i <= d.object_count; ++i) edges->start[i] = 0;
    for (size_t k = 0; k < side_total; ++k)
        if (feature[k]) ++edges->start[sides[k].plate + 1];
    for (int32_t i = 0; i < d.object_count; ++i) edges->start[i + 1] += edges->start[i];
    size_t kept = 0;
    for (size_t k = 0; k < side_total; ++k)
        if (feature[k]) sides[kept++] = sides[k];
    std::sort(sides.data(), sides.data() + kept, [](const mesh_side &a, const mesh_side &b) {
        return a.plate != b.plate ? a.plate < b.plate : a.corner < b.corner;
    });
    for (size_t k = 0; k < kept; ++k) edges->sides[k] = {sides[k].lo, sides[k].hi};
    return edges;
}

VV_API const int32_t *VV_CALL vvf_edges_sides(const vvf_edges *edges, int32_t i,
                                             int32_t *count) {
    if (!count) return nullptr;
    *count = 0;
    if (!edges) return nullptr;
    const edge_side *b = first_side(*edges, i), *e = end_side(*edges, i);
    if (b == e) return nullptr;
    *count = static_cast<int32_t>(e - b);
    return &b->from;
}

VV_API int32_t VV_CALL vvf_edges_count(const vvf_edges *edges) {
    return edges ? edges->side_count : 0;
}

VV_API void VV_CALL vvf_edges_destroy(vvf_edges **ref) {
    if (!ref || !*ref) return;
    std::free((*ref)->start);
    std::free((*ref)->sides);
    std::free(*ref);
    *ref = nullptr;
}
