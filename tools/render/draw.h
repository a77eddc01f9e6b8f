// SPDX-License-Identifier: MIT
// One picture of a scene, as a thread draws it with its own display list.
#pragma once

#include <memory>

#include "edges.h"
#include "frame.h"
#include "options.h"
#include "picture.h"
#include "ramp.h"
#include "scene.h"
#include "scene_file.h"

namespace render {

class Drawer {
public:
    // Draws the scene itself, or (copy) a copy of its display list with a
    // z-buffer of its own, so that drawers on different threads share
    // nothing but the tables they only read.  edges may be null.
    Drawer(Scene &scene, bool copy, const Options &o, const DrawSettings &draw,
           const Palette &palette, const FeatureEdges *edges, const FrameLook &look);

    // The picture seen from the angles (the camera moved there when
    // `moved`): drawn aa times larger, coverage taken, filtered down.
    Picture draw(int32_t rotation, int32_t elevation, bool moved, FrameStats *stats);

private:
    Scene *scene_;
    Scene own_;
    const Options &o_;
    uint32_t background_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::vector<uint32_t> canvas_;  // the device context's pixels
    std::vector<uint8_t> bytes_;    // the picture filtered down
};

// The z-buffer of the scene's display list size, attached to it.  Throws
// std::bad_alloc.
void attach_zbuffer(Scene &scene, uint32_t background);

}  // namespace render
