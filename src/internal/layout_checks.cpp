// Compile-time facts about the public records.  The stored forms (scene
// files, geometry files) are defined by these offsets, so a change of the
// header that moves a field fails the build here.
#include <cstddef>

#include "vivavoru61.h"

static_assert(sizeof(point_rec) == 52);
static_assert(sizeof(clip_point) == 8);
static_assert(sizeof(real_point) == 8);
static_assert(sizeof(clip_vertex) == 24);
static_assert(sizeof(zb_vertex) == 24);
static_assert(sizeof(object_header) == 20);
static_assert(offsetof(object_plate, vertex_index) == 28);
static_assert(offsetof(object_vector, to_index) == 24);
static_assert(offsetof(object_text, text) == 24);
static_assert(sizeof(object_text) == 44);

// The fields of the display list between the object table and the
// z-buffer reference, with their offsets in the 32-bit record.
#define VV_FIXED_FIELDS(X)                                                         \
    X(object_size, 16) X(aux_bits, 18) X(flags, 20) X(rot_sin, 24) X(rot_cos, 28)   \
    X(elev_sin, 32) X(elev_cos, 36) X(rot_angle, 40) X(elev_angle, 44)              \
    X(light_elev, 48) X(light_azim, 52) X(light_x, 56) X(light_y, 60)               \
    X(light_z, 64) X(light_len, 68) X(angle_flag, 72) X(lens, 76) X(reserved1, 80)  \
    X(eye_x, 84) X(eye_y, 88) X(eye_z, 92) X(dest_x, 96) X(dest_y, 100)             \
    X(dest_z, 104) X(near_persp, 108) X(persp_lim_x, 112) X(persp_lim_z, 116)       \
    X(origin_x, 120) X(origin_y, 124) X(origin_z, 128) X(scale, 132)                \
    X(view_size, 136) X(pan_x, 140) X(pan_z, 144) X(near_par, 148) X(par_lim, 152)  \
    X(par_lim_x, 156) X(par_lim_z, 160) X(units_per_pixel, 164) X(aux1, 168)        \
    X(depth_bias, 172) X(depth_scale, 176) X(aux2, 180) X(aux3, 184) X(width, 188)  \
    X(height, 192) X(min_dim, 196) X(aspect_x, 200) X(aspect_z, 204)

#define AT(field, off) static_assert(offsetof(displist, field) == (off), #field);

// Where references are 4 bytes the display list in memory is the 220-byte
// scene header itself; check every field's place.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(displist) == 220);
AT(point_count, 0) AT(points, 4) AT(object_count, 8) AT(objects, 12)
VV_FIXED_FIELDS(AT)
AT(zbuffer, 208) AT(rounding, 212)
static_assert(sizeof(zbuffer) == 28);
static_assert(sizeof(geom_info) == 12);

// Where they are 8 bytes (64-bit POSIX and 64-bit Windows alike) the same
// fields follow in the same order: the references widen and align, which
// moves every field after the object table by 16 bytes.
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define AT_AFTER_REFS(field, off) AT(field, (off) + 16)
static_assert(sizeof(displist) == 240);
AT(point_count, 0) AT(points, 8) AT(object_count, 16) AT(objects, 24)
VV_FIXED_FIELDS(AT_AFTER_REFS)
AT(zbuffer, 224) AT(rounding, 232)
#undef AT_AFTER_REFS
static_assert(sizeof(zbuffer) == 40);
static_assert(sizeof(geom_info) == 16);
#endif
#undef AT
#undef VV_FIXED_FIELDS
