// SPDX-License-Identifier: MIT
// Mesh files, imported in a child process, as plates and vectors of a
// display list.
#pragma once

#include <cstdint>
#include <string>

#include "import_child.h"
#include "import_wire.h"
#include "vivavoru61.h"

namespace render {

// Imports every mesh of the file through the import helper (import_child.h)
// and fills the empty display list with it (fill_display_list).  True when
// the mesh bounds a solid.  Throws input_error naming the file.
bool import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up,
                 const ImportLimits &limits, float crease_degrees);

// The arrays as the renderer draws them, through vvf_mesh_load: vertices
// that land on the same world point are joined, so that plates share their
// points; triangles become plates, lines vectors.  The model is centred on
// the world origin and scaled so that its bounding sphere has `radius`
// world units, through the display list's origin and scale; a solid wound
// inside out is turned outward, and points are split where faces meet at
// more than crease_degrees.  The arrays' axes have y up; with z_up their z
// is taken as vertical.  True when the mesh bounds a solid (so that no back
// face of it shows).  Throws input_error naming path.
bool fill_display_list(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                       float crease_degrees, const std::string &path);

// STL, 3MF and AMF files have z up by convention; the others y.
bool z_up_by_format(const std::string &path);

}  // namespace render
