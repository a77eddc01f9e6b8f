// SPDX-License-Identifier: MIT
// The page's reader against the render tool's import of the same files:
// both give the same triangles and lines in world units.  Our vertices go
// through the world-unit conversion of the tool's display list (its origin
// and scale), the tool's axes and its winding, so that a triangle set is
// compared with a triangle set, whatever order or vertex sharing each side
// chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mesh_file.h"
#include "mesh_import.h"
#include "vivavoru61.h"

namespace {

using Point = std::array<int32_t, 3>;
using Corners = std::vector<Point>;  // a plate's corners from its least, or a vector's ends

template <typename T>
T field(const void *rec, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const char *>(rec) + offset, sizeof v);
    return v;
}

// The same plate in any rotation of its corners reads the same.
Corners canonical(Corners c, bool line) {
    if (line) {
        std::sort(c.begin(), c.end());
        return c;
    }
    std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
    return c;
}

std::vector<Corners> shapes_of(const displist *dl) {
    std::vector<Corners> out;
    for (int32_t i = 0; i < dl->object_count; ++i) {
        const void *rec = object_get_ptr(dl->objects, i, dl->object_size);
        const uint16_t kind = field<uint16_t>(rec, offsetof(object_header, kind));
        Corners c;
        if (kind == OBJ_PLATE) {
            const int32_t n = field<int32_t>(rec, offsetof(object_plate, vertex_count));
            for (int32_t k = 0; k < n; ++k) {
                const point_rec &p =
                    dl->points[field<int32_t>(rec, offsetof(object_plate, vertex_index) + 4 * k)];
                c.push_back({p.x, p.y, p.z});
            }
        } else if (kind == OBJ_VECTOR) {
            for (size_t at : {offsetof(object_vector, from_index), offsetof(object_vector, to_index)}) {
                const point_rec &p = dl->points[field<int32_t>(rec, at)];
                c.push_back({p.x, p.y, p.z});
            }
        }
        out.push_back(canonical(c, kind == OBJ_VECTOR));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Our faces in world units by dl's conversion: the tool's axes (a y-up
// file's (x, y, z) is (x, -z, y)), fronts reversed to clockwise, and faces
// with two corners on one world point left out, as the tool does.
std::vector<Corners> shapes_of(const meshfile::Mesh &m, const displist *dl, bool z_up) {
    auto world = [&](uint32_t v) {
        const float *p = &m.positions[3 * size_t(v)];
        Point w;
        if (z_up)
            displist_real_to_int(dl, &w[0], &w[1], &w[2], p[0], p[1], p[2]);
        else
            displist_real_to_int(dl, &w[0], &w[1], &w[2], p[0], -p[2], p[1]);
        return w;
    };
    std::vector<Corners> out;
    for (size_t f = 0; f + 2 < m.faces.size(); f += 3) {
        const bool line = m.faces[f + 2] == 0xffffffffu;
        Corners c = line ? Corners{world(m.faces[f]), world(m.faces[f + 1])}
                         : Corners{world(m.faces[f]), world(m.faces[f + 2]), world(m.faces[f + 1])};
        bool collapsed = false;
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = i + 1; j < c.size(); ++j) collapsed |= c[i] == c[j];
        if (!collapsed) out.push_back(canonical(c, line));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MeshFileMatchesTheTool, TrianglesOfTestModels) {
    const char *files[] = {
        "STL/Spider_binary.stl", "STL/Spider_ascii.stl", "STL/sphereWithHole.stl",
        "OBJ/spider.obj",        "OBJ/box.obj",          "OBJ/testmixed.obj",
        "PLY/Wuson.ply",         "PLY/cube_binary.ply",  "PLY/cube.ply",
        "OFF/Wuson.off",         "OFF/Cube.off",
    };
    for (const char *name : files) {
        const std::string path = std::string(VV_ASSIMP_MODELS) + "/" + name;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << path;
        meshfile::Mesh m;
        ASSERT_EQ(meshfile::read_mesh(bytes.data(), bytes.size(), meshfile::format_of(name), m), "")
            << name;

        displist *dl = displist_create(nullptr);
        const bool z_up = render::z_up_by_format(name);
        render::import_mesh(dl, path, 65536, z_up);
        const std::vector<Corners> tool = shapes_of(dl), ours = shapes_of(m, dl, z_up);
        EXPECT_EQ(ours.size(), tool.size()) << name;
        EXPECT_TRUE(ours == tool) << name;
        displist_destroy(&dl);
    }
}

}  // namespace
