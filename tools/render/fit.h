// SPDX-License-Identifier: MIT
// Framing that fits: the model's projected bounds fill the picture.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vivavoru61_frame.h"

namespace render {

// The share of the picture's width and height left free on each side.
constexpr double fit_margin = VVF_DEFAULT_FIT_MARGIN_PERCENT / 100.0;

struct Framing {
    int32_t view_size = 0;     // parallel: world units across the shorter side
    int32_t pan_x = 0, pan_z = 0;
    double eye_distance = 0;   // perspective: from the centre, world units
    double shift_x = 0, shift_z = 0;  // perspective: the eye moved right and up
    int32_t lens = 0;          // perspective with a given distance: the lens
};

// The framing under which every point of dl, seen from every (rotation,
// elevation) of `angles`, lies inside the picture of dl's size less the
// margin.  In the parallel view: the view size and pan that fit the union
// of the projected boxes.  In the perspective view the eye looks at
// `centre`, moved sideways (its direction kept) so that the boxes lie in
// the middle, and either stands at `distance` with the lens that fits
// (`distance` > 0; with fit_lens false dl's lens stays and only the eye
// moves sideways), or at the smallest distance that fits with dl's lens
// (`distance` 0).  The angles go through the library's sines and cosines,
// so the framing is that of the frames; dl's angles are restored.
Framing fit_framing(displist *dl, const double centre[3],
                    const std::vector<std::pair<int32_t, int32_t>> &angles, double distance,
                    bool fit_lens);

// The angles of a turntable's frames that a fit has to look at: every
// frame, or an even sample of at most 72 of them (5 degrees apart, closer
// than the margin can tell).
std::vector<std::pair<int32_t, int32_t>> fit_angles(int32_t rotation, int32_t elevation,
                                                    int frames);

}  // namespace render
