// SPDX-License-Identifier: MIT
// Small meshes for the mesh tests, as a file would hand them in: y up,
// fronts counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "vivavoru61_frame.h"

namespace vv_test {

struct test_mesh {
    std::vector<float> positions;
    std::vector<uint32_t> faces;
    std::vector<int32_t> values;
    int32_t corners = 3;

    vvf_mesh view(uint32_t flags = 0, float crease = 0) const {
        vvf_mesh m{};
        m.positions = positions.data();
        m.vertex_count = static_cast<int32_t>(positions.size() / 3);
        m.corners = corners;
        m.faces = faces.data();
        m.face_count = static_cast<int32_t>(faces.size() / corners);
        m.face_values = values.empty() ? nullptr : values.data();
        m.flags = flags;
        m.crease_degrees = crease;
        m.radius = 1000;
        return m;
    }
};

// The unit cube (0..1)^3: 8 vertices, 12 triangles wound outward.
inline test_mesh cube() {
    test_mesh m;
    m.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    m.faces = {0, 2, 1, 0, 3, 2,   // z = 0, seen from -z
               4, 5, 6, 4, 6, 7,   // z = 1
               0, 1, 5, 0, 5, 4,   // y = 0
               2, 3, 7, 2, 7, 6,   // y = 1
               0, 4, 7, 0, 7, 3,   // x = 0
               1, 2, 6, 1, 6, 5};  // x = 1
    return m;
}

// The same cube wound inside out.
inline test_mesh inside_out(test_mesh m) {
    for (size_t f = 0; f + 2 < m.faces.size(); f += 3) std::swap(m.faces[f + 1], m.faces[f + 2]);
    return m;
}

// A display list as vvf_mesh_load wants it: empty, with its defaults.
struct loaded {
    displist *dl = displist_create(nullptr);
    vvf_mesh_info info{};
    int32_t plates = -2;

    loaded() = default;
    explicit loaded(const vvf_mesh &m) { plates = vvf_mesh_load(dl, &m, &info); }
    loaded(const loaded &) = delete;
    ~loaded() { displist_destroy(&dl); }

    const object_plate &plate(int32_t i) const {
        return *static_cast<const object_plate *>(object_get_ptr(dl->objects, i, dl->object_size));
    }
    const point_rec &corner(int32_t plate_index, int32_t k) const {
        return dl->points[plate(plate_index).vertex_index[k]];
    }
};

}  // namespace vv_test
