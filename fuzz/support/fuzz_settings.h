// SPDX-License-Identifier: MIT
// Display-list settings that several fuzz targets take from their input:
// either through the library's setter, from two i32 arguments in reading
// order, or as the raw fields the setter would write, as a scene file may
// hand them over.
#pragma once

#include <cstdint>

#include "support/fuzz_input.h"
#include "support/fuzz_tables.h"
#include "vivavoru61.h"

namespace vv_fuzz {

// A display list with every default and the view flags of the input's
// first byte (view_flags), which *flags receives for the target's own bits.
inline displist *display_list(Input &in, uint8_t *flags) {
    displist *dl = displist_create(nullptr);
    *flags = in.u8();
    dl->flags = view_flags(*flags);
    return dl;
}

// The camera: i32 rotation and elevation (degrees) through
// displist_set_angles, or four raw i32 scaled sines and cosines.
inline void read_angles(Input &in, displist *dl, bool by_setter) {
    if (by_setter) {
        // One read per statement: the order of arguments is unspecified.
        const int32_t rotation = in.i32();
        displist_set_angles(dl, rotation, in.i32());
        return;
    }
    dl->rot_sin = in.i32();
    dl->rot_cos = in.i32();
    dl->elev_sin = in.i32();
    dl->elev_cos = in.i32();
}

// The light: i32 azimuth and elevation through displist_init_light, or four
// raw f32 light_x, light_y, light_z and light_len.
inline void read_light(Input &in, displist *dl, bool by_setter) {
    if (by_setter) {
        const int32_t azimuth = in.i32();
        displist_init_light(dl, azimuth, in.i32());
        return;
    }
    dl->light_x = in.f32();
    dl->light_y = in.f32();
    dl->light_z = in.f32();
    dl->light_len = in.f32();
}

}  // namespace vv_fuzz
