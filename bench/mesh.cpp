// SPDX-License-Identifier: MIT
#include "mesh.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace bench {

// Builds triangle meshes from three kinds of source and brings them to one integer form.
// load_source picks the kind from the prefix of its text: a file read through Assimp or a
// subdivided icosahedron gives a Mesh, which to_world then centres, scales to the view's radius
// and turns to z up. A screen grid skips that step, because screen_grid computes its points in
// world units straight from the camera. Failure shows as a result without triangles.
Mesh load_mesh_file(const std::string &path, std::string *error) {
    Mesh out;
    Assimp::Importer importer;
    // PreTransformVertices bakes the node transforms into the vertices, so the loop below can walk
    // the flat mesh list and ignore the node tree. The scene belongs to the importer and dies with
    // it, so the data is copied out.
    const aiScene *scene = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                  aiProcess_PreTransformVertices | aiProcess_SortByPType);
    if (!scene) {
        *error = importer.GetErrorString();
        return out;
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh *mesh = scene->mMeshes[m];
        // Indices restart at 0 in each Assimp mesh, while out has one shared vertex list. If the
        // first mesh brought 8 vertices, index 2 of the second becomes 10.
        uint32_t base = static_cast<uint32_t>(out.positions.size() / 3);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            out.positions.push_back(mesh->mVertices[v].x);
            out.positions.push_back(mesh->mVertices[v].y);
            out.positions.push_back(mesh->mVertices[v].z);
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace &face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;  // points and lines of mixed files
            for (int k = 0; k < 3; ++k)
                out.triangles.push_back(base + face.mIndices[k]);
        }
    }
    if (out.triangles.empty())
        *error = "no triangles in " + path;
    return out;
}

Mesh icosphere(int subdivisions) {
    Mesh mesh;
    // With the golden ratio t, about 1.618, all twelve corners lie equally far from the origin, at
    // sqrt(1 + t * t) or about 1.902.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    const double corners[12][3] = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0},
                                    {0, -1, t}, {0, 1, t},  {0, -1, -t}, {0, 1, -t},
                                    {t, 0, -1}, {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<double> pos;
    for (const auto &c : corners) {
        double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        for (int k = 0; k < 3; ++k)
            pos.push_back(c[k] / len);
    }
    std::vector<uint32_t> tris = {0, 11, 5, 0, 5,  1,  0,  1,  7,  0,  7,  10, 0, 10, 11,
                                  1, 5,  9, 5, 11, 4,  11, 10, 2,  10, 7,  6,  7, 1,  8,
                                  3, 9,  4, 3, 4,  2,  3,  2,  6,  3,  6,  8,  3, 8,  9,
                                  4, 9,  5, 2, 4,  11, 6,  2,  10, 8,  6,  7,  9, 8,  1};
    for (int s = 0; s < subdivisions; ++s) {
        // Two triangles share each edge, and the map gives both the same middle vertex instead of
        // a copy each. The first level thus goes from 12 vertices to 42: one more for each of the
        // 30 edges.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middle;
        auto mid = [&](uint32_t a, uint32_t b) {
            // The neighbours walk their shared edge in opposite directions; sorting the pair gives
            // them the same key.
            auto key = std::minmax(a, b);
            auto it = middle.find(key);
            if (it != middle.end())
                return it->second;
            double m[3], len = 0;
            for (int k = 0; k < 3; ++k) {
                m[k] = (pos[3 * a + k] + pos[3 * b + k]) / 2;
                len += m[k] * m[k];
            }
            len = std::sqrt(len);
            uint32_t index = static_cast<uint32_t>(pos.size() / 3);
            for (int k = 0; k < 3; ++k)
                pos.push_back(m[k] / len);
            middle.emplace(key, index);
            return index;
        };
        std::vector<uint32_t> next;
        next.reserve(tris.size() * 4);
        for (size_t i = 0; i < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one replace the old triangle, wound as it was
            // so that front sides stay outside.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        tris.swap(next);
    }
    mesh.positions.assign(pos.begin(), pos.end());
    mesh.triangles = std::move(tris);
    return mesh;
}

WorldMesh to_world(const Mesh &mesh, const std::string &name, int32_t radius) {
    WorldMesh out;
    out.name = name;
    out.triangles = mesh.triangles;
    size_t n = mesh.positions.size() / 3;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], double(mesh.positions[3 * i + k]));
            hi[k] = std::max(hi[k], double(mesh.positions[3 * i + k]));
        }
    double centre[3], reach = 0;
    for (int k = 0; k < 3; ++k)
        centre[k] = (lo[k] + hi[k]) / 2;
    for (size_t i = 0; i < n; ++i) {
        double d2 = 0;
        for (int k = 0; k < 3; ++k) {
            double d = mesh.positions[3 * i + k] - centre[k];
            d2 += d * d;
        }
        reach = std::max(reach, d2);
    }
    // reach is a squared distance, hence the root. A farthest vertex 2 file units out and a radius
    // of 1000 give scale 500. If all vertices coincide, reach is 0 and scale 1 avoids a division
    // by zero.
    double scale = reach > 0 ? radius / std::sqrt(reach) : 1;
    out.points.reserve(3 * n);
    for (size_t i = 0; i < n; ++i) {
        // File axes (x, y up, z toward the viewer) become world axes
        // (x, y away, z up): a proper rotation, so front sides stay front.
        double x = mesh.positions[3 * i] - centre[0];
        double y = mesh.positions[3 * i + 1] - centre[1];
        double z = mesh.positions[3 * i + 2] - centre[2];
        out.points.push_back(static_cast<int32_t>(std::lround(x * scale)));
        out.points.push_back(static_cast<int32_t>(std::lround(-z * scale)));
        out.points.push_back(static_cast<int32_t>(std::lround(y * scale)));
    }
    return out;
}

WorldMesh screen_grid(const View &view, int32_t columns) {
    WorldMesh out;
    // The points are computed for first_rotation, so the grid fills the window only while it stays
    // at that rotation.
    out.turns = false;
    const int32_t rows = std::max(1, int32_t(std::lround(double(columns) * view.height / view.width)));
    // Half the window in view units at the mesh centre's depth, a little
    // more so that the outer squares are cut by the sides.
    const double scale = 1.01 * 200.0 * view.distance / (double(view.lens) * std::min(view.width, view.height));
    const double half_x = scale * view.width / 2, half_z = scale * view.height / 2;
    // The view's right and up axes in world units (see camera_for).
    Camera c = camera_for(view, first_rotation);
    const double right[3] = {c.rot_cos / 1000.0, -c.rot_sin / 1000.0, 0};
    const double up[3] = {c.elev_sin * double(c.rot_sin) / 1e6, c.elev_sin * double(c.rot_cos) / 1e6,
                          c.elev_cos / 1000.0};
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i <= columns; ++i) {
            double r = -half_x + 2 * half_x * i / columns, u = -half_z + 2 * half_z * j / rows;
            for (int k = 0; k < 3; ++k)
                out.points.push_back(int32_t(std::lround(r * right[k] + u * up[k])));
        }
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            // Counter-clockwise as the eye sees them: right, then up.
            uint32_t a = uint32_t(j * (columns + 1) + i), b = a + 1;
            // A row holds columns + 1 points, so d lies directly above a. With 4 columns, j = 1
            // and i = 2 give a = 7, b = 8, d = 12 and e = 13.
            uint32_t d = a + uint32_t(columns + 1), e = d + 1;
            out.triangles.insert(out.triangles.end(), {a, b, d, b, e, d});
        }
    return out;
}

WorldMesh load_source(const std::string &name, const std::string &source, const View &view,
                      std::string *error) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the number begins after the 5 characters of the prefix.
    if (source.rfind("grid:", 0) == 0) {
        WorldMesh grid = screen_grid(view, std::atoi(source.c_str() + 5));
        grid.name = name;
        return grid;
    }
    const int32_t radius = view.radius;
    Mesh mesh;
    if (source.rfind("ico:", 0) == 0)
        mesh = icosphere(std::atoi(source.c_str() + 4));
    else
        mesh = load_mesh_file(source, error);
    if (mesh.triangles.empty())
        return WorldMesh{};
    return to_world(mesh, name, radius);
}

}  // namespace bench
