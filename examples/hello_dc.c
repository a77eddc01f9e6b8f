/* SPDX-License-Identifier: MIT */
/* hello_dc: the frame of hello_zbuffer drawn through a device context
 * instead of the z-buffer, far to near by depth key, written as a binary PPM.
 * On Windows the device context is GDI's, over a DIB section; on POSIX it is
 * the library's own, over a pixel buffer of ours.
 *
 *   hello_dc cube.ppm */
#include <stdlib.h>

#include "cube_scene.h"
#if defined(_WIN32)
#include <windows.h>
#else
#include "vivavoru61_platform.h"
#endif

/* A depth key and the object it belongs to, for the painter's order. */
typedef struct {
    int32_t key, index;
} keyed;

/* Larger keys are farther and are drawn first; equal keys in table order. */
static int farther_first(const void *a, const void *b) {
    const keyed *p = (const keyed *)a, *q = (const keyed *)b;
    if (p->key != q->key) return p->key > q->key ? -1 : 1;
    return p->index < q->index ? -1 : p->index > q->index;
}

/* 0x00RRGGBB as a COLORREF, 0x00BBGGRR. */
static uint32_t colorref(uint32_t rgb) {
    return (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
}

/* The device context over the picture, and its pixels (0x00RRGGBB, top row
 * first). */
typedef struct {
    vv_dc dc;
    uint32_t *pixels;
#if defined(_WIN32)
    HBITMAP bitmap;
    HGDIOBJ old_bitmap;
#endif
} picture;

static int open_picture(picture *p, uint32_t background) {
    int32_t i;
#if defined(_WIN32)
    BITMAPINFO info;
    void *bits = NULL;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -HEIGHT; /* top-down */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    p->dc = CreateCompatibleDC(NULL);
    p->bitmap = p->dc ? CreateDIBSection(p->dc, &info, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!p->bitmap) return 0;
    p->old_bitmap = SelectObject(p->dc, p->bitmap);
    p->pixels = (uint32_t *)bits;
#else
    p->pixels = (uint32_t *)malloc(sizeof(uint32_t) * WIDTH * HEIGHT);
    p->dc = p->pixels ? platform_dc_create(p->pixels, WIDTH, HEIGHT, 4 * WIDTH) : NULL;
    if (!p->dc) return 0;
#endif
    for (i = 0; i < WIDTH * HEIGHT; ++i) p->pixels[i] = background;
    return 1;
}

/* The pen that outlines the next plates drawn with an outline. */
static void set_pen(picture *p, uint32_t rgb) {
#if defined(_WIN32)
    DeleteObject(SelectObject(p->dc, CreatePen(PS_SOLID, 1, colorref(rgb))));
#else
    platform_dc_set_pen(p->dc, 1, colorref(rgb));
#endif
}

/* Makes sure every drawing has reached the pixels. */
static void finish_picture(void) {
#if defined(_WIN32)
    GdiFlush();
#endif
}

static void close_picture(picture *p) {
#if defined(_WIN32)
    if (p->old_bitmap) SelectObject(p->dc, p->old_bitmap);
    DeleteObject(SelectObject(p->dc, GetStockObject(BLACK_PEN)));
    if (p->bitmap) DeleteObject(p->bitmap);
    if (p->dc) DeleteDC(p->dc);
#else
    platform_dc_destroy(&p->dc);
    free(p->pixels);
#endif
}

int main(int argc, char **argv) {
    static clip_point points[384];
    static int32_t depths[384];
    keyed order[7];
    picture pic = {0};
    displist *dl;
    int32_t i, n, drawn = 0, ok;

    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
        return 2;
    }
    dl = displist_create(NULL);
    if (!dl || !build_cube(dl) || !open_picture(&pic, 0x203040)) {
        fputs("not enough memory\n", stderr);
        return 1;
    }
    set_view(dl);
    dl->flags &= ~DL_ZBUFFER;  /* depth keys, and no z-buffer to clear */

    displist_before_paint(dl);
    displist_transform_point_all(dl);
    displist_set_depth(dl);
    point_reset_shade(dl->points, dl->point_count);
    for (i = 0; i < dl->object_count; ++i) {
        void *rec = object_get_ptr(dl->objects, i, dl->object_size);
        const object_header *head = (const object_header *)rec;
        /* Back faces are left out: the fronts nearer to the eye cover them. */
        if (head->kind == OBJ_PLATE && !displist_IsVisible(dl, rec)) continue;
        if (head->kind == OBJ_PLATE) displist_shade_plate(dl, rec, 0, GREYS);
        order[drawn].key = head->depth_key;
        order[drawn].index = i;
        ++drawn;
    }
    qsort(order, (size_t)drawn, sizeof order[0], farther_first);

    for (i = 0; i < drawn; ++i) {
        const void *rec = object_get_ptr(dl->objects, order[i].index, dl->object_size);
        if (((const object_header *)rec)->kind == OBJ_PLATE) {
            n = disp_clip_plate(dl, rec, points, depths);
            if (n >= 3)
                displist_draw_plate(pic.dc, points, n,
                                    colorref(grey(((const object_plate *)rec)->shade)), 0);
        } else {
            /* The library draws no lines into a device context: a two-corner
             * plate outlined with the vector's pen is the vector. */
            n = disp_clip_vector(dl, rec, points, depths);
            if (n >= 2) {
                set_pen(&pic, 0xffc040);
                displist_draw_plate(pic.dc, points, n, colorref(0xffc040), 1);
            }
        }
    }
    finish_picture();

    ok = write_ppm(argv[1], pic.pixels, WIDTH);
    close_picture(&pic);
    displist_destroy(&dl);
    if (!ok) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
