// SPDX-License-Identifier: MIT
// Mesh files through Assimp, as plates and vectors of a display list.
#pragma once

#include <cstdint>
#include <string>

#include "vivavoru61.h"

namespace render {

// Imports every mesh of the file, placed by the file's node tree, into an
// empty display list: the importer triangulates polygons (so every plate
// has three corners and fits the default 44-byte record); the renderer
// joins vertices that land on the same world point, so that plates share
// their points.  Lines become vectors, single points are dropped.  The model
// is centred on the world origin and scaled so that its bounding sphere has
// `radius` world units, through the display list's origin and scale.
// Assimp's axes have y up; with z_up the file's z is taken as vertical.
// Points are split where faces meet at more than crease_degrees.  True
// when the mesh bounds a solid, so that no back face of it shows.
// Throws input_error naming the file.
bool import_mesh(displist *dl, const std::string &path, int32_t radius, bool z_up,
                 float crease_degrees);

// STL, 3MF and AMF files have z up by convention; the others y.
bool z_up_by_format(const std::string &path);

}  // namespace render
