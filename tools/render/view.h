// Camera, light and window settings of the display list, from the command line.
#pragma once

#include <cstdint>

#include "options.h"
#include "scene.h"

namespace render {

// The default rotation and elevation of the camera, in degrees.
constexpr int32_t default_rotation = 30;
constexpr int32_t default_elevation = 25;

// World units of the radius a mesh or the built-in scene is scaled to.  The
// perspective projection forms (vx x lens) x min_dim in 32 bits, which for a
// point at the edge of the view is about 110 x depth x width: large images
// get a smaller world so that no visible point leaves that range.
int32_t world_radius(const Options &o);

// Window size, drawing path, projection, lens, view size, pan and light:
// from the options, else as the scene file stored them (kept), else the
// renderer's defaults.
void apply_settings(displist *dl, const Options &o, const Bounds &b, bool kept);

// The angles of one frame and, with place_eye, a perspective eye that looks
// at the centre of the bounds from its distance.
void aim(displist *dl, const Options &o, const Bounds &b, int32_t rotation,
         int32_t elevation, bool place_eye);

}  // namespace render
