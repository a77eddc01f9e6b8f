# SPDX-License-Identifier: MIT
"""The raw layer draws the C examples' frames byte for byte: the z-buffer
frame of examples/hello_zbuffer.c and the device-context frame of
examples/hello_dc.c, each against its golden picture."""
import ctypes

import numpy as np

from vivavoru61 import raw

from cube_scene import BACKGROUND, GREYS, HEIGHT, VECTOR_COLOUR, WIDTH, build_cube, grey, ppm, set_view

ROOM = 384  # the clipper's output for the largest plate


def header(rec):
    return ctypes.cast(rec, ctypes.POINTER(raw.object_header)).contents


def shade(rec):
    return ctypes.cast(rec, ctypes.POINTER(raw.object_plate)).contents.shade


def test_zbuffer_frame_is_the_golden_picture(golden_dir):
    raw.platform_set_screen_size(WIDTH, HEIGHT)
    zb = raw.zbuffer_init(None, WIDTH, HEIGHT, BACKGROUND)
    dl = raw.displist_create(zb)
    assert zb and dl
    build_cube(dl)
    set_view(dl)
    d = dl.contents
    verts, depths = (raw.clip_vertex * ROOM)(), (ctypes.c_int32 * ROOM)()

    raw.displist_before_paint(dl)
    raw.displist_transform_point_all(dl)
    raw.point_reset_shade(d.points, d.point_count)
    records = [raw.object_get_ptr(d.objects, i, d.object_size) for i in range(d.object_count)]
    visible = [header(r).kind == raw.OBJ_PLATE and raw.displist_IsVisible(dl, r) for r in records]
    for r, v in zip(records, visible):
        if v:
            raw.displist_shade_plate(dl, r, 0, GREYS)
    for r, v in zip(records, visible):
        if v:
            n = raw.disp_clip_plate_slow(dl, r, verts, depths)
            if n >= 3:
                raw.zbuffer_poly(zb, verts, n, grey(shade(r)))
        elif header(r).kind == raw.OBJ_VECTOR:
            n = raw.disp_clip_vector_slow(dl, r, verts, depths)
            if n >= 2:
                raw.zbuffer_poly_line(zb, verts, n, VECTOR_COLOUR, 0)

    z = zb.contents
    plane = np.ctypeslib.as_array(z.color, shape=(z.height, z.width)).copy()
    raw.displist_destroy(ctypes.byref(dl))
    raw.zbuffer_destroy(ctypes.byref(zb))
    assert ppm(plane) == (golden_dir / "hello_zbuffer.ppm").read_bytes()


def colorref(rgb):
    return (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff)


def test_device_context_frame_is_the_golden_picture(golden_dir):
    pixels = np.full((HEIGHT, WIDTH), BACKGROUND, dtype=np.uint32)
    dc = raw.platform_dc_create(pixels.ctypes.data_as(ctypes.POINTER(ctypes.c_uint32)), WIDTH, HEIGHT,
                                4 * WIDTH)
    dl = raw.displist_create(None)
    assert dc and dl
    build_cube(dl)
    set_view(dl)
    d = dl.contents
    d.flags &= ~raw.DL_ZBUFFER
    points, depths = (raw.clip_point * ROOM)(), (ctypes.c_int32 * ROOM)()

    raw.displist_before_paint(dl)
    raw.displist_transform_point_all(dl)
    raw.displist_set_depth(dl)
    raw.point_reset_shade(d.points, d.point_count)
    drawn = []
    for i in range(d.object_count):
        r = raw.object_get_ptr(d.objects, i, d.object_size)
        if header(r).kind == raw.OBJ_PLATE:
            if not raw.displist_IsVisible(dl, r):
                continue
            raw.displist_shade_plate(dl, r, 0, GREYS)
        drawn.append((-header(r).depth_key, i, r))
    for _, _, r in sorted(drawn, key=lambda t: t[:2]):  # farther first, ties in table order
        if header(r).kind == raw.OBJ_PLATE:
            n = raw.disp_clip_plate(dl, r, points, depths)
            if n >= 3:
                raw.displist_draw_plate(dc, points, n, colorref(grey(shade(r))), 0)
        else:
            n = raw.disp_clip_vector(dl, r, points, depths)
            if n >= 2:
                raw.platform_dc_set_pen(dc, 1, colorref(VECTOR_COLOUR))
                raw.displist_draw_plate(dc, points, n, colorref(VECTOR_COLOUR), 1)

    raw.platform_dc_destroy(ctypes.byref(dc))
    raw.displist_destroy(ctypes.byref(dl))
    assert ppm(pixels) == (golden_dir / "hello_dc.ppm").read_bytes()


def test_one_frame_call_draws_the_golden_zbuffer_picture(golden_dir):
    # The frame engine's flat frame with back faces culled is the frame of
    # hello_zbuffer: the palette is its grey ramp, and the vector's value1
    # names a range of its one colour.
    raw.platform_set_screen_size(WIDTH, HEIGHT)
    zb = raw.zbuffer_init(None, WIDTH, HEIGHT, BACKGROUND)
    dl = raw.displist_create(zb)
    engine = raw.vvf_frame_create(1)
    assert zb and dl and engine
    build_cube(dl)
    set_view(dl)
    d = dl.contents
    vector = header(raw.object_get_ptr(d.objects, d.object_count - 1, d.object_size))
    assert vector.kind == raw.OBJ_VECTOR
    vector.value1 = 1
    palette = (ctypes.c_uint32 * (GREYS + 1))(*[grey(s) for s in range(GREYS)], VECTOR_COLOUR)
    ranges = (ctypes.c_int32 * 4)(0, GREYS, GREYS, 1)
    style = raw.vvf_style(palette=palette, palette_count=GREYS + 1, shade_first=0, shade_count=GREYS,
                          ranges=ranges, range_count=2, flags=raw.VVF_CULL_BACK)

    assert raw.vvf_frame_draw(engine, dl, ctypes.byref(style)) == 3
    stats = raw.vvf_stats()
    assert raw.vvf_frame_get_stats(engine, ctypes.byref(stats)) and stats.vectors_drawn == 1
    z = zb.contents
    plane = np.ctypeslib.as_array(z.color, shape=(z.height, z.width)).copy()
    raw.vvf_frame_destroy(ctypes.byref(engine))
    raw.displist_destroy(ctypes.byref(dl))
    raw.zbuffer_destroy(ctypes.byref(zb))
    assert ppm(plane) == (golden_dir / "hello_zbuffer.ppm").read_bytes()
