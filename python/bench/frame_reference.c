/* SPDX-License-Identifier: MIT */
/* The frame of vivavoru61.render() with its defaults, from C: the reference
 * that bench_python.py holds render()'s time against.
 *
 *   frame_reference MESH.bin WIDTH HEIGHT FRAMES OUT.rgb
 *
 * MESH.bin is u32 V, u32 F, V x 3 f32 positions, F x 3 u32 triangles (the
 * host's byte order).  Every frame is what render() does per call: window,
 * projection, light, fit, aim, draw, resolve.  Prints the milliseconds of
 * each frame, one a line, and writes the last picture's RGB bytes. */
#define _POSIX_C_SOURCE 199309L /* clock_gettime */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "vivavoru61_frame.h"
#include "vivavoru61_platform.h"

enum { SHADES = 64, RADIUS = 18000, BACKGROUND = 0x1c2026, LENS = 200 };

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void *read_all(const char *path) {
    FILE *f = fopen(path, "rb");
    long size;
    void *data;
    if (!f || fseek(f, 0, SEEK_END) || (size = ftell(f)) < 8 || fseek(f, 0, SEEK_SET)) return NULL;
    data = malloc((size_t)size);
    if (!data || fread(data, 1, (size_t)size, f) != (size_t)size) return NULL;
    fclose(f);
    return data;
}

int main(int argc, char **argv) {
    static const int32_t angles[2] = {30, 25};
    uint32_t palette[SHADES], *data;
    int32_t width, height, frames, i;
    vvf_mesh mesh = {0};
    vvf_mesh_info info;
    vvf_style style = {0};
    vvf_view view;
    vvf_frame *engine;
    displist *dl;
    zbuffer *zb;
    uint8_t *rgb;
    FILE *out;

    if (argc != 6) {
        fprintf(stderr, "usage: %s MESH.bin WIDTH HEIGHT FRAMES OUT.rgb\n", argv[0]);
        return 2;
    }
    width = atoi(argv[2]), height = atoi(argv[3]), frames = atoi(argv[4]);
    if (!(data = read_all(argv[1]))) return 1;
    mesh.vertex_count = (int32_t)data[0];
    mesh.face_count = (int32_t)data[1];
    mesh.positions = (const float *)(data + 2);
    mesh.faces = data + 2 + 3 * data[0];
    mesh.corners = 3;
    mesh.radius = RADIUS;
    platform_set_screen_size(width, height);
    zb = zbuffer_init(NULL, width, height, BACKGROUND);
    dl = displist_create(NULL);
    engine = vvf_frame_create(0);
    rgb = malloc((size_t)width * height * 3);
    if (!zb || !dl || !engine || !rgb || vvf_mesh_load(dl, &mesh, &info) < 0) return 1;
    vvf_ramp_named(palette, SHADES, "clay");
    style.palette = palette;
    style.palette_count = SHADES;
    style.shade_count = SHADES;
    /* A closed solid culls its back faces, as render() and the tool do. */
    style.flags = VVF_SMOOTH | VVF_TWO_SIDED | (info.closed ? VVF_CULL_BACK : 0);
    style.line_width = 1;

    for (i = 0; i < frames; ++i) {
        double start = now_ms();
        displist_set_size(dl, width, height);
        dl->flags = (dl->flags | DL_ZBUFFER) & ~DL_PERSPECTIVE;
        dl->lens = LENS;
        displist_init_light(dl, 135, -45);
        if (!vvf_fit_view(dl, angles, 1, 0.05, 0, 0, &view)) return 1;
        dl->zbuffer = zb = zbuffer_init(zb, width, height, BACKGROUND);
        vvf_aim(dl, &view, angles[0], angles[1]);
        if (vvf_frame_draw(engine, dl, &style) < 0 || !vvf_resolve(zb, 1, 3, rgb, width * 3)) return 1;
        printf("%.4f\n", now_ms() - start);
    }
    out = fopen(argv[5], "wb");
    if (!out || fwrite(rgb, 1, (size_t)width * height * 3, out) != (size_t)width * height * 3) return 1;
    fclose(out);
    vvf_frame_destroy(&engine);
    displist_destroy(&dl);
    zbuffer_destroy(&zb);
    return 0;
}
