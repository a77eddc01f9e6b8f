// SPDX-License-Identifier: MIT
// A mesh as arrays into the display list, through the library's loader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vivavoru61.h"

namespace render {

// Fills the empty display list with vvf_mesh_load: positions hold x, y, z
// per vertex in the file's units and axes (y up; with z_up z), faces three
// vertex indices each, counter-clockwise fronts, a line ending in
// VVF_NO_INDEX.  Vertices on one world point are joined, the model is
// centred and scaled to `radius` world units, a solid wound inside out is
// turned outward, and points are split where faces meet at more than
// crease_degrees.  True when the mesh bounds a solid (vvf_mesh_info's
// closed).  Throws input_error naming path.
bool load_mesh_arrays(displist *dl, const std::vector<float> &positions,
                      const std::vector<uint32_t> &faces, int32_t radius, bool z_up,
                      float crease_degrees, const std::string &path);

}  // namespace render
