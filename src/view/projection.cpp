// SPDX-License-Identifier: MIT
// Projection for hosts that project view-space points of their own.
#include "view/projection.h"

extern "C" {

VV_API void VV_CALL disp_clipGetScreenCoors(const displist *dl, int32_t *sx, int32_t *sy,
                                            int32_t *sz, int32_t vx, int32_t vy, int32_t vz) {
    if (!dl || !sx || !sy) return;
    vv::project(vv::screen_map_of(dl), sx, sy, sz, vx, vy, vz);
}

}  // extern "C"
