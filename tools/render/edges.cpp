// SPDX-License-Identifier: MIT
#include "edges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "scene.h"
#include "vivavoru61_platform.h"

namespace render {
namespace {

struct Normal {
    double x = 0, y = 0, z = 0;
};

// The unit normal of the plate's first three corners (zero when they are
// on one line).
Normal normal_of(const displist &dl, const void *rec) {
    auto corner = [&](int k) {
        return dl.points[field<int32_t>(rec, offsetof(object_plate, vertex_index) + 4 * k)];
    };
    const point_rec p0 = corner(0), p1 = corner(1), p2 = corner(2);
    double ax = double(p1.x) - p0.x, ay = double(p1.y) - p0.y, az = double(p1.z) - p0.z;
    double bx = double(p2.x) - p0.x, by = double(p2.y) - p0.y, bz = double(p2.z) - p0.z;
    Normal n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0) n.x /= len, n.y /= len, n.z /= len;
    return n;
}

// Plates of three corners or more: a scene file may hold plates of fewer,
// which are never drawn, and whose normal would read corners they lack.
bool outlined(const void *rec) {
    return field<uint16_t>(rec, offsetof(object_header, kind)) == OBJ_PLATE &&
           field<int32_t>(rec, offsetof(object_plate, vertex_count)) >= 3;
}

uint64_t side_key(int32_t a, int32_t b) {
    return uint64_t(uint32_t(std::min(a, b))) << 32 | uint32_t(std::max(a, b));
}

}  // namespace

FeatureEdges::FeatureEdges(const displist &dl) : start_(size_t(dl.object_count) + 1, 0) {
    // Every side with the plates that have it (the first two by name, and
    // how many in all).
    struct Users {
        int32_t first = -1, second = -1, count = 0;
    };
    std::unordered_map<uint64_t, Users> users;
    std::vector<Normal> normals(dl.object_count);
    auto corners = [&](const void *rec, int32_t k) {
        return field<int32_t>(rec, offsetof(object_plate, vertex_index) + 4 * k);
    };
    for (int32_t i = 0; i < dl.object_count; ++i) {
        const void *rec = object_get_ptr(dl.objects, i, dl.object_size);
        if (!outlined(rec)) continue;
        normals[i] = normal_of(dl, rec);
        int32_t n = field<int32_t>(rec, offsetof(object_plate, vertex_count));
        for (int32_t k = 0; k < n; ++k) {
            Users &u = users[side_key(corners(rec, k), corners(rec, (k + 1) % n))];
            if (u.count == 0)
                u.first = i;
            else if (u.count == 1)
                u.second = i;
            ++u.count;
        }
    }
    const double crease_cos = std::cos(crease_degrees * 3.14159265358979323846 / 180);
    for (int32_t i = 0; i < dl.object_count; ++i) {
        start_[i] = static_cast<uint32_t>(sides_.size());
        const void *rec = object_get_ptr(dl.objects, i, dl.object_size);
        if (!outlined(rec)) continue;
        int32_t n = field<int32_t>(rec, offsetof(object_plate, vertex_count));
        for (int32_t k = 0; k < n; ++k) {
            int32_t a = corners(rec, k), b = corners(rec, (k + 1) % n);
            const Users &u = users[side_key(a, b)];
            bool feature = u.count != 2;
            if (!feature) {
                const Normal &p = normals[u.first], &q = normals[u.second];
                feature = p.x * q.x + p.y * q.y + p.z * q.z < crease_cos;
            }
            if (feature) sides_.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    start_[dl.object_count] = static_cast<uint32_t>(sides_.size());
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
