// SPDX-License-Identifier: MIT
// How far a peer's frame 0 agrees with ours.
#pragma once

#include "peer.h"
#include "view.h"
#include "vivavoru61.h"

#include <cstdint>

namespace bench {

// How far the two pictures of frame 0 agree, as shares of the pixels that
// either drew: pixels drawn by one only (mostly silhouette pixels, where the
// two rasterisers round differently), and of those the pixels with nothing
// drawn by the other within one pixel (a real difference: a missing or extra
// triangle).  The share of pixels drawn by both whose view depths differ by
// more than 1 % of the eye's distance (the far side of the mesh would lie
// far beyond that).  And of the pixels drawn by both, how far the grey
// levels differ: the shares of differences 0, 1, 2-3, 4-7, 8-15, 16-31 and
// 32 or more.
constexpr int shade_bins = 7;
extern const char *const shade_bin_names[shade_bins];

struct Agreement {
    double coverage_diff = 1;
    double stray = 1;
    double depth_off = 1;
    double shade[shade_bins] = {};
    double mean_shade_diff = 0;
    int64_t peer_covered = 0;
};

Agreement compare(const zbuffer &zb, const PeerRun &peer, const View &view);

}  // namespace bench
