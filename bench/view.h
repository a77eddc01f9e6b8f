// SPDX-License-Identifier: MIT
// The one view that both renderers draw: window, lens, camera orbit.
#pragma once

#include <cstdint>

namespace bench {

struct View {
    int32_t width = 1024;
    int32_t height = 768;
    int32_t lens = 250;        // the mesh's 2 x radius fills about 5/6 of the height
    int32_t radius = 2000;     // mesh radius in world units
    int32_t distance = 5500;   // eye to mesh centre in world units
    int32_t elevation = 20;    // degrees
    int32_t near_limit = 20;   // the display list's default near_persp
};

// The camera of one frame: the library's scaled sines and cosines of the
// angles, and the eye placed on the orbit so that the mesh centre (the world
// origin) lies straight ahead at `distance`.
struct Camera {
    int32_t rot_sin, rot_cos, elev_sin, elev_cos;
    int32_t eye_x, eye_y, eye_z;
};

Camera camera_for(const View &view, int32_t rotation);

// The whole-frame view in a window of the given size.
inline View window_view(int32_t width, int32_t height) {
    View view;
    view.width = width;
    view.height = height;
    return view;
}

// Frame k of every run turns the mesh by k degrees, starting here.
constexpr int32_t first_rotation = 30;

}  // namespace bench
