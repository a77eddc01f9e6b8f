/* SPDX-License-Identifier: MIT */
/* hello_zbuffer: one frame of a lit cube and a vector through the library's
 * z-buffer, written as a binary PPM.
 *
 *   hello_zbuffer cube.ppm
 *
 * The frame sequence is the one every host follows: before_paint, transform,
 * shade every plate (back faces skipped), then clip and scan-convert. */
#include <stdlib.h>

#include "cube_scene.h"

int main(int argc, char **argv) {
    /* The clipper's output for a plate of the largest size; our plates have
     * four corners, so a few more than four would do. */
    static clip_vertex verts[384];
    static int32_t depths[384];
    unsigned char visible[7];
    zbuffer *zb;
    displist *dl;
    int32_t i, ok;

    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
        return 2;
    }
    /* The planes hold the screen, or the picture when that is larger. */
    zb = zbuffer_init(NULL, WIDTH, HEIGHT, 0x203040);
    dl = zb ? displist_create(zb) : NULL;  /* a new list draws through its z-buffer */
    if (!dl || !build_cube(dl)) {
        fputs("not enough memory\n", stderr);
        return 1;
    }
    set_view(dl);

    displist_before_paint(dl);  /* derives the view, clears the z-buffer */
    displist_transform_point_all(dl);
    /* Every plate adds its shade to its corners: reset them first, and shade
     * all plates before any is clipped (the _slow clippers read them). */
    point_reset_shade(dl->points, dl->point_count);
    for (i = 0; i < dl->object_count; ++i) {
        void *rec = object_get_ptr(dl->objects, i, dl->object_size);
        visible[i] = ((object_header *)rec)->kind == OBJ_PLATE && displist_IsVisible(dl, rec);
        if (visible[i]) displist_shade_plate(dl, rec, 0, GREYS);
    }
    for (i = 0; i < dl->object_count; ++i) {
        const void *rec = object_get_ptr(dl->objects, i, dl->object_size);
        int32_t n;
        if (visible[i]) {
            n = disp_clip_plate_slow(dl, rec, verts, depths);
            if (n >= 3) zbuffer_poly(zb, verts, n, grey(((const object_plate *)rec)->shade));
        } else if (((const object_header *)rec)->kind == OBJ_VECTOR) {
            n = disp_clip_vector_slow(dl, rec, verts, depths);
            if (n >= 2) zbuffer_poly_line(zb, verts, n, 0xffc040, 0);
        }
    }

    ok = write_ppm(argv[1], zb->color, zb->width);
    displist_destroy(&dl);  /* the tables go with it, the z-buffer stays ours */
    zbuffer_destroy(&zb);
    if (!ok) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
