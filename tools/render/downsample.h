// SPDX-License-Identifier: MIT
// Anti-aliasing: a picture drawn `factor` times larger, filtered down.
#pragma once

#include "picture.h"

namespace render {

// Each factor x factor block becomes one pixel, the mean of the block (a box
// filter).  Colours are weighted by their alpha, so a silhouette over a
// transparent background blends with nothing but its own colour; the alpha
// is the block's mean.  Rounds to nearest.  The size must be a multiple of
// factor; factor 1 returns the picture as it is.
Picture downsample(const Picture &big, int factor);

}  // namespace render
