// SPDX-License-Identifier: MIT
// Mesh files, imported in a child process, as plates and vectors of a
// display list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import_child.h"
#include "import_wire.h"
#include "vivavoru61.h"

namespace render {

// What an import made besides the plates: the up axis it stood the mesh on,
// the colours its plates name (a plate of value1 material_count + k has
// colours[k]; the others material_model), and whether it bounds a solid (so
// that no back face of it shows).
struct ImportNotes {
    uint32_t up = up_plus_z;
    std::vector<uint32_t> colours;
    bool closed = false;
};

// Imports every mesh of the file through the import helper (import_child.h),
// turns it so that its up axis (`up`, else the one the helper chose,
// choose_up) is vertical and fills the empty display list with it
// (fill_display_list), with the file's colours unless `colours` is false.
// Throws input_error naming the file.
ImportNotes import_mesh(displist *dl, const std::string &path, int32_t radius,
                        std::optional<uint32_t> up, bool colours, const ImportLimits &limits,
                        float crease_degrees);

// --merge: every file imported and stood on its own up axis, then drawn
// together in their common frame, as one mesh.  Each file's faces take its
// own colours, or where it has none a colour of `part_colours` of its own
// (the next one, over again when there are more files); up is the axis of
// the first file.
ImportNotes import_meshes(displist *dl, const std::vector<std::string> &paths, int32_t radius,
                          std::optional<uint32_t> up, bool colours,
                          const std::vector<uint32_t> &part_colours, const ImportLimits &limits,
                          float crease_degrees);

// The arrays as the renderer draws them, through vvf_mesh_load: vertices
// that land on the same world point are joined, so that plates share their
// points; triangles become plates, lines vectors.  The model is centred on
// the world origin and scaled so that its bounding sphere has `radius`
// world units, through the display list's origin and scale; a solid wound
// inside out is turned outward, and points are split where faces meet at
// more than crease_degrees.  The arrays' axes have y up; with z_up their z
// is taken as vertical.  Each plate and vector takes its value1 from
// values (one per triangle, then per line: an index into the colours, or
// -1) where given, else material_model.  True when the mesh bounds a solid.
// Throws input_error naming path.
bool fill_display_list(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                       float crease_degrees, const std::string &path,
                       const std::vector<int32_t> &values = {});

}  // namespace render
