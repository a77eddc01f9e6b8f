/* SPDX-License-Identifier: MIT */
/* The scene both examples draw: a lit cube seen from above and to the side,
 * and a vector standing on one of its top corners.  Kept in a header of its own so that the two examples show
 * only what differs between drawing through the z-buffer and through a
 * device context. */
#ifndef HELLO_CUBE_SCENE_H
#define HELLO_CUBE_SCENE_H

#include <stdio.h>

#include "vivavoru61.h"

enum { WIDTH = 160, HEIGHT = 120, GREYS = 64 };

/* Colour of shade s of the grey ramp 0 .. GREYS - 1, as 0x00RRGGBB: a shade
 * from displist_shade_plate(dl, plate, 0, GREYS). */
static uint32_t grey(int32_t s) {
    uint32_t g = (uint32_t)(48 + s * 200 / (GREYS - 1));
    return g << 16 | g << 8 | g;
}

/* Builds the cube into the display list's tables.  Corner i of the cube is
 * (+-h, +-h, +-h) with bit 0 of i for x, bit 1 for y and bit 2 for z (z is
 * up).  A plate's front is the side from which its corners run clockwise;
 * only fronts are drawn when back faces are culled, so every face lists its
 * corners clockwise as seen from outside the cube.  Returns 0 when memory is
 * short. */
static int build_cube(displist *dl) {
    static const int32_t faces[6][4] = {
        {5, 7, 3, 1}, {2, 6, 4, 0},  /* +x, -x */
        {3, 7, 6, 2}, {4, 5, 1, 0},  /* +y, -y */
        {6, 7, 5, 4}, {1, 3, 2, 0},  /* +z, -z */
    };
    const int32_t h = 1000;  /* world units; any size up to about 2^29 works */
    int32_t i, index[8], mast_top;
    if (!point_init(&dl->points, 9) || !object_init(&dl->objects, 7, dl->object_size)) return 0;
    for (i = 0; i < 8; ++i)
        index[i] = point_add(dl->points, &dl->point_count, i & 1 ? h : -h, i & 2 ? h : -h,
                             i & 4 ? h : -h);
    for (i = 0; i < 6; ++i) {
        int32_t corners[4] = {index[faces[i][0]], index[faces[i][1]], index[faces[i][2]],
                              index[faces[i][3]]};
        object_gen_plate(dl->objects, &dl->object_count, dl->object_size, 0, corners, 4, 0,
                         OBJ_PLATE, 0);
    }
    /* The vector stands on corner 7, (h, h, h), half as tall as the cube. */
    mast_top = point_add(dl->points, &dl->point_count, h, h, 2 * h);
    object_gen_vector(dl->objects, &dl->object_count, dl->object_size, 0, index[7], mast_top, 0,
                      OBJ_VECTOR);
    return 1;
}

/* The camera and light: a parallel view 4000 units across, turned 30
 * degrees about the vertical and looking 25 degrees down, lit from the upper
 * left and in front. */
static void set_view(displist *dl) {
    displist_set_size(dl, WIDTH, HEIGHT);
    displist_set_angles(dl, 30, 25);
    displist_set_view_size(dl, 4000);
    displist_init_light(dl, 135, -45);
}

/* Writes 0x00RRGGBB pixels, row after row, as a binary PPM. */
static int write_ppm(const char *path, const uint32_t *pixels, int32_t stride_pixels) {
    FILE *f = fopen(path, "wb");
    int32_t x, y;
    if (!f) return 0;
    fprintf(f, "P6\n%d %d\n255\n", WIDTH, HEIGHT);
    for (y = 0; y < HEIGHT; ++y)
        for (x = 0; x < WIDTH; ++x) {
            uint32_t c = pixels[y * stride_pixels + x];
            unsigned char rgb[3] = {(unsigned char)(c >> 16), (unsigned char)(c >> 8),
                                    (unsigned char)c};
            fwrite(rgb, 1, 3, f);
        }
    return fclose(f) == 0;
}

#endif
