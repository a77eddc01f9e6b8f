// SPDX-License-Identifier: MIT
#include "agreement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace bench {

// Measures how far two pictures of one frame agree, cell by cell: ours from a z-buffer, the other
// from a peer's run. The comparison first reduces each picture to a mask of drawn cells. One pass
// then counts the cells only one side drew and, where both drew, the depth and grey differences.
// The counts become shares at the end. The names here stand in the order of the bin index computed
// below.
const char *const shade_bin_names[shade_bins] = {"0", "1", "2-3", "4-7", "8-15", "16-31", ">=32"};

Agreement compare(const zbuffer &zb, const PeerRun &peer, const View &view) {
    Agreement a;
    const int32_t w = view.width, h = view.height;
    const size_t cells = size_t(w) * h;
    // A peer run whose depth plane has another size cannot be matched cell by cell, so the
    // defaults go back: the three difference shares at 1, total disagreement.
    if (peer.view_depth.size() != cells)
        return a;
    // Grey levels are optional: without them the bins and the mean stay 0, but coverage and depth
    // are still compared.
    const bool grey = peer.grey.size() == cells;
    std::vector<uint8_t> ours(cells), theirs(cells);
    for (size_t i = 0; i < cells; ++i) {
        ours[i] = zb.depth[i] != ZB_EMPTY_DEPTH;
        theirs[i] = std::isfinite(peer.view_depth[i]);
        a.peer_covered += theirs[i];
    }
    auto near = [&](const std::vector<uint8_t> &plane, int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                int32_t u = x + dx, v = y + dy;
                if (u >= 0 && u < w && v >= 0 && v < h && plane[size_t(v) * w + u])
                    return true;
            }
        return false;
    };
    int64_t either = 0, one = 0, stray = 0, both = 0, off = 0, bins[shade_bins] = {}, sum = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            bool o = ours[i], t = theirs[i];
            either += o || t;
            if (o != t) {
                ++one;
                // The search runs in the mask of the side that left this pixel empty, so only its
                // neighbours can match.
                stray += !near(o ? theirs : ours, x, y);
            }
            if (o && t) {
                ++both;
                off += std::fabs(double(zb.depth[i]) - peer.view_depth[i]) > 0.01 * view.distance;
                if (grey) {
                    int d = std::abs(int(zb.color[i] & 0xff) - int(peer.grey[i]));
                    // Bins double in width: d = 5 gives log2 2.32, cut to 2, so bin 3 (4-7); d =
                    // 200 gives 8, capped at bin 6. Zero is split off because its logarithm is not
                    // finite.
                    int bin = d == 0 ? 0 : std::min(shade_bins - 1, 1 + int(std::log2(d)));
                    ++bins[bin];
                    sum += d;
                }
            }
        }
    a.coverage_diff = either ? double(one) / double(either) : 0;
    a.stray = either ? double(stray) / double(either) : 0;
    a.depth_off = both ? double(off) / double(both) : 0;
    for (int b = 0; b < shade_bins; ++b)
        a.shade[b] = both ? double(bins[b]) / double(both) : 0;
    a.mean_shade_diff = both ? double(sum) / double(both) : 0;
    return a;
}

}  // namespace bench
