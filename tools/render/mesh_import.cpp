// SPDX-License-Identifier: MIT
#include "mesh_import.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "ramp.h"
#include "vivavoru61_frame.h"

namespace render {

bool z_up_by_format(const std::string &path) {
    for (const char *ext : {".stl", ".3mf", ".amf"}) {
        size_t n = std::strlen(ext);
        if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, ext) == 0) return true;
    }
    return false;
}

bool fill_display_list(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                       float crease_degrees, const std::string &path) {
    const size_t vertices = mesh.vertex_count();
    const size_t triangles = mesh.triangles.size() / 3, lines = mesh.lines.size() / 2;
    if (vertices == 0 || triangles + lines == 0)
        throw input_error(path, "the mesh has no faces or lines to draw");
    if (vertices > size_t(VVF_MESH_MAX_COUNT) || triangles + lines > size_t(VVF_MESH_MAX_COUNT))
        throw input_error(path, "the mesh is too large (more than " +
                                    std::to_string(VVF_MESH_MAX_COUNT) + " vertices or faces)");
    // Faces of three indices: the triangles, then the lines, each ending in
    // VVF_NO_INDEX (without lines the triangles are handed over as they are).
    std::vector<uint32_t> with_lines;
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
    m.faces = lines ? with_lines.data() : mesh.triangles.data();
    m.face_count = static_cast<int32_t>(triangles + lines);
    m.flags = z_up ? VVF_MESH_Z_UP : 0;
    m.crease_degrees = crease_degrees;
    m.radius = radius;
    static_assert(material_model == 0, "meshes are drawn in material 0, the faces' value");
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

bool import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up,
                 const ImportLimits &limits, float crease_degrees) {
    return fill_display_list(dl, import_in_child(path, limits), radius, z_up, crease_degrees, path);
}

}  // namespace render
