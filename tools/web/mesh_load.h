// SPDX-License-Identifier: MIT
// A mesh read by read_mesh into a display list, with the vvf_mesh that
// the render tool hands vvf_mesh_load for a file it imported
// (tools/render/mesh_fill.cpp): three indices a face, the file's axes by
// its name, the tool's crease angle and radius.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh_file.h"
#include "vivavoru61_frame.h"

namespace meshfile {

// vvf_mesh_load's result: the plates made, or -1 with info->error.  Each
// face's value1 is face_values[f] where they are given (one a face), else 0.
int32_t load_into(displist *dl, const Mesh &mesh, bool z_up, int32_t radius,
                  float crease_degrees, vvf_mesh_info *info,
                  const std::vector<int32_t> &face_values = {});

// The render tool's message for a refusal of vvf_mesh_load.
const char *load_message(int32_t error);

}  // namespace meshfile
