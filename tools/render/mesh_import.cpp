// SPDX-License-Identifier: MIT
#include "mesh_import.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "errors.h"
#include "file_colours.h"
#include "ramp.h"
#include "up_axis.h"
#include "vivavoru61_frame.h"

namespace render {

namespace {

// A cloud of points: each vertex a point, and a vector from it to itself,
// which the frame draws as a square (FrameRenderer::set_point_size).  The
// cloud is centred and scaled as vvf_mesh_load places a mesh; points that
// land on one world point are kept apart (the file gave them).
void fill_points(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                 const std::string &path, const std::vector<int32_t> &values) {
    // Expects an empty list: the vectors below use v as their point index, which matches only if
    // point_add starts at point 0.
    const size_t n = mesh.vertex_count();
    if (n > size_t(VVF_MESH_MAX_COUNT))
        throw input_error(path, "the mesh is too large (more than " +
                                    std::to_string(VVF_MESH_MAX_COUNT) + " vertices or faces)");
    auto at = [&](size_t v, int k) {
        const float *p = &mesh.positions[3 * v];
        // Gives the vertex with z up: a y-up file's (x, y, z) is read as (x, -z, y), a quarter
        // turn about x, so (1, 2, 3) becomes (1, -3, 2).
        return double(z_up ? p[k] : k == 0 ? p[0] : k == 1 ? -p[2] : p[1]);
    };
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t v = 0; v < n; ++v)
        for (int k = 0; k < 3; ++k) {
            // Must come before the bounds are updated, since one infinite or NaN coordinate would
            // spoil the centre and scale of the whole cloud.
            if (!std::isfinite(at(v, k))) throw input_error(path, "a vertex has no finite position");
            low[k] = std::min(low[k], at(v, k)), high[k] = std::max(high[k], at(v, k));
        }
    double centre[3], extent = 0;
    for (int k = 0; k < 3; ++k) centre[k] = low[k] / 2 + high[k] / 2;
    for (size_t v = 0; v < n; ++v) {
        double d2 = 0;
        for (int k = 0; k < 3; ++k) d2 += (at(v, k) - centre[k]) * (at(v, k) - centre[k]);
        // Half-size as a radius: the distance from the box centre to the farthest point, not half
        // the box diagonal.
        extent = std::max(extent, std::sqrt(d2));
    }
    // Guards the division below. A cloud of a single point ends here too, as its only vertex is
    // the centre.
    if (!(extent > 0)) throw input_error(path, "the mesh has no extent: all its vertices coincide");
    // The farthest point lands radius world units from the centre: with radius 1000 and extent
    // 2.5, one file unit becomes 400 world units. Scale and origin are set before the loop because
    // displist_real_to_int is given only dl to convert with.
    dl->scale = static_cast<float>(radius / extent);
    displist_set_origin(dl, float(centre[0]), float(centre[1]), float(centre[2]));
    if (!point_init(&dl->points, int32_t(n)) || !object_init(&dl->objects, int32_t(n), dl->object_size))
        throw input_error(path, "not enough memory for the mesh");
    // Values count only when there is exactly one per point; with any other number, the whole
    // cloud is drawn in material_model. A negative value does the same for a single point.
    const bool valued = values.size() == n;
    for (size_t v = 0; v < n; ++v) {
        int32_t x, y, z;
        displist_real_to_int(dl, &x, &y, &z, float(at(v, 0)), float(at(v, 1)), float(at(v, 2)));
        point_add(dl->points, &dl->point_count, x, y, z);
        const int32_t value1 = valued && values[v] >= 0 ? material_count + values[v] : material_model;
        object_gen_vector(dl->objects, &dl->object_count, dl->object_size, value1, int32_t(v),
                          int32_t(v), 0, OBJ_VECTOR);
    }
}

}  // namespace

// Sorts the mesh by content: vertices alone go to fill_points and are never closed, anything else
// goes through vvf_mesh_load. For a mesh, values holds one entry per triangle followed by one per
// line, and for a cloud one per vertex; an entry is a colour index, or negative for none.
bool fill_display_list(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                       float crease_degrees, const std::string &path,
                       const std::vector<int32_t> &values) {
    const size_t vertices = mesh.vertex_count();
    const size_t triangles = mesh.triangles.size() / 3, lines = mesh.lines.size() / 2;
    if (vertices > 0 && triangles + lines == 0) {
        fill_points(dl, mesh, radius, z_up, path, values);
        return false;
    }
    // Clouds have already returned, so what is stopped here is a mesh without vertices.
    if (vertices == 0 || triangles + lines == 0)
        throw input_error(path, "the mesh has no faces or lines to draw");
    if (vertices > size_t(VVF_MESH_MAX_COUNT) || triangles + lines > size_t(VVF_MESH_MAX_COUNT))
        throw input_error(path, "the mesh is too large (more than " +
                                    std::to_string(VVF_MESH_MAX_COUNT) + " vertices or faces)");
    // Faces of three indices: the triangles, then the lines, each ending in
    // VVF_NO_INDEX (without lines the triangles are handed over as they are).
    std::vector<uint32_t> with_lines;
    // Two triangles and one line give nine indices, the last three being the line's two ends and
    // VVF_NO_INDEX.
    if (lines) {
        with_lines.reserve(3 * (triangles + lines));
        with_lines.assign(mesh.triangles.begin(), mesh.triangles.end());
        for (size_t l = 0; l < lines; ++l)
            with_lines.insert(with_lines.end(),
                              {mesh.lines[2 * l], mesh.lines[2 * l + 1], VVF_NO_INDEX});
    }
    vvf_mesh m{};
    m.positions = mesh.positions.data();
    m.vertex_count = static_cast<int32_t>(vertices);
    m.corners = 3;
    // Borrowed pointer: with_lines is declared outside the if above so that it is still alive when
    // vvf_mesh_load reads it.
    m.faces = lines ? with_lines.data() : mesh.triangles.data();
    m.face_count = static_cast<int32_t>(triangles + lines);
    // The faces' colours: material_count + k for colour k, else the model's.
    std::vector<int32_t> value1;
    // On a count mismatch, including empty values, face_values stays null. Otherwise {-1, 0, 2}
    // becomes material_model, material_count, material_count + 2.
    if (values.size() == triangles + lines) {
        value1.reserve(values.size());
        for (int32_t v : values) value1.push_back(v >= 0 ? material_count + v : material_model);
        m.face_values = value1.data();
    }
    m.flags = z_up ? VVF_MESH_Z_UP : 0;
    m.crease_degrees = crease_degrees;
    m.radius = radius;
    static_assert(material_model == 0, "faces without a colour are drawn in material 0");
    vvf_mesh_info info;
    if (vvf_mesh_load(dl, &m, &info) >= 0) return info.closed != 0;
    switch (info.error) {
    case VVF_MESH_BAD_INDEX: throw input_error(path, "a face names a vertex outside its mesh");
    case VVF_MESH_NOT_FINITE: throw input_error(path, "a vertex has no finite position");
    case VVF_MESH_NO_EXTENT:
        throw input_error(path, "the mesh has no extent: all its vertices coincide");
    case VVF_MESH_NOTHING_TO_DRAW: throw input_error(path, "the mesh has no faces or lines to draw");
    case VVF_MESH_NO_MEMORY: throw input_error(path, "not enough memory for the mesh");
    default: throw input_error(path, "the mesh cannot be loaded");
    }
}

// Merges all files into one mesh and loads it once, so they share a single centre and scale and
// keep their relative positions. Colours from the different files are renumbered into one list,
// notes.colours, whose positions are the k in material_count + k.
ImportNotes import_meshes(displist *dl, const std::vector<std::string> &paths, int32_t radius,
                          std::optional<uint32_t> up, bool colours,
                          const std::vector<uint32_t> &part_colours, const ImportLimits &limits,
                          float crease_degrees) {
    ImportedMesh all;
    ImportNotes notes;
    // fill_display_list takes the values of all triangles, then of all lines.
    std::vector<int32_t> triangle_values, line_values;
    std::unordered_map<uint32_t, int32_t> index;  // colour -> its place in notes.colours
    auto value_of = [&](uint32_t rgb) {
        if (rgb == no_colour) return -1;
        // The size before the push is the new colour's index, and try_emplace leaves a known
        // colour at its old one: red, blue, red gives 0, 1, 0 and two entries in notes.colours.
        auto [at, added] = index.try_emplace(rgb, int32_t(notes.colours.size()));
        if (added) notes.colours.push_back(rgb);
        return at->second;
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        ImportedMesh mesh = import_in_child(paths[i], limits);
        const uint32_t mesh_up = up.value_or(mesh.up);
        // Files may differ in up axis, but the notes report only the first one's.
        if (i == 0) notes.up = mesh_up;
        // Each file is turned by its own axis before merging, which is why the merged mesh is
        // passed on with z_up true.
        turn_to_z_up(mesh.positions, mesh_up);
        const FaceColours own = colours ? face_colours(mesh) : FaceColours{};
        // Part colours repeat when there are more files than colours: with two colours, the third
        // file gets the first again.
        const uint32_t part =
            part_colours.empty() ? no_colour : part_colours[i % part_colours.size()];
        const size_t triangles = mesh.triangles.size() / 3, faces = triangles + mesh.lines.size() / 2;
        for (size_t f = 0; f < faces; ++f) {
            // A face's own colour wins over the file's part colour. The part colour fills in where
            // the face has none or where the file's values don't match its face count.
            const int32_t v = own.values.size() == faces ? own.values[f] : -1;
            (f < triangles ? triangle_values : line_values)
                .push_back(value_of(v >= 0 ? own.colours[size_t(v)] : part));
        }
        const size_t base = all.vertex_count();
        // Compared by subtraction so the sum cannot wrap; base itself never passes the limit,
        // because each earlier file met this check.
        if (mesh.vertex_count() > wire_largest_count - base)
            throw input_error(paths[i], "the merged meshes have too many vertices");
        all.positions.insert(all.positions.end(), mesh.positions.begin(), mesh.positions.end());
        // Indices are shifted past the vertices already merged: after a first mesh of 8 vertices,
        // index 2 of the second becomes 10. base therefore has to be read before the positions are
        // appended.
        for (uint32_t v : mesh.triangles) all.triangles.push_back(uint32_t(base) + v);
        for (uint32_t v : mesh.lines) all.lines.push_back(uint32_t(base) + v);
    }
    // Done only after the last file, to match all.triangles followed by all.lines. Appending file
    // by file would put one file's line colours on the next file's triangles.
    triangle_values.insert(triangle_values.end(), line_values.begin(), line_values.end());
    // Errors found in the merged mesh name the first path, whichever file caused them. With no
    // paths the mesh is empty and this throws.
    notes.closed = fill_display_list(dl, all, radius, true, crease_degrees,
                                     paths.empty() ? "" : paths[0], triangle_values);
    return notes;
}

// The single-file route, which needs no renumbering and, unlike import_meshes, also reads the
// colours of a point cloud.
ImportNotes import_mesh(displist *dl, const std::string &path, int32_t radius,
                        std::optional<uint32_t> up, bool colours, const ImportLimits &limits,
                        float crease_degrees) {
    ImportedMesh mesh = import_in_child(path, limits);
    ImportNotes notes;
    notes.up = up.value_or(mesh.up);
    turn_to_z_up(mesh.positions, notes.up);
    const bool cloud = mesh.triangles.empty() && mesh.lines.empty();
    // The values have to be counted the way fill_display_list will use them: per vertex for a
    // cloud, per face or line otherwise.
    const FaceColours faces = !colours ? FaceColours{} : cloud ? point_colours(mesh) : face_colours(mesh);
    notes.closed = fill_display_list(dl, mesh, radius, true, crease_degrees, path, faces.values);
    // Passed on in unchanged order, since the values just loaded are indices into this list.
    notes.colours = faces.colours;
    return notes;
}

}  // namespace render
