// SPDX-License-Identifier: MIT
// Camera, light and window settings of the display list, from the command line.
#pragma once

#include <cstdint>

#include "options.h"
#include "scene.h"
#include "vivavoru61_frame.h"

namespace render {

// The default rotation and elevation of the camera, in degrees.
constexpr int32_t default_rotation = VVF_DEFAULT_ROTATION;
constexpr int32_t default_elevation = VVF_DEFAULT_ELEVATION;

// World units of the radius the built-in scene is laid out in.
constexpr int32_t world_radius = 4000;

// The perspective eye's distance from the centre without --fit, in radii of
// the scene: --distance, else from the lens.
double eye_distance_radii(const Options &o, int32_t lens);

// World units of the radius the built-in scene or a mesh is scaled to for
// the view of the options.  The built-in scene keeps world_radius.  A mesh
// takes the largest the view allows, so that plates are many units across
// and shading, which forms normals from integer view coordinates, does not
// quantise: 18000 in the parallel view, which spans at most 50000 units
// (2.2 radii fill it) and clips 20000 units in front of the centre, and
// 65536 in the perspective view, beyond which finer units no longer show and
// where the eye stays within 2^19 units (the transformation's 32-bit path)
// up to 7 radii away.  Drawing through the device context in perspective,
// either is made small enough that the whole scene lies within 46000 units
// of the eye, where the depth keys (squared distances) are exact.
int32_t scene_radius(const Options &o, bool built_in);

// Window size, drawing path, projection, lens, view size, pan and light:
// from the options, else as the scene file stored them (kept), else the
// renderer's defaults.
void apply_settings(displist *dl, const Options &o, const Bounds &b, bool kept);

// The angles of one frame and, with place_eye, a perspective eye that looks
// at the centre of the bounds from its distance.
void aim(displist *dl, const Options &o, const Bounds &b, int32_t rotation,
         int32_t elevation, bool place_eye);

}  // namespace render
