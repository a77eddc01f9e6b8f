/* SPDX-License-Identifier: MIT */
/* hello_frame: the cube of hello_zbuffer drawn by one call of the frame
 * engine (vivavoru61_frame.h), written as a binary PPM.
 *
 *   hello_frame cube.ppm
 *
 * The engine runs the whole frame hello_zbuffer writes by hand, on as many
 * threads as asked for (here two), and draws the same picture. */
#include <stdlib.h>

#include "cube_scene.h"
#include "vivavoru61_frame.h"
#if !defined(_WIN32)
#include "vivavoru61_platform.h"
#endif

int main(int argc, char **argv) {
    /* The grey ramp for the cube's faces (value1 0), then the mast's colour
     * as a range of its own (value1 1): a vector takes the middle colour of
     * its range. */
    static uint32_t palette[GREYS + 1];
    static const int32_t ranges[] = {0, GREYS, GREYS, 1};
    vvf_style style = {0};
    zbuffer *zb;
    displist *dl;
    vvf_frame *frame;
    int32_t i, ok;

    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
        return 2;
    }
#if !defined(_WIN32)
    platform_set_screen_size(WIDTH, HEIGHT);
#endif
    zb = zbuffer_init(NULL, WIDTH, HEIGHT, 0x203040);
    dl = zb ? displist_create(zb) : NULL;
    frame = vvf_frame_create(2);
    if (!dl || !frame || !build_cube(dl)) {
        fputs("not enough memory\n", stderr);
        return 1;
    }
    set_view(dl);
    ((object_header *)object_get_ptr(dl->objects, dl->object_count - 1, dl->object_size))->value1 = 1;

    for (i = 0; i < GREYS; ++i) palette[i] = grey(i);
    palette[GREYS] = 0xffc040;
    style.palette = palette;
    style.palette_count = GREYS + 1;
    style.shade_first = 0;
    style.shade_count = GREYS;
    style.ranges = ranges;
    style.range_count = 2;
    style.flags = VVF_CULL_BACK;
    if (vvf_frame_draw(frame, dl, &style) < 0) {
        fprintf(stderr, "frame refused: %s\n", vvf_frame_error(frame));
        return 1;
    }

    ok = write_ppm(argv[1], zb->color, zb->width);
    vvf_frame_destroy(&frame);
    displist_destroy(&dl);
    zbuffer_destroy(&zb);
    if (!ok) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
