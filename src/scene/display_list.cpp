// SPDX-License-Identifier: MIT
// Creation, reset and destruction of a display list.
#include <cstdlib>
#include <cstring>

#include "vivavoru61.h"

extern "C" {

VV_API displist *VV_CALL displist_create(zbuffer *zb) {
    displist *dl = static_cast<displist *>(std::malloc(sizeof(displist)));
    if (!dl) return nullptr;
    // Every field a host does not set is 0, including the derived ones and
    // the scaled sines and cosines, which stay 0 until displist_set_angles.
    std::memset(dl, 0, sizeof *dl);
    dl->object_size = 44;
    dl->aux2 = 6;
    dl->aux3 = 5;
    dl->depth_scale = 50;
    dl->depth_bias = 1000;
    dl->aux1 = 1000;
    dl->view_size = 25000;
    dl->near_par = -20000;
    dl->near_persp = 20;
    dl->lens = 100;
    dl->height = 1;
    dl->width = 1;
    dl->flags = DL_ANGLES_SET | DL_FLAG_04 | DL_ZBUFFER;
    displist_init_light(dl, 30, 60);
    dl->aux_bits = static_cast<uint16_t>(dl->aux_bits & ~7u);
    dl->zbuffer = zb;
    dl->rounding[0] = 0.5f;
    dl->rounding[1] = -0.5f;
    return dl;
}

VV_API void VV_CALL displist_reset(displist *dl, int32_t keep) {
    if (!dl) return;
    point_reset(&dl->points, &dl->point_count, keep);
    object_reset(&dl->objects, &dl->object_count, keep);
}

VV_API void VV_CALL displist_destroy(displist **ref) {
    if (!ref || !*ref) return;
    displist_reset(*ref, 0);
    std::free(*ref);
    *ref = nullptr;
}

VV_API void VV_CALL displist_set_size(displist *dl, int32_t width, int32_t height) {
    if (!dl) return;
    dl->width = width;
    dl->height = height;
}

}  // extern "C"
