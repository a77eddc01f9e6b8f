// SPDX-License-Identifier: MIT
// Meshes for the whole-frame benchmark: loaded from OBJ files through
// Assimp or generated as icospheres, then turned into integer world units.
#pragma once

#include "view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A triangle mesh in the file's own axes (y up) and units.  Triangles are
// counter-clockwise when seen from their front side, as OBJ files store them.
struct Mesh {
    std::vector<float> positions;       // x, y, z per vertex
    std::vector<uint32_t> triangles;    // three vertex indices per triangle
};

// The mesh in the library's world: integer units, z up, centred on the
// origin and scaled so that no vertex lies farther than `radius` from it.
struct WorldMesh {
    std::string name;
    std::vector<int32_t> points;        // x, y, z per point
    std::vector<uint32_t> triangles;    // as in Mesh
    bool turns = true;                  // false: every frame at first_rotation
    size_t triangle_count() const { return triangles.size() / 3; }
    size_t point_count() const { return points.size() / 3; }
};

// Reads every triangle of every mesh in the file (node transforms applied,
// polygons triangulated, identical vertices joined).  Empty with *error set
// when the file cannot be read or holds no triangle.
Mesh load_mesh_file(const std::string &path, std::string *error);

// An icosahedron whose faces are split in four `subdivisions` times, every
// vertex pushed onto the unit sphere: 20 x 4^subdivisions triangles.
Mesh icosphere(int subdivisions);

WorldMesh to_world(const Mesh &mesh, const std::string &name, int32_t radius);

// A flat grid of columns x rows squares, two triangles each, facing the eye
// of the first frame at the mesh centre and reaching just past every side of
// the window: a screen-filling frame.  rows keeps the squares square.  It
// does not turn from frame to frame.
WorldMesh screen_grid(const View &view, int32_t columns);

// A mesh by its name in the tables and its source (see load_source).
struct MeshSource {
    std::string name, source;
};

// A mesh source as the command line names it: "ico:N" for an icosphere of N
// subdivisions, "grid:N" for the screen grid of N columns, anything else a
// file path.  The child processes of the peer renderers rebuild the same
// mesh from the same text and view.
WorldMesh load_source(const std::string &name, const std::string &source, const View &view,
                      std::string *error);

// The rotation (degrees) of frame k of a run.
inline int32_t frame_rotation(const WorldMesh &mesh, int32_t k) {
    return first_rotation + (mesh.turns ? k : 0);
}

}  // namespace bench
