// SPDX-License-Identifier: MIT
// A turntable as one animated GIF.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace render {

// The frames (all of one size) as a GIF that loops forever, each shown for
// delay_ms (rounded down to the format's hundredths of a second).  One
// palette serves all frames, so colours do not flicker from frame to
// frame: the frames' own colours when they have at most 256 (255 with
// `transparent`), otherwise 256 chosen by giflib's median cut from up to
// eight frames spread over the turntable, each pixel taking the nearest.
// With `transparent` pixels of alpha below 128 get the transparent index
// and each frame replaces the one before.  Throws std::bad_alloc or
// std::runtime_error.
std::vector<uint8_t> encode_gif(const std::vector<Picture> &frames, int delay_ms,
                                bool transparent);

}  // namespace render
