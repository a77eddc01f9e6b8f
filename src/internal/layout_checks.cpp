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

// Where references are 4 bytes the display list in memory is the 220-byte
// scene header itself; check every field's place.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(displist) == 220);
#define AT(field, off) static_assert(offsetof(displist, field) == (off), #field)
AT(point_count, 0); AT(points, 4); AT(object_count, 8); AT(objects, 12);
AT(object_size, 16); AT(aux_bits, 18); AT(flags, 20); AT(rot_sin, 24);
AT(rot_cos, 28); AT(elev_sin, 32); AT(elev_cos, 36); AT(rot_angle, 40);
AT(elev_angle, 44); AT(light_elev, 48); AT(light_azim, 52); AT(light_x, 56);
AT(light_y, 60); AT(light_z, 64); AT(light_len, 68); AT(angle_flag, 72);
AT(lens, 76); AT(reserved1, 80); AT(eye_x, 84); AT(eye_y, 88); AT(eye_z, 92);
AT(dest_x, 96); AT(dest_y, 100); AT(dest_z, 104); AT(near_persp, 108);
AT(persp_lim_x, 112); AT(persp_lim_z, 116); AT(origin_x, 120);
AT(origin_y, 124); AT(origin_z, 128); AT(scale, 132); AT(view_size, 136);
AT(pan_x, 140); AT(pan_z, 144); AT(near_par, 148); AT(par_lim, 152);
AT(par_lim_x, 156); AT(par_lim_z, 160); AT(units_per_pixel, 164);
AT(aux1, 168); AT(depth_bias, 172); AT(depth_scale, 176); AT(aux2, 180);
AT(aux3, 184); AT(width, 188); AT(height, 192); AT(min_dim, 196);
AT(aspect_x, 200); AT(aspect_z, 204); AT(zbuffer, 208); AT(rounding, 212);
#undef AT
static_assert(sizeof(zbuffer) == 28);
static_assert(sizeof(geom_info) == 12);
#endif
