// SPDX-License-Identifier: MIT
#include "view.h"

#include "vivavoru61.h"

#include <cmath>

namespace bench {

Camera camera_for(const View &view, int32_t rotation) {
    // The library's own rounding of the sines and cosines, so that the peer
    // renderer sees exactly the rotation that the library applies.
    // One scratch list per thread: the hosts of the threads benchmark place
    // their cameras at the same time.
    thread_local struct Scratch {
        displist *dl = displist_create(nullptr);
        ~Scratch() { displist_destroy(&dl); }
    } scratch_list;
    displist *scratch = scratch_list.dl;
    displist_set_angles(scratch, rotation % 360, view.elevation);
    Camera c{scratch->rot_sin, scratch->rot_cos, scratch->elev_sin, scratch->elev_cos, 0, 0, 0};
    // World direction that the view maps onto its depth axis (the transpose
    // of the rotation applied to (0, 1, 0)), in units of 1/1000000.
    double fx = double(c.rot_sin) * c.elev_cos;
    double fy = double(c.rot_cos) * c.elev_cos;
    double fz = -double(c.elev_sin) * 1000.0;
    double len = std::sqrt(fx * fx + fy * fy + fz * fz);
    c.eye_x = static_cast<int32_t>(std::lround(-view.distance * fx / len));
    c.eye_y = static_cast<int32_t>(std::lround(-view.distance * fy / len));
    c.eye_z = static_cast<int32_t>(std::lround(-view.distance * fz / len));
    return c;
}

}  // namespace bench
