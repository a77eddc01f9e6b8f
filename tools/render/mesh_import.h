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
// and fills the empty display list with it (fill_display_list).  Throws
// input_error naming the file.
void import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up,
                 const ImportLimits &limits);

// The arrays as the renderer draws them: vertices that land on the same
// world point are joined, so that plates share their points; triangles
// become plates, lines vectors.  The model is centred on the world origin
// and scaled so that its bounding sphere has `radius` world units, through
// the display list's origin and scale.  The arrays' axes have y up; with
// z_up their z is taken as vertical.  Throws input_error naming path.
void fill_display_list(displist *dl, const ImportedMesh &mesh, int32_t radius, bool z_up,
                       const std::string &path);

// STL, 3MF and AMF files have z up by convention; the others y.
bool z_up_by_format(const std::string &path);

}  // namespace render
