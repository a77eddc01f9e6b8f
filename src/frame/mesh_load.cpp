// SPDX-License-Identifier: MIT
// vvf_mesh_load: a display list from float vertex and index arrays.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/mesh_sides.h"
#include "frame/mesh_split.h"
#include "frame/mesh_work.h"
#include "vivavoru61_frame.h"

namespace vv {
namespace {

constexpr uint32_t known_flags =
    VVF_MESH_Z_UP | VVF_MESH_CLOCKWISE | VVF_MESH_KEEP_WINDING | VVF_MESH_NO_SPLIT;

int32_t refuse(vvf_mesh_info *info, int32_t error) {
    if (info) {
        *info = vvf_mesh_info{};
        info->error = error;
    }
    return -1;
}

bool arguments_fit(const displist *dl, const vvf_mesh *m, double *crease_cos) {
    if (!dl || !m || !m->positions || !m->faces) return false;
    if (m->vertex_count < 1 || m->vertex_count > VVF_MESH_MAX_COUNT) return false;
    if (m->face_count < 1 || m->face_count > VVF_MESH_MAX_COUNT) return false;
    if (m->corners < 2 || m->corners > 4) return false;
    if (m->radius < 0 || m->radius > VVF_MESH_MAX_RADIUS) return false;
    if (m->flags & ~known_flags) return false;
    if (!crease_cosine(m->crease_degrees, crease_cos)) return false;
    // Room in every record for a plate of three corners.
    if (dl->object_size < 28 + 3 * 4) return false;
    return dl->point_count == 0 && dl->object_count == 0;
}

// The vertex in the library's axes: x right, y away from the viewer, z up.
// A y-up file's axes (z toward the viewer) turn into them without a mirror.
void library_axes(const float *p, bool z_up, float out[3]) {
    out[0] = p[0];
    out[1] = z_up ? p[1] : -p[2];
    out[2] = z_up ? p[2] : p[1];
}

// The corners a face has: `corners`, less trailing VVF_NO_INDEX entries;
// 0 when the face names no vertex of the table or fewer than two.
int32_t face_size(const uint32_t *face, int32_t corners, int32_t vertex_count) {
    int32_t n = corners;
    while (n > 0 && face[n - 1] == VVF_NO_INDEX) --n;
    if (n < 2) return 0;
    for (int32_t k = 0; k < n; ++k)
        if (face[k] >= uint32_t(vertex_count)) return 0;
    return n;
}

// What the display list will hold, before its tables are made.
struct mesh_plan {
    int32_t joined = 0;                 // distinct world points
    work_array<int32_t> positions;      // 3 x points: joined, then split copies
    work_array<int32_t> tri_corners;    // 3 x triangles
    work_array<int32_t> tri_values;
    work_array<int32_t> vectors;        // 2 x vectors
    work_array<int32_t> vector_values;
    work_array<uint8_t> order;          // per object: 1 a plate, 0 a vector
    int32_t triangles = 0, vector_count = 0, objects = 0, skipped = 0;
    int32_t split = 0;
    int32_t turned = 0;
    int32_t closed = 0;
};

// Joins vertices at the same world point; point numbers follow the first
// vertex of each point.
bool join_vertices(const int32_t *world, int32_t count, mesh_plan &plan,
                   work_array<int32_t> &point_of) {
    // point_of first holds each vertex's first vertex at its world point.
    if (!first_at_same_position(world, 3, count, point_of)) return false;
    int32_t points = 0;
    for (int32_t v = 0; v < count; ++v)
        point_of[v] = point_of[v] == v ? points++ : point_of[point_of[v]];
    plan.joined = points;
    if (!plan.positions.allocate(size_t(points) * 3)) return false;
    for (int32_t v = 0; v < count; ++v)
        std::memcpy(&plan.positions[3 * size_t(point_of[v])], world + 3 * size_t(v),
                    3 * sizeof(int32_t));
    return true;
}

// Lines and the triangles of the fans, in face order, on the joined points.
bool make_objects(const vvf_mesh &m, const int32_t *point_of, mesh_plan &plan) {
    size_t lines = 0, tris = 0;
    for (int32_t f = 0; f < m.face_count; ++f) {
        const int32_t n = face_size(m.faces + size_t(f) * m.corners, m.corners, m.vertex_count);
        if (n == 2) ++lines;
        else tris += size_t(n - 2);
    }
    if (!plan.tri_corners.allocate(tris * 3) || !plan.tri_values.allocate(tris) ||
        !plan.vectors.allocate(lines * 2) || !plan.vector_values.allocate(lines) ||
        !plan.order.allocate(tris + lines))
        return false;
    const bool clockwise = (m.flags & VVF_MESH_CLOCKWISE) != 0;
    for (int32_t f = 0; f < m.face_count; ++f) {
        const uint32_t *face = m.faces + size_t(f) * m.corners;
        const int32_t n = face_size(face, m.corners, m.vertex_count);
        const int32_t value = m.face_values ? m.face_values[f] : 0;
        if (n == 2) {
            const int32_t a = point_of[face[0]], b = point_of[face[1]];
            if (a == b) {
                ++plan.skipped;
                continue;
            }
            plan.vectors[2 * size_t(plan.vector_count)] = a;
            plan.vectors[2 * size_t(plan.vector_count) + 1] = b;
            plan.vector_values[plan.vector_count++] = value;
            plan.order[plan.objects++] = 0;
            continue;
        }
        // A fan over the face.  Files wind their fronts counter-clockwise;
        // the library's front is clockwise as the viewer sees it, so the
        // corners go in reverse.
        for (int32_t k = 2; k < n; ++k) {
            const int32_t a = point_of[face[0]], b = point_of[face[k - 1]], c = point_of[face[k]];
            if (a == b || b == c || a == c) {
                ++plan.skipped;  // two corners on one world point: nothing to draw
                continue;
            }
            int32_t *t = &plan.tri_corners[3 * size_t(plan.triangles)];
            t[0] = a, t[1] = clockwise ? b : c, t[2] = clockwise ? c : b;
            plan.tri_values[plan.triangles++] = value;
            plan.order[plan.objects++] = 1;
        }
    }
    return true;
}

// The point and object tables of the plan; false (and nothing left
// allocated) when memory is short.
bool make_tables(const mesh_plan &plan, int32_t object_size, point_rec **points, void **objects) {
    const int32_t point_count = plan.joined + plan.split;
    if (!point_init(points, point_count)) return false;
    if (!object_init(objects, plan.objects, object_size)) {
        int32_t none = 0;
        point_reset(points, &none, 0);
        return false;
    }
    std::memset(*points, 0, sizeof(point_rec) * size_t(point_count));
    std::memset(*objects, 0, size_t(object_size) * size_t(plan.objects));
    int32_t n = 0;
    for (int32_t i = 0; i < point_count; ++i)
        point_add(*points, &n, plan.positions[3 * size_t(i)], plan.positions[3 * size_t(i) + 1],
                  plan.positions[3 * size_t(i) + 2]);
    int32_t count = 0, t = 0, v = 0;
    for (int32_t i = 0; i < plan.objects; ++i) {
        if (plan.order[i]) {
            object_gen_plate(*objects, &count, object_size, plan.tri_values[t],
                             &plan.tri_corners[3 * size_t(t)], 3, 0, OBJ_PLATE, 0);
            ++t;
        } else {
            object_gen_vector(*objects, &count, object_size, plan.vector_values[v],
                              plan.vectors[2 * size_t(v)], plan.vectors[2 * size_t(v) + 1], 0,
                              OBJ_VECTOR);
            ++v;
        }
    }
    return true;
}

}  // namespace
}  // namespace vv

using namespace vv;

VV_API int32_t VV_CALL vvf_mesh_load(displist *dl, const vvf_mesh *mesh,
                                                vvf_mesh_info *info) {
    double crease_cos = 1;
    if (!arguments_fit(dl, mesh, &crease_cos)) return refuse(info, VVF_MESH_BAD_ARGUMENT);
    const vvf_mesh &m = *mesh;
    for (int32_t f = 0; f < m.face_count; ++f)
        if (!face_size(m.faces + size_t(f) * m.corners, m.corners, m.vertex_count))
            return refuse(info, VVF_MESH_BAD_INDEX);

    // Bounds of all vertices, in the library's axes.
    const bool z_up = (m.flags & VVF_MESH_Z_UP) != 0;
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int32_t v = 0; v < m.vertex_count; ++v) {
        float p[3];
        library_axes(m.positions + 3 * size_t(v), z_up, p);
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(p[k])) return refuse(info, VVF_MESH_NOT_FINITE);
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    // Halved before they are added and measured in double, so that a model
    // reaching to the ends of the float range keeps a finite centre and
    // extent (low + high, or a difference, would overflow in float).
    float centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = low[k] * 0.5f + high[k] * 0.5f;
    double extent = 0;
    for (int32_t v = 0; v < m.vertex_count; ++v) {
        float p[3];
        library_axes(m.positions + 3 * size_t(v), z_up, p);
        const double dx = double(p[0]) - centre[0], dy = double(p[1]) - centre[1],
                     dz = double(p[2]) - centre[2];
        extent = std::max(extent, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    if (!(extent > 0)) return refuse(info, VVF_MESH_NO_EXTENT);

    // Real coordinates become world units through the display list's own
    // origin and scale, set on a copy until the load succeeds.
    const int32_t radius = m.radius ? m.radius : VVF_MESH_RADIUS;
    displist placed = *dl;
    placed.scale = static_cast<float>(radius / extent);
    displist_set_origin(&placed, centre[0], centre[1], centre[2]);
    work_array<int32_t> world;
    if (!world.allocate(size_t(m.vertex_count) * 3)) return refuse(info, VVF_MESH_NO_MEMORY);
    for (int32_t v = 0; v < m.vertex_count; ++v) {
        float p[3];
        library_axes(m.positions + 3 * size_t(v), z_up, p);
        int32_t *w = &world[3 * size_t(v)];
        displist_real_to_int(&placed, &w[0], &w[1], &w[2], p[0], p[1], p[2]);
    }

    mesh_plan plan;
    work_array<int32_t> point_of;
    if (!join_vertices(world.data(), m.vertex_count, plan, point_of) ||
        !make_objects(m, point_of.data(), plan))
        return refuse(info, VVF_MESH_NO_MEMORY);
    if (plan.objects == 0) return refuse(info, VVF_MESH_NOTHING_TO_DRAW);

    mesh_triangles tris{plan.tri_corners.data(), plan.tri_values.data(), plan.triangles,
                        plan.positions.data(), plan.joined};
    work_array<mesh_side> sides;
    if (plan.triangles > 0 && !triangle_sides(tris, sides)) return refuse(info, VVF_MESH_NO_MEMORY);
    if (plan.triangles > 0) {
        // Outward fronts run clockwise seen from outside: the signed volume
        // of the library's corners is negative.  A positive one is a mesh
        // wound inside out.
        int32_t sign = 0;
        const int32_t closed = closed_volume_sign(tris, sides.data(), sides.size(), &sign);
        if (closed < 0) return refuse(info, VVF_MESH_NO_MEMORY);
        plan.closed = closed == 2;
        if (closed && sign > 0 && !(m.flags & VVF_MESH_KEEP_WINDING)) {
            plan.turned = 1;
            for (int32_t t = 0; t < plan.triangles; ++t)
                std::swap(plan.tri_corners[3 * size_t(t) + 1], plan.tri_corners[3 * size_t(t) + 2]);
        }
    }
    if (plan.triangles > 0 && !(m.flags & VVF_MESH_NO_SPLIT)) {
        int32_t *copies = nullptr;
        const int32_t added = split_points(tris, sides.data(), sides.size(), crease_cos, &copies);
        if (added < 0) return refuse(info, VVF_MESH_NO_MEMORY);
        work_array<int32_t> all;
        if (added > 0) {
            if (!all.allocate((size_t(plan.joined) + size_t(added)) * 3)) {
                std::free(copies);
                return refuse(info, VVF_MESH_NO_MEMORY);
            }
            std::memcpy(all.data(), plan.positions.data(), size_t(plan.joined) * 3 * sizeof(int32_t));
            for (int32_t k = 0; k < added; ++k)
                std::memcpy(&all[3 * (size_t(plan.joined) + size_t(k))],
                            &plan.positions[3 * size_t(copies[k])], 3 * sizeof(int32_t));
            if (!plan.positions.allocate(all.size())) {
                std::free(copies);
                return refuse(info, VVF_MESH_NO_MEMORY);
            }
            std::memcpy(plan.positions.data(), all.data(), all.size() * sizeof(int32_t));
        }
        std::free(copies);
        plan.split = added;
    }

    point_rec *points = nullptr;
    void *objects = nullptr;
    if (!make_tables(plan, dl->object_size, &points, &objects))
        return refuse(info, VVF_MESH_NO_MEMORY);
    // Success: the old (empty) tables go, the new ones and the placing come.
    point_reset(&dl->points, &dl->point_count, 0);
    object_reset(&dl->objects, &dl->object_count, 0);
    dl->points = points;
    dl->point_count = plan.joined + plan.split;
    dl->objects = objects;
    dl->object_count = plan.objects;
    dl->scale = placed.scale;
    displist_set_origin(dl, centre[0], centre[1], centre[2]);
    if (info) {
        *info = vvf_mesh_info{};
        info->points = dl->point_count;
        info->split_points = plan.split;
        info->plates = plan.triangles;
        info->vectors = plan.vector_count;
        info->skipped = plan.skipped;
        info->turned = plan.turned;
        info->closed = plan.closed;
        for (int k = 0; k < 3; ++k)
            info->low[k] = low[k], info->high[k] = high[k], info->centre[k] = centre[k];
        info->scale = placed.scale;
        info->extent = extent;
    }
    return plan.triangles;
}
