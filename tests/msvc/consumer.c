/* SPDX-License-Identifier: MIT */
/* A host built for the Microsoft toolchain's ABI (clang targeting
 * *-pc-windows-msvc, linked by lld-link against vivavoru61.lib), without a C
 * runtime: its exit code is 0 when every call gave the documented result,
 * otherwise a bit for each call that did not.  Compiling it also runs the
 * header's layout checks under that ABI. */
#include "vivavoru61.h"

int __cdecl consumer_main(void) {
    int failed = 0;
    displist *dl = displist_create(0);
    if (!dl) return 1;
    if (dl->object_size != 44 || dl->flags != 0x16) failed |= 2;
    displist_set_angles(dl, 30, 180);
    if (dl->rot_sin != 500 || dl->elev_cos != -999) failed |= 4;
    if (!point_init(&dl->points, 2) ||
        point_add(dl->points, &dl->point_count, 1, 2, 3) != 0 ||
        point_add(dl->points, &dl->point_count, 4, 5, 6) != 1 || dl->point_count != 2)
        failed |= 8;
    if (sqrt_int(1000000u) != 1000 || hypot_int(3, 4) != 5) failed |= 16;

    /* This host has no C runtime of its own, as a host built with MSVC has
     * another one than the DLL: what the library may free comes from
     * vv_malloc, and what it hands over goes back through vv_free.  An object
     * table of the host's own, from the library's heap, is released by
     * displist_destroy below. */
    dl->objects = vv_malloc(2 * 44);
    if (!dl->objects ||
        object_gen_vector(dl->objects, &dl->object_count, 44, 0, 0, 1, 0, OBJ_VECTOR) != 0 ||
        object_gen_vector(dl->objects, &dl->object_count, 44, 0, 1, 0, 0, OBJ_VECTOR) != 1)
        failed |= 64;
    /* A table of the library's taken out of the display list and released by
     * the host. */
    {
        point_rec *taken = dl->points;
        dl->points = 0;
        dl->point_count = 0;
        vv_free(taken);
        vv_free(0);
    }
    displist_destroy(&dl);
    if (dl) failed |= 32;
    return failed;
}
