// SPDX-License-Identifier: MIT
// The built-in scene: a shaded terrain of plates with a few vectors.
#pragma once

#include <cstdint>

#include "vivavoru61.h"

namespace render {

// Adds the scene to an empty display list, its middle `radius` world units
// around the origin: hills, lakes and snow of 4-vertex plates, and masts
// with a cable as vectors.  The terrain reaches beyond the view on every
// side, so the clipping shows at the picture's edges.  Integer arithmetic
// only: the scene is the same on every machine.
void build_demo_scene(displist *dl, int32_t radius);

// The farthest point of the scene from its middle, in radii: the corners of
// the terrain.
double demo_scene_reach();

}  // namespace render
