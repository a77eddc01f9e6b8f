// SPDX-License-Identifier: MIT
// The page's reader against the render tool's import of the same files:
// both, through vvf_mesh_load as each hands it its arrays, give the same
// plates and vectors in the same order, in world units.  A shape is
// compared by the world positions of its corners, so the two sides may
// share their vertices differently: what must agree is the centre and
// scale (the box and extent of the vertices), every triangle and line, and
// the order of the plates, which decides the pixels where two plates lie
// at the same depth.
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
#include "mesh_load.h"
#include "mesh_import.h"
#include "vivavoru61.h"

namespace {

using Point = std::array<int32_t, 3>;
using Corners = std::vector<Point>;  // a plate's corners, or a vector's ends

template <typename T>
T field(const void *rec, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const char *>(rec) + offset, sizeof v);
    return v;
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
        out.push_back(c);
    }
    return out;
}

TEST(MeshFileMatchesTheTool, TrianglesOfTestModels) {
    const char *files[] = {
        "STL/Spider_binary.stl", "STL/Spider_ascii.stl", "STL/sphereWithHole.stl",
        "OBJ/spider.obj",        "OBJ/box.obj",          "OBJ/WusonOBJ.obj",
        "OBJ/cube_usemtl.obj",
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

        const bool z_up = meshfile::z_up_by_name(name);
        displist *tool_dl = displist_create(nullptr), *our_dl = displist_create(nullptr);
        // Without the file's colours, which the page does not read.
        const bool tool_closed = render::import_mesh(tool_dl, path, 65536, std::nullopt, false,
                                                     render::ImportLimits{}, 30)
                                     .closed;
        vvf_mesh_info info;
        ASSERT_GT(meshfile::load_into(our_dl, m, z_up, 65536, 30, &info), 0) << name;
        EXPECT_EQ(our_dl->scale, tool_dl->scale) << name;
        EXPECT_EQ(info.closed != 0, tool_closed) << name;
        EXPECT_EQ(our_dl->point_count, tool_dl->point_count) << name;  // the same splits
        const std::vector<Corners> tool = shapes_of(tool_dl), ours = shapes_of(our_dl);
        EXPECT_EQ(ours.size(), tool.size()) << name;
        EXPECT_TRUE(ours == tool) << name;
        displist_destroy(&tool_dl);
        displist_destroy(&our_dl);
    }
}

}  // namespace
