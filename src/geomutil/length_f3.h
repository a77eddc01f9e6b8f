// SPDX-License-Identifier: MIT
// The length of a float vector, in double precision and rounded once to a
// float: hypot_F3, and what the shading measures its normals with.  Inline,
// so the shading does not go through the exported entry for every plate.
#pragma once

#include <cmath>

namespace vv {

inline float length_f3(float x, float y, float z) {
    const double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt((dx * dx + dy * dy) + dz * dz));
}

}  // namespace vv
