// SPDX-License-Identifier: MIT
#include "mesh_import.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "errors.h"
#include "file_colours.h"
#include "ramp.h"
#include "up_axis.h"

namespace render {
namespace {

struct Vec {
    float x, y, z;
};

// World axes: x to the right, y away from the viewer, z up.  The arrays'
// y-up axes (z toward the viewer) turn into them without a mirror.
Vec world_point(const ImportedMesh &mesh, size_t v, bool z_up) {
    const float *p = &mesh.positions[3 * v];
    return z_up ? Vec{p[0], p[1], p[2]} : Vec{p[0], -p[2], p[1]};
}

// Key of an integer world point; the model lies within +-2^20 units.
uint64_t point_key(int32_t x, int32_t y, int32_t z) {
    auto part = [](int32_t v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1fffff; };
    return part(x) << 42 | part(y) << 21 | part(z);
}

// The centre of the vertices' bounds and the radius of the sphere about it
// that holds them, in world axes.
struct Extent {
    Vec centre;
    double radius;
};

Extent measure(const ImportedMesh &mesh, bool z_up, const std::string &path) {
    Vec low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    const size_t n = mesh.vertex_count();
    for (size_t v = 0; v < n; ++v) {
        Vec p = world_point(mesh, v, z_up);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw input_error(path, "a vertex has no finite position");
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    if (n == 0) throw input_error(path, "the mesh has no faces or lines to draw");
    // Halved before they are added and measured in double, so that a model
    // reaching to the ends of the float range keeps a finite centre and
    // extent (low + high, or a difference, would overflow in float).
    Extent e{{low.x * 0.5f + high.x * 0.5f, low.y * 0.5f + high.y * 0.5f,
              low.z * 0.5f + high.z * 0.5f},
             0};
    for (size_t v = 0; v < n; ++v) {
        Vec p = world_point(mesh, v, z_up);
        double dx = double(p.x) - e.centre.x, dy = double(p.y) - e.centre.y,
               dz = double(p.z) - e.centre.z;
        e.radius = std::max(e.radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    if (!(e.radius > 0)) throw input_error(path, "the mesh has no extent: all its vertices coincide");
    return e;
}

// The distinct world points, in the order of their first vertex, so that
// the point table has their number exactly; per vertex, its point.
std::vector<int32_t> join_points(displist *dl, const ImportedMesh &mesh, bool z_up,
                                 std::vector<std::array<int32_t, 3>> &positions) {
    const size_t n = mesh.vertex_count();
    std::unordered_map<uint64_t, int32_t> points;
    points.reserve(n);
    std::vector<int32_t> remap;
    remap.reserve(n);
    for (size_t v = 0; v < n; ++v) {
        Vec p = world_point(mesh, v, z_up);
        int32_t x, y, z;
        displist_real_to_int(dl, &x, &y, &z, p.x, p.y, p.z);
        auto [at, added] =
            points.try_emplace(point_key(x, y, z), static_cast<int32_t>(positions.size()));
        if (added) positions.push_back({x, y, z});
        remap.push_back(at->second);
    }
    return remap;
}

}  // namespace


void fill_display_list(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                       const std::string &path, const std::vector<int32_t> &values) {
    const Extent extent = measure(mesh, z_up, path);
    // Real coordinates become world units through the display list itself.
    dl->scale = static_cast<float>(radius / extent.radius);
    displist_set_origin(dl, extent.centre.x, extent.centre.y, extent.centre.z);

    std::vector<std::array<int32_t, 3>> positions;
    const std::vector<int32_t> at = join_points(dl, mesh, z_up, positions);
    const size_t triangles = mesh.triangles.size() / 3, lines = mesh.lines.size() / 2;
    if (triangles + lines > INT32_MAX || !point_init(&dl->points, static_cast<int32_t>(positions.size())) ||
        !object_init(&dl->objects, static_cast<int32_t>(triangles + lines), dl->object_size))
        throw input_error(path, "not enough memory for the mesh");
    for (const auto &p : positions) point_add(dl->points, &dl->point_count, p[0], p[1], p[2]);

    // Files wind their front faces counter-clockwise; the library's front
    // side is clockwise as the viewer sees it, so the corners go in reverse.
    const bool valued = values.size() == triangles + lines;
    auto value1 = [&](size_t face) {
        return valued && values[face] >= 0 ? material_count + values[face] : int32_t(material_model);
    };
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t *v = &mesh.triangles[3 * t];
        const int32_t corner[3] = {at[v[0]], at[v[2]], at[v[1]]};
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
            continue;  // two corners on one world point: nothing to draw
        object_gen_plate(dl->objects, &dl->object_count, dl->object_size, value1(t), corner, 3,
                         0, OBJ_PLATE, 0);
    }
    for (size_t l = 0; l < lines; ++l) {
        const int32_t a = at[mesh.lines[2 * l]], b = at[mesh.lines[2 * l + 1]];
        if (a != b)
            object_gen_vector(dl->objects, &dl->object_count, dl->object_size,
                              value1(triangles + l), a, b, 0, OBJ_VECTOR);
    }
    if (dl->object_count == 0) throw input_error(path, "the mesh has no faces or lines to draw");
}

ImportNotes import_meshes(displist *dl, const std::vector<std::string> &paths, int32_t radius,
                          std::optional<uint32_t> up, bool colours,
                          const std::vector<uint32_t> &part_colours, const ImportLimits &limits) {
    ImportedMesh all;
    ImportNotes notes;
    // fill_display_list takes the values of all triangles, then of all lines.
    std::vector<int32_t> triangle_values, line_values;
    std::unordered_map<uint32_t, int32_t> index;  // colour -> its place in notes.colours
    auto value_of = [&](uint32_t rgb) {
        if (rgb == no_colour) return -1;
        auto [at, added] = index.try_emplace(rgb, int32_t(notes.colours.size()));
        if (added) notes.colours.push_back(rgb);
        return at->second;
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        ImportedMesh mesh = import_in_child(paths[i], limits);
        const uint32_t mesh_up = choose_up(up, paths[i], mesh.up);
        if (i == 0) notes.up = mesh_up;
        turn_to_z_up(mesh.positions, mesh_up);
        const FaceColours own = colours ? face_colours(mesh) : FaceColours{};
        const uint32_t part =
            part_colours.empty() ? no_colour : part_colours[i % part_colours.size()];
        const size_t triangles = mesh.triangles.size() / 3, faces = triangles + mesh.lines.size() / 2;
        for (size_t f = 0; f < faces; ++f) {
            const int32_t v = own.values.size() == faces ? own.values[f] : -1;
            (f < triangles ? triangle_values : line_values)
                .push_back(value_of(v >= 0 ? own.colours[size_t(v)] : part));
        }
        const size_t base = all.vertex_count();
        if (mesh.vertex_count() > wire_largest_count - base)
            throw input_error(paths[i], "the merged meshes have too many vertices");
        all.positions.insert(all.positions.end(), mesh.positions.begin(), mesh.positions.end());
        for (uint32_t v : mesh.triangles) all.triangles.push_back(uint32_t(base) + v);
        for (uint32_t v : mesh.lines) all.lines.push_back(uint32_t(base) + v);
    }
    triangle_values.insert(triangle_values.end(), line_values.begin(), line_values.end());
    fill_display_list(dl, all, radius, true, paths.empty() ? "" : paths[0], triangle_values);
    return notes;
}

ImportNotes import_mesh(displist *dl, const std::string &path, int32_t radius,
                        std::optional<uint32_t> up, bool colours, const ImportLimits &limits) {
    ImportedMesh mesh = import_in_child(path, limits);
    ImportNotes notes;
    notes.up = choose_up(up, path, mesh.up);
    turn_to_z_up(mesh.positions, notes.up);
    const FaceColours faces = colours ? face_colours(mesh) : FaceColours{};
    fill_display_list(dl, mesh, radius, true, path, faces.values);
    notes.colours = faces.colours;
    return notes;
}

}  // namespace render
