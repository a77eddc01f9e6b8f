// SPDX-License-Identifier: MIT
#include "mesh_load.h"

namespace meshfile {

// Lends the mesh's arrays to vvf_mesh_load by pointer, so mesh and face_values must outlive the
// call. The counts are the flat arrays' sizes over three: 12 position floats make 4 vertices.
int32_t load_into(displist *dl, const Mesh &mesh, bool z_up, int32_t radius,
                  float crease_degrees, vvf_mesh_info *info,
                  const std::vector<int32_t> &face_values) {
    vvf_mesh m{};
    m.positions = mesh.positions.data();
    m.vertex_count = int32_t(mesh.positions.size() / 3);
    m.corners = 3;
    m.faces = mesh.faces.data();
    m.face_count = int32_t(mesh.faces.size() / 3);
    m.flags = z_up ? VVF_MESH_Z_UP : 0;
    m.crease_degrees = crease_degrees;
    m.radius = radius;
    // Anything but exactly one value a face, the default empty list included, leaves the null
    // pointer that m{} set.
    if (face_values.size() == mesh.faces.size() / 3) m.face_values = face_values.data();
    return vvf_mesh_load(dl, &m, info);
}

// Returns string literals, which the caller must not free.
const char *load_message(int32_t error) {
    switch (error) {
        case VVF_MESH_BAD_INDEX: return "a face names a vertex outside its mesh";
        case VVF_MESH_NOT_FINITE: return "a vertex has no finite position";
        case VVF_MESH_NO_EXTENT: return "the mesh has no extent: all its vertices coincide";
        case VVF_MESH_NOTHING_TO_DRAW: return "the mesh has no faces or lines to draw";
        case VVF_MESH_NO_MEMORY: return "not enough memory for the mesh";
        default: return "the mesh cannot be loaded";
    }
}

}  // namespace meshfile
