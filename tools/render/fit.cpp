// SPDX-License-Identifier: MIT
#include "fit.h"

#include "vivavoru61_frame.h"

namespace render {

std::vector<std::pair<int32_t, int32_t>> fit_angles(int32_t rotation, int32_t elevation,
                                                    int frames) {
    // Each pair takes two integers, so this holds VVF_TURNTABLE_SAMPLES + 1 pairs, the capacity
    // passed below.
    std::vector<int32_t> pairs(2 * VVF_TURNTABLE_SAMPLES + 2);
    const int32_t n = vvf_turntable_angles(pairs.data(), VVF_TURNTABLE_SAMPLES + 1, rotation,
                                           elevation, frames);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < n; ++k) out.push_back({pairs[2 * k], pairs[2 * k + 1]});
    return out;
}

Framing fit_framing(displist *dl, const double centre[3],
                    const std::vector<std::pair<int32_t, int32_t>> &angles, double distance,
                    bool fit_lens) {
    std::vector<int32_t> pairs;
    // The library takes the angles as one flat array: rotation, elevation, rotation and so on.
    for (const auto &[rot, elev] : angles) pairs.insert(pairs.end(), {rot, elev});
    vvf_view view{};
    for (int k = 0; k < 3; ++k) view.centre[k] = centre[k];
    // The caller sets what it keeps of the framing itself.
    const uint32_t flags = VVF_FIT_KEEP_SIZE | VVF_FIT_KEEP_PAN | (fit_lens ? 0 : VVF_FIT_KEEP_LENS);
    Framing f;
    const int32_t lens = dl->lens;
    // When the fit fails, the caller gets the default framing, with view_size and every other
    // member 0.
    if (!vvf_fit_view(dl, pairs.data(), static_cast<int32_t>(angles.size()), fit_margin, distance,
                      flags, &view))
        return f;
    // The display list keeps the lens it came with; a fitted lens reaches the caller only through
    // f.lens.
    dl->lens = lens;
    f.view_size = view.view_size;
    f.pan_x = view.pan_x, f.pan_z = view.pan_z;
    f.eye_distance = view.eye_distance;
    f.shift_x = view.shift_x, f.shift_z = view.shift_z;
    // The lens stays 0 unless it was really fitted: in perspective, at a given distance and with
    // fit_lens set.
    if ((dl->flags & DL_PERSPECTIVE) && distance > 0 && fit_lens) f.lens = view.lens;
    return f;
}

}  // namespace render
