// Camera, light and window settings of the display list, from the command line.
#pragma once

#include <cstdint>

#include "options.h"
#include "scene.h"

namespace render {

// The default rotation and elevation of the camera, in degrees.
constexpr int32_t default_rotation = 30;
constexpr int32_t default_elevation = 25;

// World units of the radius a mesh or the built-in scene is scaled to: fine
// enough for any image, and small enough that the plate normals of the
// back-face test stay well inside 32 bits.
constexpr int32_t world_radius = 4000;

// The perspective eye's distance from the centre without --fit, in radii of
// the scene: --distance, else from the lens.
double eye_distance_radii(const Options &o, int32_t lens);

// Window size, drawing path, projection, lens, view size, pan and light:
// from the options, else as the scene file stored them (kept), else the
// renderer's defaults.
void apply_settings(displist *dl, const Options &o, const Bounds &b, bool kept);

// The angles of one frame and, with place_eye, a perspective eye that looks
// at the centre of the bounds from its distance.
void aim(displist *dl, const Options &o, const Bounds &b, int32_t rotation,
         int32_t elevation, bool place_eye);

}  // namespace render
