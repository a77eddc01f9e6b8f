// SPDX-License-Identifier: MIT
#include "mesh_fill.h"

#include "errors.h"
#include "ramp.h"
#include "vivavoru61_frame.h"

namespace render {

// Hands a mesh held as flat arrays to vvf_mesh_load and turns its outcome into a return value or
// an exception. The array lengths are divided by three to get vertex and face counts, and both are
// checked against VVF_MESH_MAX_COUNT before they are narrowed to int32_t. The descriptor only
// points into the caller's vectors, so nothing is copied here. A negative result from the loader
// selects an input_error by info.error; otherwise the result is whether the mesh is closed.
bool load_mesh_arrays(displist *dl, const std::vector<float> &positions,
                      const std::vector<uint32_t> &faces, int32_t radius, bool z_up,
                      float crease_degrees, const std::string &path) {
    const size_t vertices = positions.size() / 3, count = faces.size() / 3;
    if (vertices == 0 || count == 0) throw input_error(path, "the mesh has no faces or lines to draw");
    if (vertices > size_t(VVF_MESH_MAX_COUNT) || count > size_t(VVF_MESH_MAX_COUNT))
        throw input_error(path, "the mesh is too large (more than " +
                                    std::to_string(VVF_MESH_MAX_COUNT) + " vertices or faces)");
    // Value-initialised, so the fields not set below, such as the per-face values, stay zero or
    // null.
    vvf_mesh m{};
    m.positions = positions.data();
    m.vertex_count = static_cast<int32_t>(vertices);
    m.corners = 3;
    m.faces = faces.data();
    m.face_count = static_cast<int32_t>(count);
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

}  // namespace render
